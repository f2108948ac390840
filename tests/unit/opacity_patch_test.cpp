// A tick of the fade changes only the logo's opacity: the window then
// presents the list of its last repaint again with the picture's opacity
// patched, instead of recording the area again. Every frame must equal a
// fresh recording, and any other change must record again.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "framework/core/application.h"
#include "tests/support/headless_fixture.h"
#include "ui/ULoading.h"

using namespace gui;

namespace {

// Two overlays side by side: `patched` repaints as the program does, `fresh`
// records its whole window on every paint, so that its screen is what a
// recording shows.
class OpacityPatch : public testing::Test {
 protected:
  OpacityPatch() : patched(nullptr), fresh(nullptr) {
    for (TFrmLoading* form : {&patched, &fresh}) {
      form->OnShow = nullptr;
      form->FloatAnimation1->Stop();
      form->Attach(fx.backend());
      form->Show();
      windows.push_back(fx.backend().window());
      form->PaintDirty();  // the first frame, without the logo
      form->PaintDirty();  // the logo, decoded
    }
    windows[0]->onPresent = [this](const DisplayList& list) { presented = list.recording; };
  }

  // Changes both windows alike and paints them; what they show must agree.
  void paint(const std::function<void(TFrmLoading&)>& change) {
    for (TFrmLoading* form : {&patched, &fresh}) change(*form);
    patched.PaintDirty();
    fresh.InvalidateRect({0, 0, float(fresh.Width()), float(fresh.Height())});
    fresh.PaintDirty();
    const Bitmap& a = windows[0]->screen();
    const Bitmap& b = windows[1]->screen();
    ASSERT_EQ(a.width(), b.width());
    ASSERT_EQ(a.height(), b.height());
    EXPECT_TRUE(std::equal(a.data(), a.data() + size_t(a.width()) * a.height(), b.data()));
  }
  // One tick of the fade; true when it patched the last repaint's list.
  bool tick(float opacity) {
    const uint64_t before = presented;
    paint([=](TFrmLoading& f) { f.imglogosolucao->SetOpacity(opacity); });
    return presented == before;
  }

  testing_support::HeadlessFixture fx;
  TFrmLoading patched, fresh;
  std::vector<backends::headless::HeadlessWindow*> windows;
  uint64_t presented = 0;  // the recording the patched window presented last
};

TEST_F(OpacityPatch, TicksPatchTheLogosOpacityAndShowWhatARecordingShows) {
  // The first tick records the logo's area alone (the kept list covers the
  // whole window); the ticks after it patch that list.
  EXPECT_FALSE(tick(0.1f));
  for (float opacity : {0.25f, 0.5f, 0.75f, 1.0f, 0.3f}) EXPECT_TRUE(tick(opacity)) << opacity;
  const auto& presents = windows[0]->presents();
  EXPECT_EQ(presents.back(), presents[presents.size() - 2]);  // the same area each tick
}

// Anything else that changes along with the opacity is recorded again, and
// a tick after that patches the new recording.
struct Between {
  const char* what;
  std::function<void(TFrmLoading&, platform::WindowListener&)> change;
};

void PrintTo(const Between& between, std::ostream* out) {
  *out << between.what;
}

class OpacityPatchFallsBack : public OpacityPatch, public testing::WithParamInterface<Between> {};

TEST_P(OpacityPatchFallsBack, WhenAnythingElseChanges) {
  EXPECT_FALSE(tick(0.2f));
  EXPECT_TRUE(tick(0.4f));
  const uint64_t before = presented;
  paint([this](TFrmLoading& f) {
    f.imglogosolucao->SetOpacity(0.6f);
    GetParam().change(f, windows[&f == &patched ? 0 : 1]->listener());
  });
  EXPECT_NE(presented, before);
  tick(0.8f);  // records again where the last repaint covered more than the logo
  EXPECT_TRUE(tick(0.9f));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, OpacityPatchFallsBack,
    testing::Values(Between{"logo_moved",
                            [](TFrmLoading& f, auto&) {
                              f.imglogosolucao->SetPosition({10, 20});
                            }},
                    Between{"logo_at_no_opacity",
                            [](TFrmLoading& f, auto&) { f.imglogosolucao->SetOpacity(0); }},
                    Between{"parent_opacity",
                            [](TFrmLoading& f, auto&) { f.Layout1->SetOpacity(0.5f); }},
                    Between{"dim_colour",
                            [](TFrmLoading& f, auto&) {
                              f.Rectangle1->SetFill({TBrushKind::Solid, 0x80FF0000});
                            }},
                    Between{"window_exposed",
                            [](TFrmLoading& f, platform::WindowListener& window) {
                              window.onExpose({0, 0, f.Width(), f.Height()});
                              f.DeliverInput();
                            }}),
    [](const testing::TestParamInfo<Between>& info) { return std::string(info.param.what); });

}  // namespace
