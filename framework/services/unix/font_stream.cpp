#include "framework/services/unix/font_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "framework/base/errors.h"

namespace gui::services::unix {

FontStream::FontStream(const std::string& path) {
  fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat status {};
  if (fd_ < 0 || fstat(fd_, &status) != 0) {
    const int error = errno;
    if (fd_ >= 0)
      close(fd_);
    throw PlatformError("cannot open the font file " + path + ": " + std::strerror(error));
  }
  stream_.size = static_cast<unsigned long>(status.st_size);
  stream_.descriptor.pointer = this;
  stream_.read = read;
}

FontStream::~FontStream() {
  close(fd_);
}

FT_Open_Args FontStream::args() {
  FT_Open_Args args{};
  args.flags = FT_OPEN_STREAM;
  args.stream = &stream_;
  return args;
}

// FreeType asks with count 0 to seek, which succeeds (0) inside the file.
unsigned long FontStream::read(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                               unsigned long count) {
  if (count == 0)
    return offset > stream->size ? 1 : 0;
  return static_cast<FontStream*>(stream->descriptor.pointer)->readBuffered(offset, buffer, count);
}

unsigned long FontStream::readBuffered(unsigned long offset, unsigned char* buffer,
                                       unsigned long count) {
  if (count > kBlockSize)
    return readFile(offset, buffer, count);
  unsigned long done = 0;
  while (done < count) {
    const unsigned long at = offset + done;
    const Block& block = blockAt(at - at % kBlockSize);
    if (at >= block.start + block.length)
      break;  // past the end of the file: a short read, which FreeType takes as an error
    const unsigned long part = std::min(count - done, block.start + block.length - at);
    std::memcpy(buffer + done, block.bytes.data() + (at - block.start), part);
    done += part;
  }
  return done;
}

const FontStream::Block& FontStream::blockAt(unsigned long start) {
  for (const Block& block : blocks_) {
    if (block.length != 0 && block.start == start)
      return block;
  }
  Block& block = blocks_[oldest_];
  oldest_ = (oldest_ + 1) % blocks_.size();
  block.start = start;
  block.length = readFile(start, block.bytes.data(), kBlockSize);
  return block;
}

unsigned long FontStream::readFile(unsigned long offset, unsigned char* buffer,
                                   unsigned long count) const {
  unsigned long done = 0;
  while (done < count) {
    const ssize_t got = pread(fd_, buffer + done, count - done, off_t(offset + done));
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0)
      break;  // the end of the file, or an error: what was read is all there is
    done += static_cast<unsigned long>(got);
  }
  return done;
}

}  // namespace gui::services::unix
