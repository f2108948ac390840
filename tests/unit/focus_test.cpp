// Keyboard focus: Tab and Shift+Tab walk a window's buttons in tab order,
// Space and Enter click the focused one, and with nothing focused no key
// does anything.
#include <gtest/gtest.h>

#include <map>

#include "framework/composition/loader.h"
#include "framework/controls/button.h"
#include "framework/controls/label.h"
#include "framework/controls/layout.h"
#include "framework/core/application.h"
#include "framework/core/focus.h"
#include "framework/core/form.h"
#include "tests/support/headless_fixture.h"

using namespace gui;

namespace {

// Stops by TabOrder within each parent, the layout's children where the
// layout stands; a hidden button and a label are no stops, and a button
// without a TabOrder comes after those with one.
constexpr std::string_view kComposition = R"(TFocusForm F {
  TButton a { TabOrder: 2 }
  TLayout box {
    TabOrder: 1
    TButton b { TabOrder: 1 }
    TButton hidden { Visible: False TabOrder: 0 }
  }
  TButton c { }
  TLabel l { TabOrder: 0 }
}
)";

class TFocusForm : public TForm {
 public:
  explicit TFocusForm(TComponent* owner) : TForm(owner) {
    using F = TFocusForm;
    static const FormClass cls{"TFocusForm",
                               "",
                               {GUI_MEMBER(F, a), GUI_MEMBER(F, box), GUI_MEMBER(F, b),
                                GUI_MEMBER(F, hidden), GUI_MEMBER(F, c), GUI_MEMBER(F, l)},
                               {}};
    LoadComposition(*this, cls, kComposition, "focus.form");
  }

  TButton *a = nullptr, *b = nullptr, *c = nullptr, *hidden = nullptr;
  TLayout* box = nullptr;
  TLabel* l = nullptr;
};

class Focus : public testing::Test {
 protected:
  Focus() {
    form = &Application->Adopt(std::make_unique<TFocusForm>(Application));
    for (TButton* button : {form->a, form->b, form->c, form->hidden}) {
      button->OnClick = [this, button](TObject*) { ++clicks[button->Name()]; };
    }
    form->Attach(fx.backend());
    form->Show();
  }
  std::string focused() const { return form->Focused() ? form->Focused()->Name() : "none"; }
  void press(Key key, bool shift = false) {
    fx.backend().key(key, shift);
    form->DeliverInput();
  }

  testing_support::HeadlessFixture fx;
  TFocusForm* form = nullptr;
  std::map<std::string, int> clicks;
};

TEST_F(Focus, TabOrderIsByTabOrderWithinEachParent) {
  std::vector<std::string> names;
  for (TControl* stop : TabStops(form->Children())) names.push_back(stop->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"b", "a", "c"}));
}

TEST_F(Focus, TabAndShiftTabWalkTheStopsAndWrapAround) {
  struct Step {
    bool shift;
    const char* expected;
  };
  // Forwards from nothing, all the way round, then backwards round again.
  const Step steps[] = {{false, "b"}, {false, "a"}, {false, "c"}, {false, "b"},
                        {true, "c"},  {true, "a"},  {true, "b"},  {true, "c"}};
  EXPECT_EQ(focused(), "none");
  for (const Step& step : steps) {
    press(Key::Tab, step.shift);
    EXPECT_EQ(focused(), step.expected) << (step.shift ? "shift+tab" : "tab");
  }
}

TEST_F(Focus, ShiftTabFromNothingFocusesTheLastStop) {
  press(Key::Tab, true);
  EXPECT_EQ(focused(), "c");
}

TEST_F(Focus, WithNothingFocusedNoKeyDoesAnything) {
  for (Key key : {Key::Space, Key::Enter, Key::Escape, Key::Other}) press(key);
  EXPECT_TRUE(clicks.empty());
  EXPECT_EQ(focused(), "none");
}

TEST_F(Focus, SpaceAndEnterClickTheFocusedButtonOnly) {
  press(Key::Tab);  // b
  press(Key::Tab);  // a
  press(Key::Space);
  press(Key::Enter);
  press(Key::Escape);
  press(Key::Other);
  EXPECT_EQ(clicks, (std::map<std::string, int>{{"a", 2}}));
  EXPECT_EQ(focused(), "a");
}

// As in other toolkits: the bare key, and Shift+Enter; a key held with Ctrl,
// Alt or Super is some shortcut's, not a press.
TEST_F(Focus, OnlyTheBareKeyAndShiftEnterClick) {
  struct Case {
    const char* what;
    KeyStroke stroke;
    int clicks;
  };
  const Case cases[] = {
      {"space", {.key = Key::Space}, 1},
      {"enter", {.key = Key::Enter}, 1},
      {"shift+enter", {.key = Key::Enter, .shift = true}, 1},
      {"shift+space", {.key = Key::Space, .shift = true}, 0},
      {"ctrl+space", {.key = Key::Space, .ctrl = true}, 0},
      {"ctrl+enter", {.key = Key::Enter, .ctrl = true}, 0},
      {"alt+space", {.key = Key::Space, .alt = true}, 0},
      {"alt+enter", {.key = Key::Enter, .alt = true}, 0},
      {"super+space", {.key = Key::Space, .super = true}, 0},
      {"shift+super+enter", {.key = Key::Enter, .shift = true, .super = true}, 0},
  };
  press(Key::Tab);  // b
  for (const Case& c : cases) {
    clicks.clear();
    fx.backend().key(c.stroke);
    form->DeliverInput();
    EXPECT_EQ(clicks["b"], c.clicks) << c.what;
  }
}

TEST_F(Focus, TabFromAButtonHiddenSinceGoesToTheFirstStop) {
  press(Key::Tab);
  ASSERT_EQ(focused(), "b");
  form->b->SetVisible(false);
  press(Key::Tab);  // from a control that is no longer a stop: the first stop
  EXPECT_EQ(focused(), "a");
}

TEST_F(Focus, AButtonHiddenWhileFocusedTakesNoKeys) {
  press(Key::Tab);
  ASSERT_EQ(focused(), "b");
  form->b->SetVisible(false);
  press(Key::Space);
  press(Key::Enter);
  EXPECT_TRUE(clicks.empty());
  EXPECT_EQ(focused(), "none");
}

TEST_F(Focus, OnlyAStopOfThisWindowCanBeFocused) {
  form->SetFocused(form->l);
  EXPECT_EQ(focused(), "none");
  TFocusForm other(nullptr);
  form->SetFocused(other.a);
  EXPECT_EQ(focused(), "none");
}

}  // namespace
