// A font file read by FreeType through pread() into its own small buffers,
// instead of the whole file mapped: a mapping brings in far more of the file
// than the few tables and glyphs a face reads, and keeps it resident.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

namespace gui::services::unix {

class FontStream {
 public:
  // Throws PlatformError when the file cannot be opened.
  explicit FontStream(const std::string& path);
  ~FontStream();
  FontStream(const FontStream&) = delete;
  FontStream& operator=(const FontStream&) = delete;

  // What FT_Open_Face takes; valid while this object lives.
  FT_Open_Args args();

 private:
  static unsigned long read(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                            unsigned long count);

  int fd_ = -1;
  FT_StreamRec stream_{};
};

}  // namespace gui::services::unix
