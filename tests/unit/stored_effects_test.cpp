// Stored values that once loaded and did nothing: each now has its effect,
// or the loader refuses it at its place.
#include <gtest/gtest.h>

#include <string>

#include "framework/composition/error.h"
#include "framework/composition/loader.h"
#include "framework/controls/label.h"
#include "tests/support/headless_fixture.h"

using namespace gui;

namespace {

class TEffectsForm : public TForm {
 public:
  using TForm::TForm;
  TLabel* Label1 = nullptr;
};

const FormClass& EffectsClass() {
  static const FormClass cls{"TEffectsForm", "", {GUI_MEMBER(TEffectsForm, Label1)}, {}};
  return cls;
}

void load(TEffectsForm& form, const std::string& formValues, const std::string& labelValues) {
  LoadComposition(
      form, EffectsClass(),
      "TEffectsForm F {\n" + formValues + "\n  TLabel Label1 {\n" + labelValues + "\n  }\n}\n",
      "effects.form");
}

TEST(StoredEffects, AHelpButtonIsRefusedAtItsPlace) {
  testing_support::HeadlessFixture fx;
  TEffectsForm form(nullptr);
  try {
    load(form, "  BorderStyle: Single\n  BorderIcons: [biSystemMenu, biHelp]", "");
    FAIL() << "loaded";
  } catch (const composition::CompositionError& e) {
    EXPECT_EQ(std::string(e.what()),
              "effects.form:3:31: BorderIcons: biHelp is not supported: there is no context help "
              "to show");
  }
}

TEST(StoredEffects, AnchorsToNeitherOfTwoEdgesAreRefusedAtTheirPlace) {
  struct Refused {
    const char* anchors;
    const char* message;
  };
  for (const Refused& r : {
           Refused{"[akTop]",
                   "4:14: Anchors: anchored to neither akLeft nor akRight: not supported"},
           Refused{"[akLeft, akRight]",
                   "4:14: Anchors: anchored to neither akTop nor akBottom: not supported"},
           Refused{"[]", "4:14: Anchors: anchored to neither akLeft nor akRight: not supported"},
       }) {
    SCOPED_TRACE(r.anchors);
    testing_support::HeadlessFixture fx;
    TEffectsForm form(nullptr);
    try {
      load(form, "", std::string("    Anchors: ") + r.anchors);
      ADD_FAILURE() << "loaded";
    } catch (const composition::CompositionError& e) {
      EXPECT_EQ(std::string(e.what()), std::string("effects.form:") + r.message);
    }
  }
}

struct OtherCase {
  const char* styled;  // the stored StyledSettings, or none
  TTextAlign horz;
  TTextAlign vert;
  bool wrap;
};

// Alignment and wrapping are "Other": while the style supplies them, as it
// does for a label that stores no StyledSettings, the label's own are unused.
TEST(StoredEffects, StyledOtherSettingsComeFromTheStyle) {
  const std::string own =
      "    TextSettings.HorzAlign: Trailing\n    TextSettings.VertAlign: Leading\n"
      "    TextSettings.WordWrap: False";
  const OtherCase cases[] = {
      {"", TTextAlign::Leading, TTextAlign::Center, true},
      {"[Family, Other]", TTextAlign::Leading, TTextAlign::Center, true},
      {"[Family]", TTextAlign::Trailing, TTextAlign::Leading, false},
      {"[]", TTextAlign::Trailing, TTextAlign::Leading, false},
  };
  for (const OtherCase& c : cases) {
    SCOPED_TRACE(c.styled);
    testing_support::HeadlessFixture fx;
    TEffectsForm form(nullptr);
    const std::string styled = *c.styled ? "\n    StyledSettings: " + std::string(c.styled) : "";
    load(form, "", own + styled);
    const TTextSettings s = form.Label1->ResolvedSettings();
    EXPECT_EQ(s.HorzAlign, c.horz);
    EXPECT_EQ(s.VertAlign, c.vert);
    EXPECT_EQ(s.WordWrap, c.wrap);
  }
}

}  // namespace
