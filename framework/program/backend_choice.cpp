#include "framework/program/backend_choice.h"

#include <cctype>

#include "framework/base/errors.h"

namespace gui {
namespace {

// The backend's own words for why it cannot serve: what it found missing,
// or why connecting failed.
std::string tryOne(const platform::BackendEntry& entry, const platform::ProgramIdentity& identity,
                   std::unique_ptr<platform::Backend>& backend) {
  std::string reason = entry.unavailable();
  if (!reason.empty())
    return reason;
  try {
    backend = entry.create(identity);
    return {};
  } catch (const PlatformError& error) {
    return error.what();
  }
}

std::string namesOf(std::span<const platform::BackendEntry> backends) {
  std::string names;
  for (const platform::BackendEntry& entry : backends)
    names += (names.empty() ? "" : ", ") + std::string(entry.name);
  return names;
}

}  // namespace

std::string backendOverrideVariable(const platform::ProgramIdentity& identity) {
  std::string variable;
  for (const char c : identity.name) variable += char(std::toupper(static_cast<unsigned char>(c)));
  return variable + "_BACKEND";
}

std::unique_ptr<platform::Backend> chooseBackend(std::span<const platform::BackendEntry> backends,
                                                 const platform::ProgramIdentity& identity,
                                                 const char* forced) {
  const std::string wanted = forced ? forced : "";
  std::string failures;
  bool named = false;
  for (const platform::BackendEntry& entry : backends) {
    if (wanted.empty() ? entry.onRequestOnly : wanted != entry.name)
      continue;
    named = true;
    std::unique_ptr<platform::Backend> backend;
    const std::string reason = tryOne(entry, identity, backend);
    if (backend)
      return backend;
    failures += (failures.empty() ? "" : "; ") + std::string(entry.name) + ": " + reason;
  }
  if (!wanted.empty() && !named) {
    throw PlatformError(backendOverrideVariable(identity) + " names no backend built in: \"" +
                        wanted + "\" (there are: " + namesOf(backends) + ")");
  }
  throw PlatformError("no display to show the window on (" + failures + ")");
}

}  // namespace gui
