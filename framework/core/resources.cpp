#include "framework/core/resources.h"

namespace gui {

std::optional<std::span<const uint8_t>> FindResource(std::string_view name) {
  for (const EmbeddedResource& r : EmbeddedResources()) {
    if (r.name == name)
      return r.bytes;
  }
  return std::nullopt;
}

}  // namespace gui
