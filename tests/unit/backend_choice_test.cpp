// Which backend of the table the program gets: the first available one that
// connects, the override's pick, and a refusal that says what was tried.
#include <gtest/gtest.h>

#include "framework/backends/headless/backend.h"
#include "framework/base/errors.h"
#include "framework/program/backend_choice.h"

using namespace gui;

namespace {

// Runs the chooser on a small made-up table whose entries cover an unavailable backend, one that
// fails to connect and ones that connect. Each working factory records its name in the shared
// string chosen, and choose() turns the outcome, a name or an exception's text, into one string
// for the tests to compare.
const platform::ProgramIdentity kIdentity{"sample", "Sample"};
std::string chosen;

// A string literal cannot be a template argument, so the name comes in as a pointer to one of the
// static arrays below.
template <const char* kName>
std::unique_ptr<platform::Backend> make(const platform::ProgramIdentity&) {
  chosen = kName;
  return std::make_unique<backends::headless::HeadlessBackend>(640, 480, 1.0);
}
std::unique_ptr<platform::Backend> refuse(const platform::ProgramIdentity&) {
  throw PlatformError("the server has no layer shell");
}
// An empty answer means available; any other text is the reason, which the refusal quotes.
std::string here() {
  return {};
}
std::string notHere() {
  return "NOWHERE is not set";
}

constexpr char kFirst[] = "first", kSecond[] = "second", kLast[] = "last";
const platform::BackendEntry kTable[] = {
    {"first", notHere, make<kFirst>},
    {"refusing", here, refuse},
    {"second", here, make<kSecond>},
    {"last", here, make<kLast>, true},
};

std::string choose(std::span<const platform::BackendEntry> table, const char* forced) {
  // chosen outlives each call, so a name left from the previous one must not pass for this pick.
  chosen.clear();
  try {
    chooseBackend(table, kIdentity, forced);
    return chosen;
  } catch (const PlatformError& error) {
    return std::string("error: ") + error.what();
  }
}

TEST(BackendChoice, TheFirstThatIsAvailableAndConnectsServes) {
  EXPECT_EQ(choose(kTable, nullptr), "second");
  EXPECT_EQ(choose(kTable, ""), "second");
}

TEST(BackendChoice, TheOverridePicksByNameEvenOneOnlyOnRequest) {
  EXPECT_EQ(choose(kTable, "last"), "last");
  EXPECT_EQ(choose(kTable, "second"), "second");
}

TEST(BackendChoice, FailuresNameEachBackendTriedAndWhy) {
  EXPECT_EQ(choose(std::span(kTable, 2), nullptr),
            "error: no display to show the window on (first: NOWHERE is not set; "
            "refusing: the server has no layer shell)");
  // "second" would connect, but a forced name gets no fallback.
  EXPECT_EQ(choose(kTable, "first"),
            "error: no display to show the window on (first: NOWHERE is not set)");
}

TEST(BackendChoice, AnUnknownNameIsRefusedWithTheNamesThereAre) {
  EXPECT_EQ(choose(kTable, "quartz"),
            "error: SAMPLE_BACKEND names no backend built in: \"quartz\" "
            "(there are: first, refusing, second, last)");
}

}  // namespace
