// A font file read by FreeType through pread() into a few blocks of its
// own, instead of the whole file mapped: a mapping brings in far more of the
// file than the few tables and glyphs a face reads, and keeps it resident.
// FreeType reads a face in small pieces (a glyph's location, its outline,
// its metrics: 150 bytes on average), mostly close to the last few, so a
// handful of blocks turn about 600 reads a face into a few dozen.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <cstdint>
#include <memory>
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
  static constexpr int kBlocks = 8;

  struct Block {
    unsigned long start = 0;
    unsigned long length = 0;  // 0: holds nothing; short only at the end of the file
    uint64_t lastUse = 0;
    std::unique_ptr<unsigned char[]> bytes;
  };

  static unsigned long read(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                            unsigned long count);
  unsigned long readFile(unsigned long offset, unsigned char* buffer, unsigned long count) const;
  // The block holding `offset` (inside the file), read in if need be; what
  // could not be read is left out of its length.
  const Block* blockAt(unsigned long offset);

  int fd_ = -1;
  FT_StreamRec stream_{};
  std::array<Block, kBlocks> blocks_;
  uint64_t uses_ = 0;
};

}  // namespace gui::services::unix
