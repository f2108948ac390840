// A shared object shorter than its own headers say is told apart before
// dlopen maps it: made from this test's own executable, cut at several
// places or with a header pointing past the end.
#include <elf.h>
#include <gtest/gtest.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/services/unix/elf_extent.h"

namespace gui::services::unix {
namespace {

std::vector<char> ownImage() {
  std::ifstream file("/proc/self/exe", std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

class ElfFile : public testing::Test {
 protected:
  void write(const std::vector<char>& bytes) {
    std::ofstream(path_, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), std::streamsize(bytes.size()));
  }
  ~ElfFile() override { std::remove(path_.c_str()); }

  const std::vector<char> whole_ = ownImage();
  const std::string path_ = testing::TempDir() + "elf_extent_test." + std::to_string(getpid());
};

TEST_F(ElfFile, WholeIsAccepted) {
  write(whole_);
  EXPECT_EQ(elfShortfall(path_), "");
}

TEST_F(ElfFile, CutAnywhereIsRefusedWithItsSize) {
  for (size_t size :
       {size_t(100), size_t(1000), size_t(4096), whole_.size() / 2, whole_.size() - 1}) {
    SCOPED_TRACE(size);
    write({whole_.begin(), whole_.begin() + std::ptrdiff_t(size)});
    EXPECT_EQ(elfShortfall(path_).rfind("cut short: " + std::to_string(size) + " bytes", 0), 0u);
  }
}

// Offsets near the top of the range must not wrap round to a small end.
TEST_F(ElfFile, HeadersPointingPastTheEndAreRefused) {
  std::vector<char> bytes = whole_;
  auto& header = *reinterpret_cast<ElfW(Ehdr)*>(bytes.data());
  header.e_shoff = ~ElfW(Off)(0) - 8;
  write(bytes);
  EXPECT_NE(elfShortfall(path_), "");
}

// dlopen says why for these; there is nothing to measure.
TEST_F(ElfFile, NotElfIsLeftToTheLoader) {
  for (const std::vector<char>& bytes : {std::vector<char>{}, std::vector<char>(5000, 'x')}) {
    write(bytes);
    EXPECT_EQ(elfShortfall(path_), "");
  }
  EXPECT_EQ(elfShortfall("/nonexistent"), "");
  EXPECT_EQ(elfShortfall(testing::TempDir()), "");
}

}  // namespace
}  // namespace gui::services::unix
