// A control is declared in one place: its class, its stored properties and
// its role for screen readers sit beside it, and the loader and the
// accessible tree take them from there. Its setters hold the loader's bounds
// and repaint what they change.
#include <gtest/gtest.h>

#include "framework/accessibility/control_tree.h"
#include "framework/composition/loader.h"
#include "framework/controls/label.h"
#include "framework/controls/shapes.h"
#include "framework/core/rtti.h"
#include "tests/support/headless_fixture.h"
#include "ui/ULoading.h"

using namespace gui;

namespace {

// A control as a program would add one, with nothing written anywhere else.
class TBadge : public TControl {
 public:
  using TControl::TControl;
  // Both the property handler and the setter read this one constant, so a level such as 10 falls
  // outside the same bounds whichever way it arrives.
  static constexpr Bounds kLevel{0, 9};
  float Level() const { return level_; }
  void SetLevel(float level) { level_ = CheckedIn(level, kLevel, "Level"); }

 private:
  float level_ = 0;
};

// A namespace-scope constant, so its constructor runs during static initialization and the class
// is known by the time a test loads a composition that names it. The typeid gives the base class
// whose properties, such as Size, a TBadge takes as well.
const rtti::Registration<TBadge> registration(
    "TBadge", typeid(TControl), [](rtti::ClassBuilder<TBadge>& c) {
      c.Creatable().Role(rtti::ControlRole::Image).Property("Level", [](TBadge& b, const Value& v) {
        // The stored value is read against kLevel and then goes through SetLevel, which checks it
        // again, so loading takes no path around the setter.
        b.SetLevel(v.AsFloatIn(TBadge::kLevel));
      });
    });

class TBadgeForm : public TForm {
 public:
  using TForm::TForm;
  // Stays null until LoadComposition finds an object of this name and fills it through the binding
  // in BadgeClass.
  TBadge* Badge1 = nullptr;
};

const FormClass& BadgeClass() {
  // Built on the first call and shared by all later ones. Only Badge1 is bound; the compositions
  // with R and L further down have no member here, and the error expected from them is still the
  // one about the value.
  static const FormClass cls{"TBadgeForm", "", {GUI_MEMBER(TBadgeForm, Badge1)}, {}};
  return cls;
}

TEST(ControlClass, ANewControlIsLoadedAndExposedFromItsOwnDeclaration) {
  testing_support::HeadlessFixture fx;
  TBadgeForm form(nullptr);
  LoadComposition(
      form, BadgeClass(),
      "TBadgeForm F {\n  TBadge Badge1 { Level: 3  Size: (10, 10)  Hint: \"level\" }\n}\n",
      "badge.form");
  // An ASSERT, not an EXPECT, because the lines below dereference the pointer.
  ASSERT_NE(form.Badge1, nullptr);
  EXPECT_EQ(form.Badge1->Level(), 3);
  EXPECT_EQ(form.Badge1->Width(), 10);  // the base's properties come with it
  accessibility::ControlTree tree("Tessaril");
  platform::AccessibleNode* node = tree.nodeOf(form.Badge1);
  ASSERT_NE(node, nullptr);
  // The role given at registration is read back here through the tree, with no accessibility code
  // written for TBadge.
  EXPECT_EQ(node->role(), platform::AccessibleRole::Image);
}

// The same value is refused where a composition stores it and where a
// program sets it.
struct BoundCase {
  const char* what;
  const char* composition;  // a TProbe form's body holding the value
  // Starts at the line and column of the value; the test puts the file name in front. In the
  // stroke case 1001 begins at column 36 of the second line, hence 2:36.
  const char* loaderMessage;
  std::function<void(TFrmLoading&)> set;
  // The loader's text without a position, since a program's call has no source line to point to.
  const char* setterMessage;
};

class OutOfBounds : public testing::TestWithParam<BoundCase> {};

// Each half must end in an Error. ADD_FAILURE records a missing one without leaving the test, so
// the setter is still tried when the load wrongly succeeds.
TEST_P(OutOfBounds, IsRefusedByTheLoaderAndByTheSetter) {
  const BoundCase& c = GetParam();
  testing_support::HeadlessFixture fx;
  TBadgeForm probe(nullptr);
  try {
    LoadComposition(probe, BadgeClass(), c.composition, "bounds.form");
    ADD_FAILURE() << "loaded";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), std::string("bounds.form:") + c.loaderMessage);
  }
  // The setter is called on a form that is neither attached nor shown, so the bound has to hold
  // without a window.
  TFrmLoading form(nullptr);
  try {
    c.set(form);
    ADD_FAILURE() << "set";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), c.setterMessage);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Properties, OutOfBounds,
    testing::Values(BoundCase{"stroke thickness",
                              "TBadgeForm F {\n  TRectangle R { Stroke.Thickness: 1001 }\n}\n",
                              "2:36: Stroke.Thickness: expected a number from 0 to 1000",
                              [](TFrmLoading& f) {
                                // The stroke is changed in a local copy and handed back whole, so
                                // the rectangle meets the value only in SetStroke. 1001 is one
                                // past the upper bound.
                                TStrokeBrush stroke = f.Rectangle1->Stroke();
                                stroke.Thickness = 1001;
                                f.Rectangle1->SetStroke(stroke);
                              },
                              "Stroke.Thickness: expected a number from 0 to 1000"},
                    BoundCase{"font size",
                              "TBadgeForm F {\n  TLabel L { TextSettings.Font.Size: 0.5 }\n}\n",
                              "2:38: TextSettings.Font.Size: expected a number from 1 to 1000",
                              [](TFrmLoading& f) {
                                TTextSettings settings = f.Label1->TextSettings();
                                // Half a unit under the lower bound of 1. The other settings are
                                // the label's own, which leaves the size as the one thing to
                                // refuse.
                                settings.Font.Size = 0.5f;
                                f.Label1->SetTextSettings(settings);
                              },
                              "TextSettings.Font.Size: expected a number from 1 to 1000"}),
    [](const testing::TestParamInfo<BoundCase>& info) {
      std::string name = info.param.what;
      // GoogleTest allows only letters, digits and underscores in a test name, so "font size"
      // becomes "font_size".
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
    });

// A change made through a setter reaches the screen at the next paint.
struct SetterCase {
  // Used unchanged as the test's name, so it must hold no spaces.
  const char* what;
  std::function<void(TFrmLoading&)> set;
  std::function<TControl&(TFrmLoading&)> control;  // where the change shows
};

class SetterRepaints : public testing::TestWithParam<SetterCase> {};

TEST_P(SetterRepaints, TheChangeIsOnScreenAfterThePaint) {
  const SetterCase& c = GetParam();
  testing_support::HeadlessFixture fx;
  TFrmLoading form(nullptr);
  // The handler is cleared and the animation stopped before Show, so that neither can alter pixels
  // between the two pictures and pass for the setter's effect.
  form.OnShow = nullptr;
  form.FloatAnimation1->Stop();
  form.Attach(fx.backend());
  form.Show();
  // The first paint uses up what showing the form left dirty. The second then has only what the
  // setter marked, and a setter that marks nothing leaves the picture as it was.
  form.PaintDirty();
  // Held by value, because the second paint draws on the window's screen; a reference could follow
  // that change and compare the picture with itself.
  const Bitmap before = fx.backend().window()->screen();
  c.set(form);
  form.PaintDirty();
  const Bitmap& after = fx.backend().window()->screen();
  // Taken after the setter has run, at scale 1.0, so one layout unit is one pixel. Only this area
  // is compared, and a change elsewhere does not count.
  const PixelRect area = toPixels(c.control(form).AbsoluteRect(), 1.0);
  int changed = 0;
  for (int y = area.y; y < area.bottom(); ++y) {
    // The comparison adds 1 for a differing pixel and 0 for an equal one; a single differing pixel
    // is enough to pass.
    for (int x = area.x; x < area.right(); ++x) changed += before.pixel(x, y) != after.pixel(x, y);
  }
  EXPECT_GT(changed, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Setters, SetterRepaints,
    testing::Values(
        SetterCase{"rectangle_fill",
                   [](TFrmLoading& f) {
                     f.Rectangle1->SetFill({TBrushKind::Solid, claWhite});
                   },
                   [](TFrmLoading& f) -> TControl& { return *f.Rectangle1; }},
        SetterCase{"rectangle_stroke",
                   [](TFrmLoading& f) {
                     f.Rectangle1->SetStroke({TBrushKind::Solid, claWhite, 4});
                   },
                   [](TFrmLoading& f) -> TControl& { return *f.Rectangle1; }},
        SetterCase{"label_text_settings",
                   [](TFrmLoading& f) {
                     TTextSettings settings = f.Label1->TextSettings();
                     settings.FontColor = claBlack;
                     f.Label1->SetTextSettings(settings);
                   },
                   [](TFrmLoading& f) -> TControl& { return *f.Label1; }},
        SetterCase{
            "label_styled_settings",
            [](TFrmLoading& f) {
              f.Label1->SetStyledSettings({TStyledSetting::Family, TStyledSetting::FontColor});
            },
            [](TFrmLoading& f) -> TControl& { return *f.Label1; }},
        SetterCase{"form_fill",
                   [](TFrmLoading& f) {
                     // Both calls come before the one repaint, so this case shows their joint
                     // effect and not which of them changed the pixels. It looks for the fill
                     // within Layout1's area.
                     f.SetTransparency(false);
                     f.SetFill({TBrushKind::Solid, claBlack});
                   },
                   [](TFrmLoading& f) -> TControl& { return *f.Layout1; }}),
    [](const testing::TestParamInfo<SetterCase>& info) { return std::string(info.param.what); });

}  // namespace
