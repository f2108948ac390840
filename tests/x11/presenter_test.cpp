// The X11 presenters against the software canvas: the overlay's own repaints,
// carried out on a real X server (composed with Render, or rasterised here
// where the server has no Render), read back and compared with what the
// headless backend rasterises from the same repaints.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <thread>

#include "framework/core/application.h"
#include "framework/render/recorder.h"
#include "tests/support/headless_fixture.h"
#include "ui/ULoading.h"
// Last: Xlib's macros (None among them) would clash with the names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "framework/backends/x11/argb_visual.h"
#include "framework/backends/x11/backend.h"
#include "framework/backends/x11/image_presenter.h"
#include "framework/backends/x11/libraries.h"
#include "framework/backends/x11/render_presenter.h"

using namespace gui;
using backends::x11::WindowVisual;

namespace {

struct DisplayDeleter {
  void operator()(Display* d) const { XCloseDisplay(d); }
};

// The largest difference in any channel between the two pictures.
int largestDifference(XImage* image, const Bitmap& expected, PixelRect* where) {
  int largest = 0;
  for (int y = 0; y < expected.height(); ++y) {
    const auto* row =
        reinterpret_cast<const uint32_t*>(image->data + size_t(y) * image->bytes_per_line);
    for (int x = 0; x < expected.width(); ++x) {
      const uint32_t a = row[x], b = expected.pixel(x, y);
      for (int shift = 0; shift < 32; shift += 8) {
        const int d = std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff));
        if (d > largest) {
          largest = d;
          *where = {x, y, 1, 1};
        }
      }
    }
  }
  return largest;
}

// RenderOverBackground: the first frame as a window's first map takes it,
// its clear as the background pixel the server paints, the rest drawn over
// it straight onto the target.
enum class Kind { Render, RenderOverBackground, Image };

struct Case {
  Kind presenter;
  int width, height;
  double scale;
  float opacity;  // the logo's
};

class X11Display : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(backends::x11::loadLibraries(), "");
    display_.reset(XOpenDisplay(nullptr));
    if (!display_)
      GTEST_SKIP() << "no X display";
    visual_ = backends::x11::chooseVisual(display_.get(), DefaultScreen(display_.get()));
    ASSERT_TRUE(visual_.alpha) << "the test server offers no ARGB visual";
  }

  std::unique_ptr<backends::x11::Presenter> makePresenter(Kind kind, Drawable target) {
    Display* d = display_.get();
    if (kind == Kind::Image)
      return std::make_unique<backends::x11::ImagePresenter>(d, target, visual_, false);
    return std::make_unique<backends::x11::RenderPresenter>(
        d, target, visual_, XRenderFindVisualFormat(d, visual_.visual));
  }

  // What the server does as it maps a window with a background pixel, then
  // the parts over it.
  void paintBackground(Pixmap target, const DisplayList& list,
                       backends::x11::Presenter& presenter) {
    const std::optional<unsigned long> pixel = presenter.background(list);
    ASSERT_TRUE(pixel) << "the first frame begins with a clear of the whole window";
    Display* d = display_.get();
    const GC gc = XCreateGC(d, target, 0, nullptr);
    XSetForeground(d, gc, *pixel);
    XFillRectangle(d, target, gc, 0, 0, unsigned(list.windowWidth), unsigned(list.windowHeight));
    XFreeGC(d, gc);
    presenter.presentOverBackground(list);
  }

  std::unique_ptr<Display, DisplayDeleter> display_;
  WindowVisual visual_{};
};

class X11Presenter : public X11Display, public testing::WithParamInterface<Case> {};

// Every repaint of the overlay, from the first whole frame to a tick at the
// case's opacity, goes to both sides; the pictures must agree to within one
// step of rounding in every channel, alpha included.
TEST_P(X11Presenter, DrawsTheOverlayAsTheCanvasDoes) {
  const Case& c = GetParam();
  testing_support::HeadlessFixture fx(c.width, c.height, c.scale);
  Display* d = display_.get();
  std::unique_ptr<backends::x11::Presenter> presenter;
  Pixmap target = None;
  fx.backend().onWindowCreated = [&](backends::headless::HeadlessWindow& window) {
    window.onPresent = [&](const DisplayList& list) {
      if (!presenter) {
        target = XCreatePixmap(d, DefaultRootWindow(d), unsigned(list.windowWidth),
                               unsigned(list.windowHeight), 32);
        presenter = makePresenter(c.presenter, target);
        if (c.presenter == Kind::RenderOverBackground) {
          paintBackground(target, list, *presenter);
          return;
        }
      }
      presenter->present(list);
    };
  };
  TFrmLoading form(nullptr);
  FrmLoading = &form;
  form.Attach(fx.backend());
  form.Show();
  form.PaintDirty();
  form.imglogosolucao->SetOpacity(c.opacity);
  form.PaintDirty();
  FrmLoading = nullptr;

  const Bitmap& expected = fx.backend().window()->screen();
  XImage* image = XGetImage(d, target, 0, 0, unsigned(expected.width()),
                            unsigned(expected.height()), AllPlanes, ZPixmap);
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(image->bits_per_pixel, 32);
  PixelRect where;
  EXPECT_LE(largestDifference(image, expected, &where), 1)
      << "at (" << where.x << ", " << where.y << ")";
  XDestroyImage(image);
  presenter.reset();
  XFreePixmap(d, target);
}

INSTANTIATE_TEST_SUITE_P(Opacities, X11Presenter,
                         testing::Values(Case{Kind::Render, 1920, 1080, 1.0, 0.0f},
                                         Case{Kind::Render, 1920, 1080, 1.0, 0.25f},
                                         Case{Kind::Render, 1920, 1080, 1.0, 0.5f},
                                         Case{Kind::Render, 1920, 1080, 1.0, 0.75f},
                                         Case{Kind::Render, 1920, 1080, 1.0, 1.0f},
                                         Case{Kind::Render, 2560, 1440, 1.5, 0.6f},
                                         Case{Kind::RenderOverBackground, 1920, 1080, 1.0, 0.5f},
                                         Case{Kind::RenderOverBackground, 2560, 1440, 1.5, 0.0f},
                                         Case{Kind::Image, 1920, 1080, 1.0, 0.5f}));

// The server keeps a copy of each picture drawn. A picture made after an
// old one is gone (the memory allocator may well give it the old one's
// place) is sent as itself, not taken for the copy of the old one.
TEST_F(X11Display, SendsANewPictureThatTakesAnOldOnesPlace) {
  Display* d = display_.get();
  constexpr int kSize = 16;
  const Pixmap target = XCreatePixmap(d, DefaultRootWindow(d), kSize, kSize, 32);
  auto presenter = makePresenter(Kind::Render, target);
  DisplayList list;  // reused from one repaint to the next, as a form's is
  for (const uint32_t pixel : {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFF00FFFFu}) {
    Bitmap pixels(kSize, kSize);
    for (int y = 0; y < kSize; ++y) std::fill_n(pixels.row(y), kSize, pixel);
    list.reset(kSize, kSize, {0, 0, kSize, kSize});
    {
      render::Recorder recorder(list, 1.0);
      recorder.clear(0);
      recorder.drawBitmap(freeze(std::move(pixels)), 0, 0, 1.0f);
    }
    presenter->present(list);
    list.reset(kSize, kSize, {});  // the list held the picture's last reference
    XImage* image = XGetImage(d, target, 0, 0, kSize, kSize, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(XGetPixel(image, kSize / 2, kSize / 2) & 0xFFFFFF, pixel & 0xFFFFFF);
    XDestroyImage(image);
  }
  presenter.reset();
  XFreePixmap(d, target);
}

// Whether a window of another client is on screen, asked on this test's
// own connection.
bool anyWindowViewable(Display* d) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count))
    return false;
  bool viewable = false;
  for (unsigned i = 0; i < count && !viewable; ++i) {
    XWindowAttributes attributes{};
    viewable =
        XGetWindowAttributes(d, children[i], &attributes) && attributes.map_state == IsViewable;
  }
  if (children)
    XFree(children);
  return viewable;
}

// The overlay's first frame reaches the server as it is presented, not
// when the program next waits for events: the pass of its loop after the
// first frame can take long (it decodes the logo), and Xlib sends what it
// holds only when that wait finds no event already queued. Nothing else is
// asked of the program's connection here, so a frame left in its buffer
// never shows.
TEST_F(X11Display, SendsTheFirstFrameAsItIsPresented) {
  const auto backend = backends::x11::create({"tessaril", "Tessaril"});
  Framework framework(*backend);
  TFrmLoading form(nullptr);
  FrmLoading = &form;
  form.Attach(*backend);
  form.Show();
  form.PaintDirty();
  bool shown = anyWindowViewable(display_.get());
  for (int tries = 0; tries < 500 && !shown; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    shown = anyWindowViewable(display_.get());
  }
  FrmLoading = nullptr;
  EXPECT_TRUE(shown) << "the first frame's map did not reach the server within 5 s";
}

}  // namespace
