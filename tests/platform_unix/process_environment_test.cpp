// What the program does about the process it was started into: standard
// descriptors that were closed, and a descriptor limit already reached. Each
// case runs in a child process of its own, as it changes the process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "framework/services/unix/descriptor_limit.h"
#include "framework/services/unix/standard_descriptors.h"

namespace gui::platform {
namespace {

bool isDevNull(int fd) {
  struct stat info {
  }, null{};
  return fstat(fd, &info) == 0 && stat("/dev/null", &null) == 0 && info.st_rdev == null.st_rdev &&
         S_ISCHR(info.st_mode);
}

TEST(StandardDescriptors, ClosedOnesOpenOnDevNullAndOpenOnesStay) {
  for (const auto& closed : {std::string("0"), std::string("2"), std::string("012")}) {
    SCOPED_TRACE(closed);
    EXPECT_EXIT(
        {
          for (char c : closed) close(c - '0');
          const bool opened = services::unix::openMissingStandardDescriptors();
          bool right = opened;
          for (int fd = 0; fd <= 2; ++fd) {
            const bool wasClosed = closed.find(char('0' + fd)) != std::string::npos;
            right = right && fcntl(fd, F_GETFD) != -1 && (!wasClosed || isDevNull(fd));
          }
          // A new file does not take a standard number any more.
          const int next = open("/dev/null", O_RDONLY);
          right = right && next > 2;
          _exit(right ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
  }
}

// The limit set to the lowest free number: every number below it is taken.
void reachDescriptorLimit() {
  const int lowest = open("/dev/null", O_RDONLY);
  close(lowest);
  const rlimit limit{rlim_t(lowest), rlim_t(lowest)};
  setrlimit(RLIMIT_NOFILE, &limit);
}

TEST(DescriptorShortage, NamesTheLimitOnceItIsReached) {
  EXPECT_EQ(services::unix::descriptorShortage(), "");
  EXPECT_EXIT(
      {
        reachDescriptorLimit();
        const std::string shortage = services::unix::descriptorShortage();
        fputs(shortage.c_str(), stderr);
        _exit(shortage.find("(the limit is ") != std::string::npos ? 0 : 1);
      },
      testing::ExitedWithCode(0), "no file descriptor is free");
}

}  // namespace
}  // namespace gui::platform
