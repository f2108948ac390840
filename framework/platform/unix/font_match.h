// Finding a font file for a request, through fontconfig.
#pragma once

#include <fontconfig/fontconfig.h>

#include <string>
#include <vector>

#include "framework/platform/services.h"

namespace gui::platform {

struct FontFile {
  std::string path;
  int index = 0;  // face (and named instance) within the file, as FreeType takes it
  std::string family;
  bool embolden = false;  // no bold face was found: the outlines are to be thickened
};

// The fonts of this configuration that fit the request, best first. Throws
// PlatformError when there is none.
std::vector<FontFile> matchFonts(FcConfig* config, const FontRequest& request);

}  // namespace gui::platform
