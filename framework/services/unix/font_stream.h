// A font file read by FreeType through pread() into its own small buffers,
// instead of the whole file mapped: a mapping brings in far more of the file
// than the few tables and glyphs a face reads, and keeps it resident.
//
// Most of FreeType's reads are a few bytes (a glyph's place in the location
// table, then its header); they come from a few blocks read whole, one for
// each region of the file a face goes back and forth between, so that a
// glyph costs no system call once its blocks are in.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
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
  static constexpr unsigned long kBlockSize = 4096;
  struct Block {
    unsigned long start = 0;
    unsigned long length = 0;  // 0: holds nothing
    std::array<unsigned char, kBlockSize> bytes;
  };

  static unsigned long read(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                            unsigned long count);
  unsigned long readBuffered(unsigned long offset, unsigned char* buffer, unsigned long count);
  const Block& blockAt(unsigned long start);
  unsigned long readFile(unsigned long offset, unsigned char* buffer, unsigned long count) const;

  int fd_ = -1;
  FT_StreamRec stream_{};
  std::array<Block, 4> blocks_{};
  size_t oldest_ = 0;  // the block a miss replaces
};

}  // namespace gui::services::unix
