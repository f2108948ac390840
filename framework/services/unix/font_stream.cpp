/*
 * Feeds FreeType through a stream record whose read callback finds its way back to the object by
 * the descriptor pointer. Small reads are pieced together from cached blocks, large ones skip the
 * cache, and both get their bytes from readFile(). The size is taken once, at opening, while a
 * block's length records what was really read. The cache changes without a lock, so a stream must
 * not be read by two threads at once.
 */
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
    // Saved first, as close() may overwrite errno.
    const int error = errno;
    if (fd_ >= 0)
      close(fd_);
    throw PlatformError("cannot open the font file " + path + ": " + std::strerror(error));
  }
  stream_.size = static_cast<unsigned long>(status.st_size);
  // The record holds this object's address, so the object must stay where it is.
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

// FreeType asks with count 0 to seek, which succeeds (0) inside the file. A
// read as large as a block (a whole table) goes straight to the file.
unsigned long FontStream::read(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                               unsigned long count) {
  if (count == 0)
    return offset > stream->size ? 1 : 0;
  auto& self = *static_cast<FontStream*>(stream->descriptor.pointer);
  if (count >= kBlockSize)
    return self.readFile(offset, buffer, count);
  unsigned long done = 0;
  // A read may straddle blocks: 200 bytes at 4000 take 96 from the block at 0 and 104 from the one
  // at 4096.
  while (done < count && offset + done < stream->size) {
    const Block* block = self.blockAt(offset + done);
    const unsigned long at = offset + done - block->start;
    if (at >= block->length)
      break;  // the file was shorter than it said: FreeType takes a short read as an error
    const unsigned long part = std::min(count - done, block->length - at);
    std::memcpy(buffer + done, block->bytes.get() + at, part);
    done += part;
  }
  return done;
}

unsigned long FontStream::readFile(unsigned long offset, unsigned char* buffer,
                                   unsigned long count) const {
  unsigned long done = 0;
  while (done < count) {
    // pread() may return less than asked, hence the loop; an error or the end of the file leaves a
    // short count.
    const ssize_t got = pread(fd_, buffer + done, count - done, off_t(offset + done));
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0)
      break;
    done += static_cast<unsigned long>(got);
  }
  return done;
}

// The least recently used block gives way.
const FontStream::Block* FontStream::blockAt(unsigned long offset) {
  // Rounds down to a block boundary: 10000 gives 8192.
  const unsigned long start = offset / kBlockSize * kBlockSize;
  Block* oldest = &blocks_[0];
  for (Block& block : blocks_) {
    // A block whose read failed has length 0 and never matches, so it is read again.
    if (block.length != 0 && block.start == start) {
      block.lastUse = ++uses_;
      return &block;
    }
    if (block.lastUse < oldest->lastUse)
      oldest = &block;
  }
  if (!oldest->bytes)
    oldest->bytes = std::make_unique_for_overwrite<unsigned char[]>(kBlockSize);
  oldest->start = start;
  // `offset` lies inside the file and `start` is not above it, so the subtraction cannot wrap.
  oldest->length = readFile(start, oldest->bytes.get(), std::min(kBlockSize, stream_.size - start));
  oldest->lastUse = ++uses_;
  return oldest;
}

}  // namespace gui::services::unix
