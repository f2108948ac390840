#include "framework/services/unix/font_system.h"

#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <mutex>
#include <utility>
#include <vector>

#include "framework/base/errors.h"
#include "framework/services/unix/descriptor_limit.h"

namespace gui::services::unix {
namespace {

bool namesCacheFolder(const Fontconfig& fc, FcConfig* config) {
  FcStrList* folders = fc.ConfigGetCacheDirs(config);
  if (!folders)
    return false;
  const bool any = fc.StrListNext(folders) != nullptr;
  fc.StrListDone(folders);
  return any;
}

// The configuration files (the system's, which take in the user's) and the
// font list, as FcInitLoadConfigAndFonts reads them, but for the templates
// of every optional file, which it parses too, only so that fc-conflist can
// list them (about 50 files, a third of its time). Where that leaves
// something to mend (no configuration, no cache folder named), it is left
// to FcInitLoadConfigAndFonts, with its fallbacks and warnings.
FcConfig* readConfig(const Fontconfig& fc) {
  if (FcConfig* config = fc.ConfigCreate()) {
    if (fc.ConfigParseAndLoad(config, nullptr, FcTrue) && namesCacheFolder(fc, config) &&
        fc.ConfigBuildFonts(config)) {
      return config;
    }
    fc.ConfigDestroy(config);
  }
  return fc.InitLoadConfigAndFonts();
}

std::unique_ptr<FcConfig, FontConfigDeleter> loadConfig() {
  // Without a free descriptor fontconfig would read no configuration and
  // report every font as missing.
  if (const std::string shortage = descriptorShortage(); !shortage.empty())
    throw PlatformError("cannot read the font configuration: " + shortage);
  std::unique_ptr<FcConfig, FontConfigDeleter> config(readConfig(fontconfig()));
  if (!config) {
    unloadFontconfig();
    throw PlatformError("fontconfig cannot load the font configuration");
  }
  return config;
}

// The user-interface font in the weights nearly every window draws its text
// in. Found with the configuration, they need no lookup later, and fontconfig
// is let go before the first frame is drawn.
constexpr int kCommonWeights[] = {400, 700};
// Of a request's matches, best first, those kept: enough for a broken best
// match to give way to the next without a lookup.
constexpr int kFilesKept = 4;

void findAhead(FontSystem& system, const platform::FontRequest& request) {
  try {
    const FontMatches matches(system.config(), request);
    std::vector<FontFile> files;
    for (int i = 0; i < matches.size() && int(files.size()) < kFilesKept; ++i) {
      FontFile file = matches.at(i);
      if (!file.path.empty())
        files.push_back(std::move(file));
    }
    system.remember(request, std::move(files));
  } catch (const PlatformError&) {
    // No font fits: the request itself reports it.
  }
}

std::shared_ptr<FontSystem> loadFontSystem() {
  auto system = std::make_shared<FontSystem>();
  system->config();  // what goes wrong here is reported at the first font
  for (const int weight : kCommonWeights) findAhead(*system, {.weight = weight});
  system->releaseConfig();
  return system;
}

std::mutex mutex;
std::weak_ptr<FontSystem> current;
// Loaded ahead, until the first font is asked for.
std::future<std::shared_ptr<FontSystem>> loading;

// Whether the loading thread may still be inside fontconfig. Read without the
// lock by exit(), which may come while the lock is held.
std::atomic<bool> readingAhead{false};

std::shared_ptr<FontSystem> loadAhead() {
  struct Done {
    ~Done() { readingAhead = false; }
  } done;
  return loadFontSystem();
}

// Run by exit() before the static destructors. A process that ends before
// its first font (no display, say) has no use for the fonts still being read,
// and what exit() runs next would either wait for fontconfig to finish (the
// future's destructor) or run beneath it on the loading thread: destructors,
// a sanitized build's leak check, the libraries' own. It ends here instead,
// with the status it was given.
void endWithoutWaiting(int status, void*) {
  if (!readingAhead)
    return;
  std::fflush(stdout);
  _exit(status);
}

}  // namespace

FontSystem::~FontSystem() {
  releaseConfig();
}

FcConfig* FontSystem::config() {
  if (!config_)
    config_ = loadConfig();
  return config_.get();
}

void FontSystem::releaseConfig() {
  if (!config_)
    return;
  config_.reset();
  // The caches fontconfig maps, the rest of its state and its code; it is
  // loaded afresh when a font is looked up again.
  unloadFontconfig();
  // What it took from the heaps, the loading thread's among them, goes back
  // to the system.
  malloc_trim(0);
}

FontSystem::Style FontSystem::styleOf(const platform::FontRequest& request) {
  return {request.family, request.weight, request.italic};
}

const std::vector<FontFile>* FontSystem::found(const platform::FontRequest& request) const {
  const auto it = found_.find(styleOf(request));
  return it == found_.end() ? nullptr : &it->second;
}

void FontSystem::remember(const platform::FontRequest& request, std::vector<FontFile> files) {
  found_.insert_or_assign(styleOf(request), std::move(files));
}

void FontSystem::forget(const platform::FontRequest& request) {
  found_.erase(styleOf(request));
}

void startLoadingFontSystem() {
  // With descriptors that scarce, whether the connection or the fonts ran
  // out would be chance, and so would the message: the fonts are then
  // loaded where they are first asked for, after the connection.
  if (descriptorsScarce())
    return;
  std::lock_guard lock(mutex);
  if (loading.valid() || !current.expired())
    return;
  readingAhead = true;
  loading = std::async(std::launch::async, loadAhead);
  static std::once_flag registered;
  std::call_once(registered, [] { on_exit(endWithoutWaiting, nullptr); });
}

std::shared_ptr<FontSystem> sharedFontSystem() {
  std::lock_guard lock(mutex);
  if (auto system = current.lock())
    return system;
  // What went wrong ahead is reported here, where it would have happened.
  if (!loading.valid()) {
    auto system = loadFontSystem();
    current = system;
    return system;
  }
  // get() lets go of the thread's state, which joins the thread: what it
  // freed, with the blocks its thread cache held until it ended, can then
  // go back to the system.
  auto system = loading.get();
  malloc_trim(0);
  current = system;
  return system;
}

}  // namespace gui::services::unix
