// The overlay's accessible tree as screen readers get it: the application,
// its window (a busy modal dialog with the caption as description), the
// button and the caption (the dimming layer, the layout and the unnamed logo
// left out), bounds on the desktop in physical pixels, the caption's text
// and where each character is drawn, the states and the events that tell
// of their changes, the button's "click", and nodes that go with their
// controls.
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "framework/accessibility/control_tree.h"
#include "framework/controls/label.h"
#include "framework/core/application.h"
#include "tests/support/headless_fixture.h"
#include "ui/ULoading.h"

using namespace gui;
using platform::AccessibleNode;
using platform::AccessibleRole;
using platform::AccessibleState;

namespace {

using Heard = std::tuple<AccessibleNode*, AccessibleState, bool>;

struct Events : platform::AccessibleEvents {
  void stateChanged(AccessibleNode& node, AccessibleState state, bool on) override {
    heard.emplace_back(&node, state, on);
  }
  void nodeGone(AccessibleNode& node) override { gone.push_back(&node); }
  std::vector<Heard> heard;
  std::vector<AccessibleNode*> gone;
};

class Accessible : public testing::TestWithParam<double> {
 protected:
  Accessible()
      : fx(int(std::lround(1920 * GetParam())), int(std::lround(1080 * GetParam())), GetParam()),
        tree("Tessaril") {
    tree.setEvents(&events);
    Application->CreateForm(FrmLoading);
  }
  // Runs `check` from inside the event loop, once the overlay is shown and
  // has the input focus.
  void whileShown(std::function<void()> check) {
    fx.backend().at(fx.backend().now() + 0.1, [check] {
      check();
      Application->Terminate();
    });
    Application->Run();
  }
  AccessibleNode& frame() { return *tree.root().children().at(0); }
  AccessibleNode& child(size_t i) { return *frame().children().at(i); }
  PixelRect device(float x, float y, float w, float h) const {
    return toPixels({x, y, x + w, y + h}, GetParam());
  }

  testing_support::HeadlessFixture fx;
  accessibility::ControlTree tree;
  Events events;
};

TEST_P(Accessible, TreeHoldsTheDialogWithButtonAndCaption) {
  whileShown([&] {
    AccessibleNode& root = tree.root();
    EXPECT_EQ(root.role(), AccessibleRole::Application);
    EXPECT_EQ(root.name(), "Tessaril");
    EXPECT_EQ(root.parent(), nullptr);
    EXPECT_EQ(root.indexInParent(), -1);
    ASSERT_EQ(root.children().size(), 1u);
    EXPECT_EQ(frame().role(), AccessibleRole::Dialog);
    EXPECT_EQ(frame().name(), "FrmLoading");
    EXPECT_EQ(frame().description(), "AGUARDE .....");
    EXPECT_EQ(frame().parent(), &root);
    EXPECT_EQ(frame().window(), &frame());
    const std::vector<std::pair<AccessibleRole, std::string>> expected{
        {AccessibleRole::PushButton, "X"}, {AccessibleRole::Label, "AGUARDE ....."}};
    ASSERT_EQ(frame().children().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(child(i).role(), expected[i].first) << i;
      EXPECT_EQ(child(i).name(), expected[i].second) << i;
      EXPECT_EQ(child(i).parent(), &frame()) << i;
      EXPECT_EQ(child(i).indexInParent(), int(i)) << i;
      EXPECT_EQ(child(i).window(), &frame()) << i;
      EXPECT_TRUE(child(i).children().empty()) << i;
    }
    EXPECT_EQ(tree.nodeOf(FrmLoading->btnfechar), &child(0));  // the same node every time
    EXPECT_EQ(tree.nodeOf(FrmLoading->imglogosolucao), nullptr);
  });
}

TEST_P(Accessible, AnImageWithAHintIsReadByIt) {
  fx.backend().onWindowCreated = [](backends::headless::HeadlessWindow&) {
    FrmLoading->imglogosolucao->SetHint("Logo");
  };
  whileShown([&] {
    ASSERT_EQ(frame().children().size(), 3u);
    EXPECT_EQ(child(1).role(), AccessibleRole::Image);
    EXPECT_EQ(child(1).name(), "Logo");
    EXPECT_EQ(child(1).bounds(), device(860, 415, 200, 200));
    EXPECT_EQ(child(2).indexInParent(), 2);
  });
}

TEST_P(Accessible, BoundsAreOnTheDesktopInPhysicalPixelsAfterShowing) {
  whileShown([&] {
    EXPECT_EQ(frame().bounds(), device(0, 0, 1920, 1030));
    EXPECT_EQ(child(0).bounds(), device(1881, 8, 31, 22));
    EXPECT_EQ(child(1).bounds(), device(908.5f, 622.5f, 120, 17));
  });
}

// Each character's box lies in the label, one after the other on one line;
// past the end there is none. The button shows no text of its own to read.
TEST_P(Accessible, TheCaptionsTextAndWhereEachCharacterIs) {
  whileShown([&] {
    AccessibleNode& caption = child(1);
    EXPECT_EQ(caption.text(), U"AGUARDE .....");
    EXPECT_EQ(child(0).text(), U"");
    const PixelRect label = caption.bounds();
    PixelRect previous{};
    for (size_t i = 0; i < caption.text().size(); ++i) {
      const PixelRect r = caption.characterBounds(i);
      EXPECT_GT(r.width, 0) << i;
      EXPECT_GE(r.x, label.x - 1) << i;  // whole pixels around the glyphs' advances
      EXPECT_LE(r.right(), label.right() + 1) << i;
      EXPECT_GE(r.y, label.y - 1) << i;
      EXPECT_LE(r.bottom(), label.bottom() + 1) << i;
      if (i > 0) {
        EXPECT_GT(r.x, previous.x) << i;
        EXPECT_EQ(r.y, previous.y) << i;
      }
      previous = r;
    }
    EXPECT_EQ(caption.characterBounds(caption.text().size()), PixelRect{});
  });
}

TEST_P(Accessible, StatesAndTheirEventsFollowTheWindowAndTheFocus) {
  whileShown([&] {
    AccessibleNode& button = child(0);
    EXPECT_TRUE(frame().states().showing);
    EXPECT_TRUE(frame().states().active);
    EXPECT_TRUE(frame().states().modal);
    EXPECT_TRUE(frame().states().busy);  // the logo's fade runs
    EXPECT_TRUE(button.states().focusable);
    EXPECT_FALSE(button.states().focused);
    EXPECT_FALSE(child(1).states().focusable);
    // Shown, then the fade started by OnShow, then the input focus.
    EXPECT_EQ(events.heard, (std::vector<Heard>{{&frame(), AccessibleState::Showing, true},
                                                {&frame(), AccessibleState::Busy, true},
                                                {&frame(), AccessibleState::Active, true}}));
    events.heard.clear();

    fx.backend().key(Key::Tab);
    FrmLoading->DeliverInput();
    EXPECT_TRUE(button.states().focused);
    fx.backend().activate(false);
    FrmLoading->DeliverInput();
    EXPECT_FALSE(frame().states().active);
    FrmLoading->FloatAnimation1->Stop();
    FrmLoading->Hide();
    EXPECT_FALSE(frame().states().showing);
    EXPECT_FALSE(button.states().showing);
    EXPECT_EQ(events.heard, (std::vector<Heard>{{&button, AccessibleState::Focused, true},
                                                {&frame(), AccessibleState::Active, false},
                                                {&frame(), AccessibleState::Busy, false},
                                                {&frame(), AccessibleState::Showing, false}}));
  });
}

// A reader that starts listening after the window opened hears of it as if
// it opened then; a second tree hears the focus too, the form's own
// observers left alone.
TEST_P(Accessible, ANewListenerHearsOfTheOpenWindow) {
  whileShown([&] {
    Events late;
    tree.setEvents(&late);
    EXPECT_EQ(late.heard, (std::vector<Heard>{{&frame(), AccessibleState::Showing, true},
                                              {&frame(), AccessibleState::Active, true},
                                              {&frame(), AccessibleState::Busy, true}}));
    accessibility::ControlTree second("Other");
    Events secondEvents;
    second.setEvents(&secondEvents);
    secondEvents.heard.clear();
    fx.backend().key(Key::Tab);
    FrmLoading->DeliverInput();
    const Heard focused{second.nodeOf(FrmLoading->btnfechar), AccessibleState::Focused, true};
    EXPECT_EQ(secondEvents.heard, std::vector<Heard>{focused});
    EXPECT_EQ(late.heard.back(), Heard(&child(0), AccessibleState::Focused, true));
    tree.setEvents(&events);
  });
}

// A control made and destroyed while the program runs.
TEST_P(Accessible, ANodeGoesWithItsControl) {
  whileShown([&] {
    auto note = std::make_unique<TLabel>(nullptr);
    note->SetText("one moment");
    note->SetParent(FrmLoading->Layout1);
    ASSERT_EQ(frame().children().size(), 3u);
    AccessibleNode* node = frame().children().back();
    EXPECT_EQ(node->name(), "one moment");
    note.reset();
    EXPECT_EQ(events.gone, std::vector<AccessibleNode*>{node});
    EXPECT_EQ(frame().children().size(), 2u);
  });
}

TEST_P(Accessible, FocusGoesOnlyToTheButton) {
  whileShown([&] {
    EXPECT_FALSE(child(1).focus());
    EXPECT_FALSE(frame().focus());
    EXPECT_TRUE(child(0).focus());
    EXPECT_EQ(FrmLoading->Focused(), nullptr);  // with the next input, not inside the call
    FrmLoading->DeliverInput();
    EXPECT_EQ(FrmLoading->Focused(), FrmLoading->btnfechar);
    EXPECT_EQ(events.heard.back(), Heard(&child(0), AccessibleState::Focused, true));
  });
}

TEST_P(Accessible, ClickOnTheButtonClosesTheOverlayAsAMouseClickDoes) {
  whileShown([&] {
    EXPECT_EQ(child(1).actions(), std::vector<std::string>{});
    EXPECT_FALSE(child(1).doAction(0));
    AccessibleNode& button = child(0);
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
