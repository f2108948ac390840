// What both font libraries keep between calls: fontconfig's configuration
// (the list of installed fonts, read from disk) and FreeType's library
// instance. Every open face shares one, so opening the next font reads
// nothing again; the last face to close releases it.
#pragma once

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>

namespace gui::services::unix {

struct FontConfigDeleter {
  void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};

struct FreeTypeDeleter {
  void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};

struct FontSystem {
  std::unique_ptr<FcConfig, FontConfigDeleter> config;
  std::unique_ptr<FT_LibraryRec_, FreeTypeDeleter> freetype;
};

// The one in use, or a new one. Throws PlatformError when either library
// cannot start.
std::shared_ptr<FontSystem> sharedFontSystem();

// Starts reading the font configuration on a thread of its own, which takes
// as long as connecting to the display and making the window: the first
// sharedFontSystem() then waits only for what is left of it.
void startLoadingFontSystem();

}  // namespace gui::services::unix
