// Waits become poll()'s milliseconds rounded up, without limit when
// negative, and at most what poll() takes.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "framework/services/unix/poll_timeout.h"

using gui::services::unix::toPollTimeout;

namespace {

TEST(PollTimeout, RoundsUpWithinPollsRange) {
  const struct {
    double seconds;
    int ms;
  } cases[] = {
      {0.0, 0},
      {0.0001, 1},
      {0.001, 1},
      {1.0 / 60, 17},
      {0.0165, 17},
      {0.016, 16},
      {2.5, 2500},
      {-0.001, -1},
      {-1, -1},
      {3e6, INT_MAX},
      {1e300, INT_MAX},
      {std::numeric_limits<double>::infinity(), INT_MAX},
      {std::nan(""), INT_MAX},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(toPollTimeout(c.seconds), c.ms);
  }
}

}  // namespace
