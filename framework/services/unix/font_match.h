// Finding a font file for a request, through fontconfig.
#pragma once

#include <fontconfig/fontconfig.h>

#include <memory>
#include <string>

#include "framework/platform/services.h"
#include "framework/services/unix/fontconfig_library.h"

namespace gui::services::unix {

struct FontFile {
  std::string path;
  int index = 0;  // face (and named instance) within the file, as FreeType takes it
  std::string family;
  bool embolden = false;  // no bold face was found: the outlines are to be thickened
};

// The fonts of this configuration that fit a request, best first. Each is
// made ready (the request's size and synthetic bold applied to it) only when
// asked for: nearly always the first one is all that is needed.
class FontMatches {
 public:
  // Throws PlatformError when there is none.
  FontMatches(FcConfig* config, const platform::FontRequest& request);
  ~FontMatches();
  FontMatches(const FontMatches&) = delete;
  FontMatches& operator=(const FontMatches&) = delete;

  int size() const { return sorted_->nfont; }
  // The file of match `i`; its path is empty when fontconfig names none.
  FontFile at(int i) const;

 private:
  const Fontconfig& fc_;
  FcConfig* config_;
  std::string family_;
  FcPattern* pattern_ = nullptr;
  FcFontSet* sorted_ = nullptr;
};

}  // namespace gui::services::unix
