// FreeType's reads of a font file, through the stream's blocks: every read
// gives the file's own bytes, wherever it starts and ends (inside a block,
// across an edge, at the end of the file or past it), and so do blocks read
// again after others took their place.
#include "framework/services/unix/font_stream.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace gui::services::unix {
namespace {

constexpr unsigned long kBlock = 4096;
// Twenty blocks and a part of one: more than the stream keeps.
constexpr unsigned long kFileSize = 20 * kBlock + 100;

unsigned char byteAt(unsigned long offset) {
  return static_cast<unsigned char>(offset * 7 + offset / 251);
}

class FontStreamReads : public testing::Test {
 protected:
  void SetUp() override {
    std::ofstream file(path_, std::ios::binary);
    for (unsigned long i = 0; i < kFileSize; ++i) file.put(char(byteAt(i)));
  }
  void TearDown() override { std::remove(path_.c_str()); }

  // What the stream gives for `count` bytes at `offset`: as many bytes as
  // it read, each checked against the file.
  static unsigned long readChecked(FT_Stream stream, unsigned long offset, unsigned long count) {
    std::vector<unsigned char> buffer(count);
    const unsigned long got = stream->read(stream, offset, buffer.data(), count);
    for (unsigned long i = 0; i < got && i < count; ++i) {
      if (buffer[i] != byteAt(offset + i)) {
        ADD_FAILURE() << "byte " << offset + i << " of a read of " << count << " at " << offset;
        break;
      }
    }
    return got;
  }

  std::string path_ = testing::TempDir() + "font-stream-" + std::to_string(getpid());
};

TEST_F(FontStreamReads, GiveTheFilesBytesAcrossBlocksAndAtItsEnd) {
  FontStream font(path_);
  const FT_Open_Args args = font.args();
  FT_Stream stream = args.stream;
  ASSERT_EQ(stream->size, kFileSize);
  const struct {
    unsigned long offset, count, expected;
  } cases[] = {
      {10, 150, 150},                        // inside the first block
      {kBlock - 3, 8, 8},                    // across an edge
      {kBlock - 1, kBlock - 1, kBlock - 1},  // from one block's end to the next one's
      {kBlock + 1, 2 * kBlock, 2 * kBlock},  // a whole table, straight from the file
      {kFileSize - 50, 50, 50},              // ending at the file's end
      {kFileSize - 50, 80, 50},              // past it: short, as FreeType expects
      {20 * kBlock - 10, 40, 40},            // into the short last block
      {kFileSize, 4, 0},                     // at the end
      {kFileSize + 10, 4, 0},                // beyond it
      {kFileSize - 4, 2 * kBlock, 4},        // a large read past the end
  };
  for (const auto& c : cases) {
    EXPECT_EQ(readChecked(stream, c.offset, c.count), c.expected)
        << c.count << " bytes at " << c.offset;
  }
  // Seeks, as FreeType asks with no bytes: inside the file or just at its end.
  EXPECT_EQ(stream->read(stream, kFileSize, nullptr, 0), 0u);
  EXPECT_EQ(stream->read(stream, kFileSize + 1, nullptr, 0), 1u);
}

// Every part of the file, forwards and then backwards, and places far apart
// in turn: the blocks are read again after others took their place.
TEST_F(FontStreamReads, GiveTheFilesBytesOnceBlocksAreReused) {
  FontStream font(path_);
  const FT_Open_Args args = font.args();
  for (unsigned long offset = 0; offset + 20 <= kFileSize; offset += 97)
    ASSERT_EQ(readChecked(args.stream, offset, 20), 20u) << "at " << offset;
  for (unsigned long offset = kFileSize - 20; offset > 97; offset -= 97)
    ASSERT_EQ(readChecked(args.stream, offset, 20), 20u) << "at " << offset;
  for (int pass = 0; pass < 3; ++pass) {
    for (unsigned long offset = pass; offset + 6 <= kFileSize; offset += 3 * kBlock + 5)
      ASSERT_EQ(readChecked(args.stream, offset, 6), 6u) << "at " << offset;
  }
}

}  // namespace
}  // namespace gui::services::unix
