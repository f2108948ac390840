#include "framework/services/unix/font_system.h"

#include <mutex>

#include "framework/base/errors.h"
#include "framework/services/unix/descriptor_limit.h"

namespace gui::platform {

std::shared_ptr<FontSystem> sharedFontSystem() {
  static std::mutex mutex;
  static std::weak_ptr<FontSystem> current;
  std::lock_guard lock(mutex);
  if (auto system = current.lock())
    return system;
  // Without a free descriptor fontconfig would read no configuration and
  // report every font as missing.
  if (const std::string shortage = descriptorShortage(); !shortage.empty())
    throw PlatformError("cannot read the font configuration: " + shortage);
  auto system = std::make_shared<FontSystem>();
  system->config.reset(FcInitLoadConfigAndFonts());
  if (!system->config)
    throw PlatformError("fontconfig cannot load the font configuration");
  FT_Library freetype = nullptr;
  if (FT_Init_FreeType(&freetype) != 0)
    throw PlatformError("FreeType cannot start");
  system->freetype.reset(freetype);
  current = system;
  return system;
}

}  // namespace gui::platform
