// Watches the screen while a window appears and tells whether any moment
// showed it half drawn. From the first window mapped after it starts until
// a time after that (and on until the window is seen whole), it reads the
// root window as fast as it can and sorts each picture: the window's area
// all bare desktop ("absent"), all dimmed desktop ("whole"), or a mixture
// ("torn"). Areas with content of their own are left out of the comparison.
// Parts ("part=X,Y,W,H", each inside a left-out area) must show with the
// dim: between two pictures of the whole window, each part is read on its
// own with a ring of its surroundings, which takes a fraction of the time,
// and a ring of dim around a part showing nothing but dim, or a part's
// content over bare desktop, is torn too.
//
// Usage: frame_watch X,Y,W,H R,G,B(desktop) R,G,B(dimmed) SECONDS [X,Y,W,H(left out) |
// part=X,Y,W,H]... Prints "ready" once it listens, then one line per torn picture and a summary.
// Exits 0 when nothing was torn and the window was seen whole.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <poll.h>
#include <sys/shm.h>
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
constexpr int kRingInside = 2, kRingOutside = 6;  // a part's ring, in pixels from its box
constexpr int kPartReads = 8;                     // of each part, between two whole pictures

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

struct Watch {
  Box area;
  std::vector<Box> skip, parts;
  Colour desktop, dim;
  double seconds;
};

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

// Each part on its own: what its box shows and what the ring around it
// shows, in one picture.
struct PartVerdict {
  long ringBare = 0, ringDimmed = 0, inside = 0;  // inside: neither desktop nor dim
};

PartVerdict judgePart(XImage* image, const Box& read, const Box& part, const Colour& desktop,
                      const Colour& dim) {
  const Box inner{part.x - kRingInside, part.y - kRingInside, part.w + 2 * kRingInside,
                  part.h + 2 * kRingInside};
  PartVerdict v;
  for (int y = 0; y < read.h; ++y) {
    for (int x = 0; x < read.w; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      const int px = read.x + x, py = read.y + y;
      if (part.contains(px, py)) {
        v.inside += !near(pixel, dim) && !near(pixel, desktop);
      } else if (!inner.contains(px, py)) {
        v.ringDimmed += near(pixel, dim);
        v.ringBare += near(pixel, desktop);
      }
    }
  }
  return v;
}

// Reads a part and its ring; true when it is torn, which it reports.
bool partTorn(Display* display, Window root, const Box& part, const Colour& desktop,
              const Colour& dim, double at) {
  const Box read{part.x - kRingOutside, part.y - kRingOutside, part.w + 2 * kRingOutside,
                 part.h + 2 * kRingOutside};
  XImage* image = XGetImage(display, root, read.x, read.y, unsigned(read.w), unsigned(read.h),
                            AllPlanes, ZPixmap);
  if (!image)
    return false;
  const PartVerdict v = judgePart(image, read, part, desktop, dim);
  XDestroyImage(image);
  const bool dimmedWithout = v.ringBare == 0 && v.ringDimmed > 0 && v.inside == 0;
  const bool withoutDim = v.ringDimmed == 0 && v.ringBare > 0 && v.inside > 0;
  if (dimmedWithout || withoutDim) {
    std::printf("torn at %.3f s: the part at %d,%d %dx%d %s\n", at, part.x, part.y, part.w, part.h,
                dimmedWithout ? "missing from the dim" : "over bare desktop");
  }
  return dimmedWithout || withoutDim;
}

// Whole pictures of the window's area, through shared memory where the
// server offers it: a 4K area is 32 MB, which a plain image request copies
// through the socket.
class AreaReader {
 public:
  AreaReader(Display* display, Window root, const Box& area)
      : display_(display), root_(root), area_(area) {
    if (!XShmQueryExtension(display))
      return;
    const int screen = DefaultScreen(display);
    image_ = XShmCreateImage(display, DefaultVisual(display, screen),
                             unsigned(DefaultDepth(display, screen)), ZPixmap, nullptr, &info_,
                             unsigned(area.w), unsigned(area.h));
    if (!image_)
      return;
    info_.shmid =
        shmget(IPC_PRIVATE, size_t(image_->bytes_per_line) * image_->height, IPC_CREAT | 0600);
    info_.shmaddr = image_->data = static_cast<char*>(shmat(info_.shmid, nullptr, 0));
    info_.readOnly = False;
    shmctl(info_.shmid, IPC_RMID, nullptr);  // gone once both sides detach
    if (info_.shmaddr == reinterpret_cast<char*>(-1) || !XShmAttach(display, &info_)) {
      if (info_.shmaddr != reinterpret_cast<char*>(-1))
        shmdt(info_.shmaddr);
      destroyShared();
    }
    XSync(display, False);
  }
  ~AreaReader() {
    if (image_) {
      XShmDetach(display_, &info_);
      shmdt(info_.shmaddr);
      destroyShared();
    }
    if (plain_)
      XDestroyImage(plain_);
  }
  AreaReader(const AreaReader&) = delete;
  AreaReader& operator=(const AreaReader&) = delete;

  // The area now; owned by the reader, valid until the next read.
  XImage* read() {
    if (image_)
      return XShmGetImage(display_, root_, image_, area_.x, area_.y, AllPlanes) ? image_ : nullptr;
    if (plain_)
      XDestroyImage(plain_);
    plain_ = XGetImage(display_, root_, area_.x, area_.y, unsigned(area_.w), unsigned(area_.h),
                       AllPlanes, ZPixmap);
    return plain_;
  }

 private:
  // The image's pixels are the segment's, which XDestroyImage must not free.
  void destroyShared() {
    image_->data = nullptr;
    XDestroyImage(image_);
    image_ = nullptr;
  }

  Display* display_;
  Window root_;
  Box area_;
  XShmSegmentInfo info_{};
  XImage* image_ = nullptr;
  XImage* plain_ = nullptr;
};

// Watches from the map on; the exit status.
int watch(Display* display, Window root, const Watch& w) {
  const double start = now();
  AreaReader reader(display, root, w.area);
  long shots = 0, partShots = 0, absent = 0, whole = 0, torn = 0;
  while (now() - start < w.seconds || (whole == 0 && now() - start < kGiveUpSeconds)) {
    for (int i = 0; i < kPartReads; ++i) {
      for (const Box& part : w.parts) {
        torn += partTorn(display, root, part, w.desktop, w.dim, now() - start);
        ++partShots;
      }
    }
    XImage* image = reader.read();
    if (!image || image->bits_per_pixel != 32) {
      std::fprintf(stderr, "frame_watch: cannot read the screen as 32-bit pixels\n");
      return 2;
    }
    const double at = now() - start;
    const Verdict v = judge(image, w.area, w.skip, w.desktop, w.dim);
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
  std::printf(
      "%ld pictures and %ld of the parts in %.3f s: %ld without the window, %ld whole, "
      "%ld torn\n",
      shots, partShots, now() - start, absent, whole, torn);
  return torn == 0 && whole > 0 ? 0 : 1;
}

// A pixel of the window's own, premultiplied, as it shows over the desktop.
bool showsDim(XImage* image, unsigned long pixel, const Colour& desktop, const Colour& dim) {
  const int alpha = image->depth == 32 ? int(pixel >> 24) : 255;
  const auto over = [&](int shift, int under) {
    return int((pixel >> shift) & 0xff) + (under * (255 - alpha) + 127) / 255;
  };
  const unsigned long shown = (unsigned long)over(16, desktop.r) << 16 |
                              (unsigned long)over(8, desktop.g) << 8 |
                              (unsigned long)over(0, desktop.b);
  return near(shown, dim);
}

// The window's own pixels around a part, read at once after the map, before
// any compositing manager has had a look: the part must be drawn by the
// time anyone can read the window. Torn when the ring is one value that
// shows as the dim and the part shows nothing else. (A window the server
// has not painted yet holds a copy of what was under it: no dim at all.)
bool drawnWithout(Display* display, Window window, const Watch& w, const Box& part, double at) {
  const Box read{part.x - w.area.x - kRingOutside, part.y - w.area.y - kRingOutside,
                 part.w + 2 * kRingOutside, part.h + 2 * kRingOutside};
  XImage* image = XGetImage(display, window, read.x, read.y, unsigned(read.w), unsigned(read.h),
                            AllPlanes, ZPixmap);
  if (!image)
    return false;  // unmapped again, or not of this size: nothing to judge
  const unsigned long ring = XGetPixel(image, 0, 0);
  bool uniform = showsDim(image, ring, w.desktop, w.dim);
  for (int y = 0; y < read.h && uniform; ++y) {
    for (int x = 0; x < read.w && uniform; ++x) {
      const bool inRing = x < kRingOutside - kRingInside || y < kRingOutside - kRingInside ||
                          x >= read.w - kRingOutside + kRingInside ||
                          y >= read.h - kRingOutside + kRingInside;
      const bool inPart = x >= kRingOutside && y >= kRingOutside && x < read.w - kRingOutside &&
                          y < read.h - kRingOutside;
      if (inRing || inPart)
        uniform = XGetPixel(image, x, y) == ring;
    }
  }
  XDestroyImage(image);
  if (uniform) {
    std::printf("torn at %.3f s: the window mapped dimmed without the part at %d,%d %dx%d\n", at,
                part.x, part.y, part.w, part.h);
  }
  return uniform;
}

// The window mapped, or None when none was within the time allowed.
Window waitForMap(Display* display) {
  const double deadline = now() + kGiveUpSeconds;
  while (now() < deadline) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == MapNotify)
        return event.xmap.window;
    }
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    poll(&fd, 1, 50);
  }
  return None;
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
  std::vector<Box> skip, parts;
  for (int i = 5; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool part = arg.rfind("part=", 0) == 0;
    std::vector<int> s;
    if (!parse(arg.c_str() + (part ? 5 : 0), s, 4)) {
      std::fprintf(stderr, "frame_watch: not a box: %s\n", argv[i]);
      return 2;
    }
    (part ? parts : skip).push_back({s[0], s[1], s[2], s[3]});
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
  const Window window = waitForMap(display);
  if (window == None) {
    std::fprintf(stderr, "frame_watch: no window mapped within %g s\n", kGiveUpSeconds);
    return 1;
  }
  const Watch w{area, skip, parts, desktop, dim, seconds};
  const double mapped = now();
  bool early = false;
  for (const Box& part : parts)
    early = drawnWithout(display, window, w, part, now() - mapped) || early;
  const int status = watch(display, root, w);
  if (early && status == 0)
    return 1;
  XCloseDisplay(display);
  return status;
}
