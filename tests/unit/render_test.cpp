// What the overlay's window shows, pixel by pixel, at two scale factors.
#include <gtest/gtest.h>

#include <cmath>

#include "framework/core/application.h"
#include "framework/render/pixel_ops.h"
#include "tests/support/headless_fixture.h"
#include "ui/ULoading.h"
#if TESSARIL_SAVE_FRAMES
#include "tests/support/frame_png.h"
#endif

using namespace gui;

namespace {

constexpr uint32_t kDimmed = 0xB3000000;  // black at alpha 179, premultiplied

struct Box {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;  // inclusive
  void add(int x, int y) {
    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  }
  bool empty() const { return x1 < 0; }
};

// The box of pixels in `area` for which `test` holds.
template <class Test>
Box find(const Bitmap& b, const PixelRect& area, Test test) {
  Box box;
  const PixelRect a = intersect(area, b.bounds());
  for (int y = a.y; y < a.bottom(); ++y) {
    for (int x = a.x; x < a.right(); ++x) {
      if (test(b.pixel(x, y)))
        box.add(x, y);
    }
  }
  return box;
}

bool isWhiteText(uint32_t p) {
  return alphaOf(p) == 255 && redOf(p) > 200 && blueOf(p) > 200;
}

class Overlay : public testing::TestWithParam<double> {
 protected:
  Overlay()
      : fx(int(std::lround(1920 * GetParam())), int(std::lround(1080 * GetParam())), GetParam()) {
    Application->CreateForm(FrmLoading);
  }
  // Runs the loop until `seconds` after the window was shown.
  const Bitmap& showFor(double seconds) {
    fx.backend().at(fx.backend().now() + seconds, [] { Application->Terminate(); });
    Application->Run();
    return fx.backend().window()->screen();
  }
  PixelRect device(float x, float y, float w, float h) const {
    return toPixels({x, y, x + w, y + h}, GetParam());
  }

  testing_support::HeadlessFixture fx;
};

TEST_P(Overlay, DimsEverythingButTheParts) {
  const Bitmap& screen = showFor(1.0);
  const double s = GetParam();
  EXPECT_EQ(screen.width(), int(std::lround(1920 * s)));
  EXPECT_EQ(screen.height(), int(std::lround(1030 * s)));
  EXPECT_TRUE(find(screen, screen.bounds(), [](uint32_t p) {
                return p == backends::headless::HeadlessWindow::kUnpainted;
              }).empty());
  for (const auto& [x, y] : {std::pair{0, 0}, {100, 900}, {1919, 1029}, {1880, 8}, {960, 300}}) {
    EXPECT_EQ(screen.pixel(int(x * s), int(y * s)), kDimmed) << x << "," << y;
  }
#if TESSARIL_SAVE_FRAMES
  testing_support::saveFrame(screen, "overlay_at_" + std::to_string(int(s * 100)));
#endif
}

TEST_P(Overlay, ButtonSitsEightUnitsFromTheTopAndRightEdges) {
  const Bitmap& screen = showFor(0.1);
  const PixelRect button = device(1881, 8, 31, 22);
  const Box face =
      find(screen, device(1860, 0, 60, 40), [](uint32_t p) { return alphaOf(p) == 255; });
  EXPECT_EQ(face.x0, button.x);
  EXPECT_EQ(face.y0, button.y);
  EXPECT_EQ(face.x1, button.right() - 1);
  EXPECT_EQ(face.y1, button.bottom() - 1);
  const Box glyph = find(screen, button, [](uint32_t p) { return redOf(p) < 100; });
  ASSERT_FALSE(glyph.empty());  // the dark "X"
  EXPECT_NEAR((glyph.x0 + glyph.x1) / 2.0, button.x + button.width / 2.0, 1.5);
  EXPECT_NEAR((glyph.y0 + glyph.y1) / 2.0, button.y + button.height / 2.0, 1.5);
}

TEST_P(Overlay, ButtonShowsHoverAndPressedStates) {
  const double s = GetParam();
  const double x = 1896 * s, y = 19 * s;          // the button's centre
  const PixelRect face = device(1883, 10, 4, 4);  // inside the border, clear of the "X"
  std::vector<uint32_t> looks;
  auto window = [&]() -> backends::headless::HeadlessWindow& { return *fx.backend().window(); };
  auto look = [&] { looks.push_back(window().screen().pixel(face.x, face.y)); };
  const double t = fx.backend().now();
  fx.backend().at(t + 0.1, look);
  fx.backend().at(t + 0.2, [&] { window().listener().onMouseMove(x, y); });
  fx.backend().at(t + 0.3, look);
  fx.backend().at(t + 0.4, [&] { window().listener().onMouseDown(x, y); });
  fx.backend().at(t + 0.5, look);
  fx.backend().at(t + 0.6, [&] { window().listener().onMouseLeave(); });
  fx.backend().at(t + 0.7, look);
  showFor(0.8);
  ASSERT_EQ(looks.size(), 4u);
  EXPECT_EQ(looks[0], 0xFFE1E1E1u);  // normal
  EXPECT_EQ(looks[1], 0xFFE5F1FBu);  // mouse over it
  EXPECT_EQ(looks[2], 0xFFCCE4F7u);  // held down
  EXPECT_EQ(looks[3], 0xFFCCE4F7u);  // still held, though the mouse left
}

// The keyboard's focus shows as a doubled accent border with a dotted line
// inside it; the face keeps its colour.
TEST_P(Overlay, ButtonShowsTheKeyboardFocus) {
  const double s = GetParam();
  const int border = std::max(1, int(std::lround(s)));
  const PixelRect button = device(1881, 8, 31, 22);
  auto window = [&]() -> backends::headless::HeadlessWindow& { return *fx.backend().window(); };
  Bitmap before;
  const double t = fx.backend().now();
  fx.backend().at(t + 0.1, [&] { before = window().screen(); });
  fx.backend().at(t + 0.2, [&] { fx.backend().key(Key::Tab); });
  const Bitmap& after = showFor(0.3);

  EXPECT_EQ(before.pixel(button.x, button.y), 0xFFADADADu);
  EXPECT_EQ(before.pixel(button.x + border, button.y + border), 0xFFE1E1E1u);
  for (int d : {0, border, 2 * border - 1}) {
    EXPECT_EQ(after.pixel(button.x + d, button.y + d), 0xFF0078D7u) << d;
    EXPECT_EQ(after.pixel(button.right() - 1 - d, button.bottom() - 1 - d), 0xFF0078D7u) << d;
  }
  const int dots = 3 * border;
  EXPECT_EQ(after.pixel(button.x + dots, button.y + dots), 0xFF000000u);
  EXPECT_EQ(after.pixel(button.x + dots + border, button.y + dots), 0xFFE1E1E1u);
  EXPECT_EQ(after.pixel(button.x + 2 * border, button.y + 2 * border), 0xFFE1E1E1u);
#if TESSARIL_SAVE_FRAMES
  testing_support::saveFrame(after, "focused_button_at_" + std::to_string(int(s * 100)));
#endif
}

TEST_P(Overlay, CaptionIsWhiteAndLeftAlignedInItsBox) {
  const Bitmap& screen = showFor(0.1);
  const PixelRect box = device(908.5f, 622.5f, 120, 17);
  const Box text = find(screen, device(880, 600, 200, 60), isWhiteText);
  ASSERT_FALSE(text.empty());
  EXPECT_GE(text.x0, box.x);
  EXPECT_LE(text.x0, box.x + int(2 * GetParam()));  // leading: starts at the box's left
  EXPECT_LT(text.x1, box.right());
  EXPECT_GE(text.y0, box.y);
  EXPECT_LT(text.y1, box.bottom());
  // Vertically centred: the caps sit about as far from the top as from the bottom.
  EXPECT_NEAR(text.y0 - box.y, box.bottom() - 1 - text.y1, 4 * GetParam());
}

TEST_P(Overlay, LogoIsCentredAndFadesIn) {
  const PixelRect logo = device(860, 415, 200, 200);
  const auto ink = [](uint32_t p) { return p != kDimmed; };
  Bitmap early;
  const double shown = fx.backend().now();
  fx.backend().at(shown + 0.5, [&] { early = fx.backend().window()->screen(); });
  const Bitmap& later = showFor(1.5);

  const Box box = find(early, logo, ink);
  ASSERT_FALSE(box.empty());
  EXPECT_NEAR((box.x0 + box.x1) / 2.0, logo.x + logo.width / 2.0, 1.5);
  EXPECT_NEAR((box.y0 + box.y1) / 2.0, logo.y + logo.height / 2.0, 1.5);
  // Nothing of the logo outside its box.
  EXPECT_TRUE(find(early, device(840, 395, 240, 20), ink).empty());

  const int cx = (box.x0 + box.x1) / 2, cy = box.y0 + int(4 * GetParam());  // in the top bar
  const uint32_t at05 = early.pixel(cx, cy), at15 = later.pixel(cx, cy);
  EXPECT_GT(redOf(at15), redOf(at05));
  // An opaque logo pixel at opacity 0.25 over the dimming layer.
  EXPECT_NEAR(alphaOf(at05), 0.25 * 255 + 0.75 * 179, 2.5) << std::hex << at05;
}

TEST_P(Overlay, TicksRepaintOnlyTheLogo) {
  showFor(0.5);
  const auto& presents = fx.backend().window()->presents();
  ASSERT_GT(presents.size(), 10u);
  EXPECT_EQ(presents.front(), fx.backend().window()->screen().bounds());
  const PixelRect logo = coveringPixels({860, 415, 1060, 615}, GetParam());
  for (size_t i = 1; i < presents.size(); ++i) {
    EXPECT_EQ(intersect(presents[i], logo), presents[i]) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Scales, Overlay, testing::Values(1.0, 1.5));

// The logo is fully opaque from the start here: the first frame still goes
// out without it, and the next one, painted at once, has it.
TEST(OverlayBeforeShow, IsOpaqueWithTheLogoFullyDrawnFromTheSecondFrame) {
  testing_support::HeadlessFixture fx;
  TFrmLoading form(nullptr);
  form.OnShow = nullptr;  // the designed window, as constructed
  form.Attach(fx.backend());
  form.Show();
  const auto logoIn = [](const Bitmap& screen) {
    return find(screen, {380, 248, 200, 201}, [](uint32_t p) { return p != 0xFF4C4C4Cu; });
  };
  form.PaintDirty();
  const Bitmap& screen = fx.backend().window()->screen();
  EXPECT_EQ(screen.width(), 960);
  EXPECT_EQ(screen.pixel(5, 5), 0xFF4C4C4Cu);  // white under black at 70 %
  EXPECT_TRUE(logoIn(screen).empty());
  EXPECT_TRUE(form.NeedsPaint());
  form.PaintDirty();
  const Box logo = logoIn(screen);
  EXPECT_FALSE(logo.empty());
#if TESSARIL_SAVE_FRAMES
  testing_support::saveFrame(screen, "overlay_constructed");
#endif
}

// A picture visible in the window's first frame: the run loop shows that
// frame, then paints the picture without waiting for an event or a tick.
TEST(FirstFrame, APictureVisibleAtOnceIsDecodedForTheFrameAfter) {
  testing_support::HeadlessFixture fx;
  backends::headless::HeadlessBackend& backend = fx.backend();
  Application->CreateForm(FrmLoading);
  struct Frame {
    double time;
    bool picture;
  };
  std::vector<Frame> frames;
  backend.onWindowCreated = [&](backends::headless::HeadlessWindow& window) {
    FrmLoading->FloatAnimation1->SetStartValue(1);  // the fade starts opaque
    window.onPresent = [&](const DisplayList& list) {
      const bool picture = std::any_of(list.ops.begin(), list.ops.end(), [](const DrawOp& op) {
        return std::holds_alternative<BitmapOp>(op);
      });
      frames.push_back({backend.now(), picture});
    };
  };
  backend.at(backend.now() + 0.001, [] { Application->Terminate(); });
  Application->Run();
  ASSERT_GE(frames.size(), 2u);
  EXPECT_FALSE(frames[0].picture);
  EXPECT_TRUE(frames[1].picture);
  EXPECT_EQ(frames[1].time, frames[0].time);
}

}  // namespace
