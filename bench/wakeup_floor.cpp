// The cost of waking up 60 times a second and doing nothing else: what any
// program animating at that rate pays on this machine before drawing
// anything. x11_bench.py runs it beside the overlay and reports it as the
// floor under the overlay's own figure.
//
// Usage: wakeup_floor SECONDS
#include <poll.h>
#include <time.h>

#include <cstdlib>

namespace {

double now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 10;
  const double end = now() + seconds;
  double next = now();
  while (next < end) {
    next += 1.0 / 60;
    const double wait = next - now();
    if (wait > 0)
      poll(nullptr, 0, int(wait * 1000 + 0.999));
  }
  return 0;
}
