// FreeType's reads through the font stream: whatever the blocks behind them,
// each gives the file's own bytes, and a read past the end comes up short.
#include "framework/services/unix/font_stream.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace gui::services::unix {
namespace {

constexpr unsigned long kFileSize = 10000;

unsigned char byteAt(unsigned long offset) {
  return static_cast<unsigned char>(offset * 7 + offset / 251);
}

class FontStreamTest : public testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/tessaril-font-stream-XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    path_ = name;
    std::ofstream file(path_, std::ios::binary);
    for (unsigned long i = 0; i < kFileSize; ++i) file.put(char(byteAt(i)));
  }
  void TearDown() override { std::remove(path_.c_str()); }

  std::string path_;
};

TEST_F(FontStreamTest, ReadsTheFilesBytesWhereverTheyLie) {
  FontStream font(path_);
  FT_Stream stream = font.args().stream;
  ASSERT_EQ(stream->size, kFileSize);
  struct Read {
    unsigned long offset, count, expected;
  };
  // Back and forth between far regions (more than the blocks kept), across
  // a block's end, larger than a block, and at and past the file's end.
  const Read reads[] = {{0, 2, 2},    {9000, 4, 4},     {4095, 2, 2},   {2000, 3, 3},
                        {6000, 8, 8}, {0, 2, 2},        {4090, 20, 20}, {100, 9000, 9000},
                        {9998, 4, 2}, {kFileSize, 1, 0}};
  for (const Read& r : reads) {
    std::vector<unsigned char> buffer(r.count, 0);
    ASSERT_EQ(stream->read(stream, r.offset, buffer.data(), r.count), r.expected)
        << "at " << r.offset << ", " << r.count << " bytes";
    for (unsigned long i = 0; i < r.expected; ++i)
      ASSERT_EQ(buffer[i], byteAt(r.offset + i)) << "at " << r.offset + i;
  }
  // A seek (no bytes asked for) succeeds inside the file only.
  EXPECT_EQ(stream->read(stream, kFileSize, nullptr, 0), 0u);
  EXPECT_NE(stream->read(stream, kFileSize + 1, nullptr, 0), 0u);
}

}  // namespace
}  // namespace gui::services::unix
