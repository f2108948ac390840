// Alignment and anchors place the components for any window size.
#include <gtest/gtest.h>

#include "tests/support/headless_fixture.h"
#include "ui/ULoading.h"

using namespace gui;

namespace {

struct LayoutCase {
  int width, height;
  TPointF layout, logo, caption, button;
};

class OverlayLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(OverlayLayout, ComponentsSitWhereTheAlignmentsPutThem) {
  testing_support::HeadlessFixture fx;
  TFrmLoading form(nullptr);
  const LayoutCase& c = GetParam();
  form.SetBounds(0, 0, c.width, c.height);

  const auto topLeft = [](const TControl* control) {
    const TRectF r = control->AbsoluteRect();
    return TPointF{r.Left, r.Top};
  };
  EXPECT_EQ(form.Rectangle1->AbsoluteRect(), (TRectF{0, 0, float(c.width), float(c.height)}));
  EXPECT_EQ(topLeft(form.Layout1), c.layout);
  EXPECT_EQ(topLeft(form.imglogosolucao), c.logo);
  EXPECT_EQ(topLeft(form.Label1), c.caption);
  EXPECT_EQ(topLeft(form.btnfechar), c.button);
  EXPECT_EQ(form.btnfechar->Size(), (TSizeF{31, 22}));
  EXPECT_EQ(form.imglogosolucao->Position(), (TPointF{76.5f, 48.5f}));
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, OverlayLayout,
    testing::Values(LayoutCase{960, 697, {303.5f, 200}, {380, 248.5f}, {428.5f, 456}, {921, 8}},
                    LayoutCase{
                        1920, 1030, {783.5f, 366.5f}, {860, 415}, {908.5f, 622.5f}, {1881, 8}}));

TEST(OverlayLayout, LogoIsFittedUniformlyAndCentred) {
  testing_support::HeadlessFixture fx;
  TFrmLoading form(nullptr);
  const TRectF fitted = form.imglogosolucao->FittedRect({0, 0, 200, 200});
  EXPECT_NEAR(fitted.Width(), 199.933f, 0.001f);
  EXPECT_FLOAT_EQ(fitted.Height(), 200);
  EXPECT_NEAR(fitted.Left, 0.0333f, 0.001f);
  EXPECT_NEAR(fitted.Top, 0, 1e-4);
}

TEST(OverlayLayout, ButtonKeepsItsDistanceToTheRightEdgeThroughResizes) {
  testing_support::HeadlessFixture fx;
  TFrmLoading form(nullptr);
  for (int width : {1920, 500, 2560}) {
    form.SetWidth(width);
    EXPECT_EQ(form.btnfechar->Position().X, width - 39.0f) << width;
    EXPECT_EQ(form.btnfechar->Position().Y, 8.0f);
  }
}

}  // namespace
