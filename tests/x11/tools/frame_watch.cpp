// Watches the screen while a window appears and tells whether any moment
// showed it half drawn. From the first window mapped after it starts until
// a time after that (and on until the window is seen whole), it reads the
// root window as fast as it can and sorts each picture: the window's area
// all bare desktop ("absent"), all dimmed desktop ("whole"), or a mixture
// ("torn"). Areas with content of their own are left out of the comparison.
//
// Usage: frame_watch X,Y,W,H R,G,B(desktop) R,G,B(dimmed) SECONDS [X,Y,W,H(left out)]...
// Prints "ready" once it listens, then one line per torn picture and a
// summary. Exits 0 when nothing was torn and the window was seen whole.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Box {
  int x, y, w, h;
  bool contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};
struct Colour {
  int r, g, b;
};

constexpr int kTolerance = 2;
constexpr double kGiveUpSeconds = 15;

double now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) + t.tv_nsec * 1e-9;
}

bool parse(const char* text, std::vector<int>& out, size_t count) {
  out.clear();
  std::string s(text);
  size_t start = 0;
  while (start <= s.size()) {
    const size_t comma = s.find(',', start);
    const std::string part =
        s.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    char* end = nullptr;
    const long value = std::strtol(part.c_str(), &end, 10);
    if (part.empty() || *end != '\0')
      return false;
    out.push_back(int(value));
    if (comma == std::string::npos)
      break;
    start = comma + 1;
  }
  return out.size() == count;
}

bool near(unsigned long pixel, const Colour& c) {
  const int r = int((pixel >> 16) & 0xff), g = int((pixel >> 8) & 0xff), b = int(pixel & 0xff);
  return std::abs(r - c.r) <= kTolerance && std::abs(g - c.g) <= kTolerance &&
         std::abs(b - c.b) <= kTolerance;
}

struct Verdict {
  long bare = 0, dimmed = 0, other = 0;
  int firstBareRow = -1, firstDimmedRow = -1;
};

// Every row, every fourth column: a frame sent in strips tears along rows.
Verdict judge(XImage* image, const Box& area, const std::vector<Box>& skip, const Colour& desktop,
              const Colour& dim) {
  Verdict v;
  for (int y = 0; y < area.h; ++y) {
    const auto* row =
        reinterpret_cast<const uint32_t*>(image->data + size_t(y) * image->bytes_per_line);
    for (int x = 0; x < area.w; x += 4) {
      bool skipped = false;
      for (const Box& s : skip) skipped = skipped || s.contains(area.x + x, area.y + y);
      if (skipped)
        continue;
      const unsigned long pixel = row[x];
      if (near(pixel, dim)) {
        ++v.dimmed;
        if (v.firstDimmedRow < 0)
          v.firstDimmedRow = area.y + y;
      } else if (near(pixel, desktop)) {
        ++v.bare;
        if (v.firstBareRow < 0)
          v.firstBareRow = area.y + y;
      } else {
        ++v.other;
      }
    }
  }
  return v;
}

bool waitForMap(Display* display) {
  const double deadline = now() + kGiveUpSeconds;
  while (now() < deadline) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == MapNotify)
        return true;
    }
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    poll(&fd, 1, 50);
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> a, d, m;
  if (argc < 5 || !parse(argv[1], a, 4) || !parse(argv[2], d, 3) || !parse(argv[3], m, 3)) {
    std::fprintf(stderr, "usage: frame_watch X,Y,W,H R,G,B R,G,B SECONDS [X,Y,W,H]...\n");
    return 2;
  }
  const Box area{a[0], a[1], a[2], a[3]};
  const Colour desktop{d[0], d[1], d[2]}, dim{m[0], m[1], m[2]};
  const double seconds = std::atof(argv[4]);
  std::vector<Box> skip;
  for (int i = 5; i < argc; ++i) {
    std::vector<int> s;
    if (!parse(argv[i], s, 4)) {
      std::fprintf(stderr, "frame_watch: not a box: %s\n", argv[i]);
      return 2;
    }
    skip.push_back({s[0], s[1], s[2], s[3]});
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "frame_watch: cannot open the display\n");
    return 2;
  }
  const Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, False);
  std::printf("ready\n");
  std::fflush(stdout);
  if (!waitForMap(display)) {
    std::fprintf(stderr, "frame_watch: no window mapped within %g s\n", kGiveUpSeconds);
    return 1;
  }
  const double start = now();
  long shots = 0, absent = 0, whole = 0, torn = 0;
  while (now() - start < seconds || (whole == 0 && now() - start < kGiveUpSeconds)) {
    XImage* image = XGetImage(display, root, area.x, area.y, unsigned(area.w), unsigned(area.h),
                              AllPlanes, ZPixmap);
    if (!image || image->bits_per_pixel != 32) {
      std::fprintf(stderr, "frame_watch: cannot read the screen as 32-bit pixels\n");
      return 2;
    }
    const double at = now() - start;
    const Verdict v = judge(image, area, skip, desktop, dim);
    XDestroyImage(image);
    ++shots;
    if (v.other == 0 && v.dimmed == 0) {
      ++absent;
    } else if (v.other == 0 && v.bare == 0) {
      ++whole;
    } else {
      ++torn;
      std::printf("torn at %.3f s: %ld dimmed (from row %d), %ld bare (from row %d), %ld other\n",
                  at, v.dimmed, v.firstDimmedRow, v.bare, v.firstBareRow, v.other);
    }
  }
  std::printf("%ld pictures in %.3f s: %ld without the window, %ld whole, %ld torn\n", shots,
              now() - start, absent, whole, torn);
  XCloseDisplay(display);
  return torn == 0 && whole > 0 ? 0 : 1;
}
