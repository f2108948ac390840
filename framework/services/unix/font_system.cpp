#include "framework/services/unix/font_system.h"

#include <malloc.h>

#include <future>
#include <mutex>

#include "framework/base/errors.h"
#include "framework/services/unix/descriptor_limit.h"

namespace gui::services::unix {
namespace {

std::unique_ptr<FcConfig, FontConfigDeleter> loadConfig() {
  // Without a free descriptor fontconfig would read no configuration and
  // report every font as missing.
  if (const std::string shortage = descriptorShortage(); !shortage.empty())
    throw PlatformError("cannot read the font configuration: " + shortage);
  std::unique_ptr<FcConfig, FontConfigDeleter> config(FcInitLoadConfigAndFonts());
  if (!config)
    throw PlatformError("fontconfig cannot load the font configuration");
  return config;
}

std::shared_ptr<FontSystem> loadFontSystem() {
  auto system = std::make_shared<FontSystem>();
  system->setConfig(loadConfig());
  return system;
}

std::mutex mutex;
std::weak_ptr<FontSystem> current;
// Loaded ahead, until the first font is asked for.
std::future<std::shared_ptr<FontSystem>> loading;

}  // namespace

FontSystem::FontSystem() {
  FT_Library freetype = nullptr;
  if (FT_Init_FreeType(&freetype) != 0)
    throw PlatformError("FreeType cannot start");
  freetype_.reset(freetype);
}

FontSystem::~FontSystem() {
  releaseConfig();
}

FcConfig* FontSystem::config() {
  if (!config_)
    config_ = loadConfig();
  return config_.get();
}

void FontSystem::setConfig(std::unique_ptr<FcConfig, FontConfigDeleter> config) {
  config_ = std::move(config);
}

void FontSystem::releaseConfig() {
  if (!config_)
    return;
  config_.reset();
  // The caches fontconfig maps and the rest of its state; it starts afresh
  // when a font is looked up again.
  FcFini();
  // What it took from the heaps, the loading thread's among them, goes back
  // to the system.
  malloc_trim(0);
}

FontSystem::Style FontSystem::styleOf(const platform::FontRequest& request) {
  return {request.family, request.weight, request.italic};
}

const FontFile* FontSystem::found(const platform::FontRequest& request) const {
  const auto it = found_.find(styleOf(request));
  return it == found_.end() ? nullptr : &it->second;
}

void FontSystem::remember(const platform::FontRequest& request, const FontFile& file) {
  found_.insert_or_assign(styleOf(request), file);
}

void FontSystem::forget(const platform::FontRequest& request) {
  found_.erase(styleOf(request));
}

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

void releaseFontConfiguration() {
  std::lock_guard lock(mutex);
  if (auto system = current.lock())
    system->releaseConfig();
}

}  // namespace gui::services::unix
