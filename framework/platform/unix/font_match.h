// Finding a font file for a request, through fontconfig.
#pragma once

#include <fontconfig/fontconfig.h>

#include <string>

#include "framework/platform/services.h"

namespace gui::platform {

struct FontFile {
  std::string path;
  int index = 0;  // face (and named instance) within the file, as FreeType takes it
  std::string family;
  bool embolden = false;  // no bold face was found: the outlines are to be thickened
};

// The font of this configuration that best fits the request. Throws
// PlatformError when there is none.
FontFile matchFont(FcConfig* config, const FontRequest& request);

}  // namespace gui::platform
