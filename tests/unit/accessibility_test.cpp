// The overlay's accessible tree as screen readers get it: the application,
// its frame with the caption as description, the button, logo and caption
// (the dimming layer and the layout left out), bounds on the desktop in
// physical pixels, the states, the button's "click" and focus events.
#include <gtest/gtest.h>

#include <cmath>

#include "framework/accessibility/control_tree.h"
#include "framework/core/application.h"
#include "tests/support/headless_fixture.h"
#include "ui/ULoading.h"

using namespace gui;
using platform::AccessibleNode;
using platform::AccessibleRole;

namespace {

struct FocusEvents : platform::AccessibleEvents {
  void focusChanged(platform::AccessibleNode& node, bool focused) override {
    heard.emplace_back(&node, focused);
  }
  std::vector<std::pair<platform::AccessibleNode*, bool>> heard;
};

class Accessible : public testing::TestWithParam<double> {
 protected:
  Accessible()
      : fx(int(std::lround(1920 * GetParam())), int(std::lround(1080 * GetParam())), GetParam()),
        tree("Tessaril") {
    tree.setEvents(&events);
    Application->CreateForm(FrmLoading);
  }
  // Runs `check` from inside the event loop, once the overlay is shown.
  void whileShown(std::function<void()> check) {
    fx.backend().at(fx.backend().now() + 0.1, [check] {
      check();
      Application->Terminate();
    });
    Application->Run();
  }
  platform::AccessibleNode& frame() { return *tree.root().children().at(0); }
  platform::AccessibleNode& child(size_t i) { return *frame().children().at(i); }
  PixelRect device(float x, float y, float w, float h) const {
    return toPixels({x, y, x + w, y + h}, GetParam());
  }

  testing_support::HeadlessFixture fx;
  accessibility::ControlTree tree;
  FocusEvents events;
};

TEST_P(Accessible, TreeHoldsTheFrameWithButtonLogoAndCaption) {
  whileShown([&] {
    platform::AccessibleNode& root = tree.root();
    EXPECT_EQ(root.role(), platform::AccessibleRole::Application);
    EXPECT_EQ(root.name(), "Tessaril");
    EXPECT_EQ(root.parent(), nullptr);
    ASSERT_EQ(root.children().size(), 1u);
    EXPECT_EQ(frame().role(), platform::AccessibleRole::Frame);
    EXPECT_EQ(frame().name(), "FrmLoading");
    EXPECT_EQ(frame().description(), "AGUARDE .....");
    EXPECT_EQ(frame().parent(), &root);
    const std::vector<std::pair<platform::AccessibleRole, std::string>> expected{
        {platform::AccessibleRole::PushButton, "X"},
        {platform::AccessibleRole::Image, ""},
        {platform::AccessibleRole::Label, "AGUARDE ....."}};
    ASSERT_EQ(frame().children().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(child(i).role(), expected[i].first) << i;
      EXPECT_EQ(child(i).name(), expected[i].second) << i;
      EXPECT_EQ(child(i).parent(), &frame()) << i;
      EXPECT_TRUE(child(i).children().empty()) << i;
    }
    EXPECT_EQ(tree.nodeOf(FrmLoading->btnfechar), &child(0));  // the same node every time
  });
}

TEST_P(Accessible, BoundsAreOnTheDesktopInPhysicalPixelsAfterShowing) {
  whileShown([&] {
    EXPECT_EQ(frame().bounds(), device(0, 0, 1920, 1030));
    EXPECT_EQ(child(0).bounds(), device(1881, 8, 31, 22));
    EXPECT_EQ(child(1).bounds(), device(860, 415, 200, 200));
    EXPECT_EQ(child(2).bounds(), device(908.5f, 622.5f, 120, 17));
  });
}

TEST_P(Accessible, StatesFollowTheWindowAndTheFocus) {
  whileShown([&] {
    EXPECT_TRUE(frame().states().showing);
    EXPECT_TRUE(frame().states().busy);  // the logo's fade runs
    platform::AccessibleNode& button = child(0);
    EXPECT_TRUE(button.states().focusable);
    EXPECT_FALSE(button.states().focused);
    EXPECT_FALSE(child(2).states().focusable);
    fx.backend().key(Key::Tab);
    FrmLoading->DeliverInput();
    EXPECT_TRUE(button.states().focused);
    EXPECT_EQ(events.heard,
              (std::vector<std::pair<platform::AccessibleNode*, bool>>{{&button, true}}));
    FrmLoading->Hide();
    EXPECT_FALSE(frame().states().showing);
    EXPECT_FALSE(frame().states().busy);
    EXPECT_FALSE(button.states().showing);
  });
}

TEST_P(Accessible, FocusGoesOnlyToTheButton) {
  whileShown([&] {
    EXPECT_FALSE(child(2).focus());
    EXPECT_FALSE(frame().focus());
    EXPECT_TRUE(child(0).focus());
    EXPECT_EQ(FrmLoading->Focused(), nullptr);  // with the next input, not inside the call
    FrmLoading->DeliverInput();
    EXPECT_EQ(FrmLoading->Focused(), FrmLoading->btnfechar);
    EXPECT_EQ(events.heard.size(), 1u);
  });
}

TEST_P(Accessible, ClickOnTheButtonClosesTheOverlayAsAMouseClickDoes) {
  whileShown([&] {
    EXPECT_EQ(child(1).actions(), std::vector<std::string>{});
    EXPECT_FALSE(child(1).doAction(0));
    EXPECT_FALSE(child(2).doAction(0));
    platform::AccessibleNode& button = child(0);
    EXPECT_EQ(button.actions(), std::vector<std::string>{"click"});
    EXPECT_FALSE(button.doAction(1));
    EXPECT_FALSE(Application->Terminated());
    EXPECT_TRUE(button.doAction(0));
    EXPECT_FALSE(Application->Terminated());  // with the next input, not inside the call
    FrmLoading->DeliverInput();
    EXPECT_TRUE(Application->Terminated());
  });
}

INSTANTIATE_TEST_SUITE_P(Scales, Accessible, testing::Values(1.0, 1.5));

}  // namespace
