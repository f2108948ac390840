// What is kept between font lookups: fontconfig's configuration (the list of
// installed fonts, read from disk) while fonts are looked up, and the font
// files found so far. Every open face shares one, so opening the next font
// reads nothing again; the last face to close releases it.
#pragma once

#include <fontconfig/fontconfig.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "framework/platform/services.h"
#include "framework/services/unix/font_match.h"
#include "framework/services/unix/fontconfig_library.h"

namespace gui::services::unix {

struct FontConfigDeleter {
  void operator()(FcConfig* config) const { fontconfig().ConfigDestroy(config); }
};

class FontSystem {
 public:
  FontSystem() = default;
  ~FontSystem();
  FontSystem(const FontSystem&) = delete;
  FontSystem& operator=(const FontSystem&) = delete;

  // fontconfig's configuration, read (again, if it was let go) when there is
  // none. Throws PlatformError.
  FcConfig* config();
  // Lets go of the configuration, its caches and the memory it took; the
  // files already found stay known.
  void releaseConfig();

  // The files found for a request of this family and style, best first, if
  // any: the same request at another size needs no lookup.
  const std::vector<FontFile>* found(const platform::FontRequest& request) const;
  void remember(const platform::FontRequest& request, std::vector<FontFile> files);
  void forget(const platform::FontRequest& request);

 private:
  using Style = std::tuple<std::string, int, bool>;
  static Style styleOf(const platform::FontRequest& request);

  std::unique_ptr<FcConfig, FontConfigDeleter> config_;
  std::map<Style, std::vector<FontFile>> found_;
};

// The one in use, or a new one. Throws PlatformError when fontconfig cannot
// be loaded.
std::shared_ptr<FontSystem> sharedFontSystem();

// Starts reading the font configuration on a thread of its own, which takes
// as long as connecting to the display and making the window: the first
// sharedFontSystem() then waits only for what is left of it.
void startLoadingFontSystem();

}  // namespace gui::services::unix
