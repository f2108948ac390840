#include "framework/services/unix/font_system.h"

#include <future>
#include <mutex>

#include "framework/base/errors.h"
#include "framework/services/unix/descriptor_limit.h"

namespace gui::services::unix {
namespace {

std::shared_ptr<FontSystem> loadFontSystem() {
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
  return system;
}

std::mutex mutex;
std::weak_ptr<FontSystem> current;
// Loaded ahead, until the first font is asked for.
std::future<std::shared_ptr<FontSystem>> loading;

}  // namespace

void startLoadingFontSystem() {
  std::lock_guard lock(mutex);
  if (!loading.valid() && current.expired())
    loading = std::async(std::launch::async, loadFontSystem);
}

std::shared_ptr<FontSystem> sharedFontSystem() {
  std::lock_guard lock(mutex);
  if (auto system = current.lock())
    return system;
  // What went wrong ahead is reported here, where it would have happened.
  auto system = loading.valid() ? loading.get() : loadFontSystem();
  current = system;
  return system;
}

}  // namespace gui::services::unix
