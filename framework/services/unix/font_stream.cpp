#include "framework/services/unix/font_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
  stream_.descriptor.value = fd_;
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
  const int fd = int(stream->descriptor.value);
  unsigned long done = 0;
  while (done < count) {
    const ssize_t got = pread(fd, buffer + done, count - done, off_t(offset + done));
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0)
      break;  // FreeType takes a short read as an error
    done += static_cast<unsigned long>(got);
  }
  return done;
}

}  // namespace gui::services::unix
