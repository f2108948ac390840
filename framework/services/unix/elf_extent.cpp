/*
 * Finds out whether an ELF file is shorter than its own headers say, by comparing its size with
 * the furthest end among the program header table, the section header table and the loadable
 * segments. An empty result means no shortfall was found, which includes a file that cannot be
 * opened or is not ELF of this pointer size; loadModule then leaves the verdict to dlopen.
 */
#include "framework/services/unix/elf_extent.h"

#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace gui::services::unix {
namespace {

#if __SIZEOF_POINTER__ == 8
constexpr unsigned char kClass = ELFCLASS64;
#else
constexpr unsigned char kClass = ELFCLASS32;
#endif

// The end of `count` entries of `size` bytes from `offset`, saturating.
uint64_t endOf(uint64_t offset, uint64_t count, uint64_t size) {
  // Both tests come before the arithmetic they guard, so a corrupt header yields the maximum
  // instead of a small wrapped value. Offset 64 with 13 entries of 56 bytes gives 792.
  constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
  if (size != 0 && count > kMax / size)
    return kMax;
  const uint64_t length = count * size;
  return offset > kMax - length ? kMax : offset + length;
}

class File {
 public:
  explicit File(const std::string& path) : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~File() {
    if (fd_ >= 0)
      close(fd_);
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  int fd() const { return fd_; }
  bool read(void* into, size_t size, uint64_t offset) const {
    // A short read counts as failure, so a caller never uses a partly filled structure.
    return pread(fd_, into, size, off_t(offset)) == ssize_t(size);
  }

 private:
  int fd_;
};

}  // namespace

std::string elfShortfall(const std::string& path) {
  const File file(path);
  struct stat status {};
  if (file.fd() < 0 || fstat(file.fd(), &status) != 0 || !S_ISREG(status.st_mode))
    return {};
  ElfW(Ehdr) header{};
  if (!file.read(&header, sizeof header, 0) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
      header.e_ident[EI_CLASS] != kClass)
    return {};
  const uint64_t size = uint64_t(status.st_size);
  uint64_t needed = endOf(header.e_phoff, header.e_phnum, header.e_phentsize);
  if (header.e_shoff != 0)
    needed = std::max(needed, endOf(header.e_shoff, header.e_shnum, header.e_shentsize));
  // The table is read only once it is known to lie within the file and its entries have the size
  // of the structure they are read into.
  if (needed <= size && header.e_phentsize == sizeof(ElfW(Phdr))) {
    std::vector<ElfW(Phdr)> segments(header.e_phnum);
    if (!file.read(segments.data(), segments.size() * sizeof(ElfW(Phdr)), header.e_phoff))
      return "its program headers cannot be read";
    for (const ElfW(Phdr) & segment : segments) {
      // p_filesz is used, not p_memsz: the zero-filled tail of a segment takes no room in the
      // file.
      if (segment.p_type == PT_LOAD)
        needed = std::max(needed, endOf(segment.p_offset, 1, segment.p_filesz));
    }
  }
  if (needed <= size)
    return {};
  return "cut short: " + std::to_string(size) + " bytes where its headers need " +
         std::to_string(needed);
}

}  // namespace gui::services::unix
