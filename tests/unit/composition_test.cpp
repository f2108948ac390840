// The stored composition reaches the live components intact, and a broken one
// is refused with the place of the fault.
#include <gtest/gtest.h>

#include "framework/composition/error.h"
#include "framework/composition/loader.h"
#include "tests/support/headless_fixture.h"
#include "ui/ULoading.h"

using namespace gui;

namespace {

// Checks the loader from both sides. The first tests build the real form and read its values, tree
// and order back through the live components. The later ones load short texts into a probe form
// with one member and one handler; the broken texts run as a table of cases, each of which must
// throw a CompositionError whose whole message matches. Every test sets up a headless fixture
// before its form, so the form is destroyed first.
TEST(Composition, EveryStoredValueReachesTheComponents) {
  testing_support::HeadlessFixture fx;
  // The constructor alone has to bring in every value checked below; the test calls neither the
  // loader nor Show.
  TFrmLoading form(nullptr);

  EXPECT_EQ(form.Name(), "FrmLoading");
  EXPECT_EQ(form.Left(), 0);
  EXPECT_EQ(form.Top(), 0);
  EXPECT_EQ(form.ClientWidth(), 960);
  EXPECT_EQ(form.ClientHeight(), 697);
  EXPECT_EQ(form.BorderStyle(), TFmxFormBorderStyle::None);
  EXPECT_TRUE(form.BorderIcons().Empty());
  EXPECT_EQ(form.Caption(), "FrmLoading");
  EXPECT_EQ(form.Fill().Kind, TBrushKind::Solid);
  // A composition names its handlers, so this tells only that the name was bound to something, not
  // to which method.
  EXPECT_TRUE(form.OnShow);
  EXPECT_FALSE(form.Transparency());
  EXPECT_FALSE(form.Visible());

  TRectangle& rect = *form.Rectangle1;
  EXPECT_EQ(rect.Align(), TAlignLayout::Contents);
  EXPECT_EQ(rect.Fill().Color, claBlack);
  EXPECT_EQ(rect.Fill().Kind, TBrushKind::Solid);
  EXPECT_EQ(rect.Stroke().Kind, TBrushKind::None);
  // The comparison is exact, so the literal must be single precision too: 0.7 as a double is a
  // different number.
  EXPECT_EQ(rect.Opacity(), 0.7f);

  TButton& button = *form.btnfechar;
  EXPECT_EQ(button.Text(), "X");
  EXPECT_EQ(button.Size(), (TSizeF{31, 22}));
  // Anchored to the top and right, the button keeps its distance from the right edge when the
  // window is resized: in a window 1920 wide it lies at 1881, and 1920 - 1881 - 31 leaves 8.
  EXPECT_EQ(button.Anchors(), (TAnchors{TAnchorKind::akTop, TAnchorKind::akRight}));
  EXPECT_EQ(button.TabOrder(), 6);
  EXPECT_TRUE(button.OnClick);

  EXPECT_EQ(form.Layout1->Align(), TAlignLayout::Center);
  EXPECT_EQ(form.Layout1->Size(), (TSizeF{353, 297}));
  EXPECT_EQ(form.Layout1->TabOrder(), 7);
  EXPECT_FALSE(form.Layout1->HitTest());

  TImage& logo = *form.imglogosolucao;
  EXPECT_EQ(logo.Align(), TAlignLayout::Center);
  EXPECT_EQ(logo.Size(), (TSizeF{200, 200}));
  EXPECT_EQ(logo.WrapMode(), TImageWrapMode::Fit);
  EXPECT_EQ(logo.Opacity(), 1.0f);
  // An assertion that ends the test, because the lines after it index the first entry.
  ASSERT_EQ(logo.MultiResBitmap().size(), 1u);
  EXPECT_EQ(logo.MultiResBitmap()[0].Scale, 1.0f);
  EXPECT_EQ(logo.MultiResBitmap()[0].Width, 2999);
  EXPECT_EQ(logo.MultiResBitmap()[0].Height, 3000);

  TFloatAnimation& fade = *form.FloatAnimation1;
  EXPECT_EQ(fade.PropertyName(), "Opacity");
  EXPECT_EQ(fade.StartValue(), 0.0f);
  EXPECT_EQ(fade.StopValue(), 1.0f);
  EXPECT_EQ(fade.Duration(), 2.0f);
  EXPECT_TRUE(fade.Loop());
  // Loading must not start the fade: starting sets the start value at once, which would make the
  // logo's opacity 0 instead of the 1 expected above.
  EXPECT_FALSE(fade.Enabled());
  EXPECT_FALSE(fade.Running());
  EXPECT_EQ(fade.Delay(), 0.0f);
  EXPECT_FALSE(fade.AutoReverse());
  EXPECT_FALSE(fade.Inverse());
  EXPECT_FALSE(fade.StartFromCurrent());

  TLabel& label = *form.Label1;
  EXPECT_EQ(label.Text(), "AGUARDE .....");
  // Relative to Layout1, not to the window. With the 353 x 297 layout centred in a 1920 x 1030
  // client area, its corner is at (783.5, 366.5), which puts the caption at (908.5, 622.5).
  EXPECT_EQ(label.Position(), (TPointF{125, 256}));
  EXPECT_EQ(label.Size(), (TSizeF{120, 17}));
  const TTextSettings text = label.ResolvedSettings();
  EXPECT_EQ(text.Font.Size, 14);
  EXPECT_EQ(text.Font.StyleExt.Weight, 700);
  EXPECT_FALSE(text.Font.StyleExt.Italic);
  EXPECT_EQ(text.FontColor, claWhite);
  EXPECT_EQ(text.Font.Family, "");  // the platform's default user-interface font
  EXPECT_EQ(text.HorzAlign, TTextAlign::Leading);
  EXPECT_EQ(text.VertAlign, TTextAlign::Center);
  EXPECT_TRUE(text.WordWrap);
  EXPECT_EQ(label.StyledSettings(), (TStyledSettings{TStyledSetting::Family}));
  EXPECT_EQ(label.TabOrder(), 1);
  EXPECT_FALSE(label.HitTest());
}

TEST(Composition, TreeAndStackingOrderFollowTheFile) {
  testing_support::HeadlessFixture fx;
  TFrmLoading form(nullptr);
  // The order matters as much as the content: the dimming rectangle comes first so that it lies
  // beneath the button and the layout.
  const std::vector<TFmxObject*> top{form.Rectangle1, form.btnfechar, form.Layout1};
  EXPECT_EQ(form.Children(), top);
  const std::vector<TFmxObject*> inLayout{form.imglogosolucao, form.Label1};
  EXPECT_EQ(form.Layout1->Children(), inLayout);
  // The parent is also the animation's target, so under another control the fade would change that
  // control's opacity.
  EXPECT_EQ(form.FloatAnimation1->Parent(), form.imglogosolucao);
  // Three controls directly on the form, two in the layout and the animation under the logo:
  // nested components count as well.
  EXPECT_EQ(form.ComponentCount(), 6u);
  EXPECT_EQ(form.btnfechar->Owner(), &form);
}

// A small form class to load broken compositions into.
class TProbeForm : public TForm {
 public:
  using TForm::TForm;
  // Filled in by the loader. A text that leaves this member out is refused, so a valid one for
  // this form has to declare a Button1.
  TButton* Button1 = nullptr;
  // Does nothing when called; it gives the handler table one valid name, against which the
  // misspelt one in the cases is refused.
  void Clicked(TObject*) {}
};

const FormClass& ProbeClass() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. The loader finds members and handlers by the names listed here.
  static const FormClass cls{
      "TProbeForm", "", {GUI_MEMBER(TProbeForm, Button1)}, {GUI_HANDLER(TProbeForm, Clicked)}};
  return cls;
}

// What a reader is told a control is; nothing unless the file says.
TEST(Composition, AHintReachesItsControl) {
  testing_support::HeadlessFixture fx;
  TProbeForm form(nullptr);
  LoadComposition(form, ProbeClass(), "TProbeForm F {\n  TButton Button1 { Hint: \"Close\" }\n}",
                  "probe.form");
  EXPECT_EQ(form.Button1->Hint(), "Close");
  // The temporary form lives until the whole comparison is done, so its logo can still be read
  // here.
  EXPECT_EQ(TFrmLoading(nullptr).imglogosolucao->Hint(), "");
}

std::string deeplyNested() {
  std::string s = "TProbeForm F {\n  TButton Button1 {}\n  Caption: ";
  for (int i = 0; i < 40; ++i) s += "[";
  for (int i = 0; i < 40; ++i) s += "]";
  return s + "\n}\n";
}

struct BrokenCase {
  // Also becomes the test's name, so it must stay unique among the cases even after its
  // punctuation is replaced.
  const char* what;
  // Owns its text, since one case builds its source at run time.
  std::string source;
  const char* message;  // expected what(), from the line and column on
};

class BrokenComposition : public testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenComposition, FailsWithItsPlace) {
  testing_support::HeadlessFixture fx;
  // A fresh form for each case, so nothing from a load that broke off halfway reaches the next.
  TProbeForm form(nullptr);
  try {
    LoadComposition(form, ProbeClass(), GetParam().source, "probe.form");
    // Reached only if the load returns normally; an exception of another type is not caught here
    // and fails the test as well.
    FAIL() << "loaded without an error";
  } catch (const composition::CompositionError& e) {
    EXPECT_EQ(std::string(e.what()), std::string("probe.form:") + GetParam().message);
  }
}

// Places are line:column, both counted from 1, so editing a source text moves the expected
// numbers: in "  TButton Button1 { OnClick: Clikced }" the handler's name starts at column 30.
// Apart from the case for a missing member, a text may omit Button1 when its own fault is reported
// before that check, as the image cases do. Assets are looked up by their full path, which is why
// "cut.png" alone is not found while the same file under its directory is found and then fails to
// decode.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenComposition,
    testing::Values(
        BrokenCase{"unknown class", "TProbeForm F {\n  TButon Button1 {}\n}",
                   "2:3: unknown class 'TButon'"},
        BrokenCase{"unknown property",
                   "TProbeForm F {\n  TButton Button1 {\n    Txt: \"X\"\n  }\n}",
                   "3:5: unknown property 'Txt' of TButton"},
        BrokenCase{"unknown member",
                   "TProbeForm F {\n  TButton Button1 {}\n  TButton Button2 {}\n}",
                   "3:3: TProbeForm has no member 'Button2'"},
        BrokenCase{"member of another class", "TProbeForm F {\n  TLabel Button1 {}\n}",
                   "2:3: member 'Button1' of TProbeForm is a TButton, not a TLabel"},
        BrokenCase{"missing member", "TProbeForm F {\n}", "1:1: no component for member 'Button1'"},
        BrokenCase{"unknown handler", "TProbeForm F {\n  TButton Button1 { OnClick: Clikced }\n}",
                   "2:30: TProbeForm has no handler 'Clikced'"},
        BrokenCase{"wrong value type", "TProbeForm F {\n  TButton Button1 { Text: 12 }\n}",
                   "2:27: Text: expected a string, got a number"},
        BrokenCase{"wrong value in a tuple",
                   "TProbeForm F {\n  TButton Button1 { Size: (1, \"2\") }\n}",
                   "2:31: Size: expected a number, got a string"},
        BrokenCase{"unknown enumeration value",
                   "TProbeForm F {\n  BorderStyle: Nothing\n  TButton Button1 {}\n}",
                   "2:16: BorderStyle: unknown value 'Nothing'"},
        BrokenCase{"unknown asset",
                   "TProbeForm F {\n  TButton Button1 {}\n  TImage I { MultiResBitmap: [{ Scale: 1 "
                   "Width: 1 Height: 1 PNG: asset(\"none.png\") }] }\n}",
                   "3:66: no embedded file 'none.png'"},
        BrokenCase{"image cut short",
                   "TProbeForm F {\n  TImage I { MultiResBitmap: [{ Scale: 1 Width: 64 Height: 64 "
                   "PNG: asset(\"tests/unit/fixtures/cut.png\") }] }\n}",
                   "2:68: MultiResBitmap: PNG: truncated data"},
        BrokenCase{"asset by its file name alone",
                   "TProbeForm F {\n  TImage I { MultiResBitmap: [{ Scale: 1 Width: 64 Height: 64 "
                   "PNG: asset(\"cut.png\") }] }\n}",
                   "2:68: no embedded file 'cut.png'"},
        BrokenCase{
            "another file of the logo's name",
            "TProbeForm F {\n  TImage I { MultiResBitmap: [{ Scale: 1 Width: 2999 Height: 3000 "
            "PNG: asset(\"tests/unit/fixtures/logo.png\") }] }\n}",
            "2:72: MultiResBitmap: PNG: truncated data"},
        BrokenCase{
            "image of another size",
            "TProbeForm F {\n  TImage I { MultiResBitmap: [{ Scale: 1 Width: 2999 Height: 2999 "
            "PNG: asset(\"assets/logo.png\") }] }\n}",
            "2:72: MultiResBitmap: the image is 2999 x 3000, not 2999 x 2999"},
        BrokenCase{"size beyond any window",
                   "TProbeForm F {\n  TButton Button1 { Size: (0, 5e9) }\n}",
                   "2:31: Size: expected a number from 0 to 100000"},
        BrokenCase{"window side beyond the limit", "TProbeForm F {\n  Width: 100000\n}",
                   "2:10: Width: expected a whole number from 0 to 16384"},
        BrokenCase{
            "bitmap scale of zero",
            "TProbeForm F {\n  TImage I { MultiResBitmap: [{ Scale: 0 Width: 2999 Height: 3000 "
            "PNG: asset(\"assets/logo.png\") }] }\n}",
            "2:40: MultiResBitmap: expected a number from 0.01 to 100"},
        BrokenCase{"animation of a property the parent lacks",
                   "TProbeForm F {\n  TButton Button1 {\n    TFloatAnimation A { PropertyName: "
                   "\"Width\" }\n  }\n}",
                   "3:39: PropertyName: no floating-point property 'Width' to animate on TButton"},
        BrokenCase{"number out of range", "TProbeForm F {\n  TButton Button1 { Opacity: 1e999 }\n}",
                   "2:30: bad number '1e999'"},
        BrokenCase{"syntax: missing colon", "TProbeForm F {\n  Caption \"x\"\n}",
                   "2:11: expected ':'"},
        BrokenCase{"syntax: stray character", "TProbeForm F {\n  Caption: @\n}",
                   "2:12: unexpected character '@'"},
        BrokenCase{"unterminated string", "TProbeForm F {\n  Caption: \"open\n}",
                   "2:12: unterminated string"},
        BrokenCase{"unterminated object", "TProbeForm F {\n  TButton Button1 {\n",
                   "2:3: object 'Button1' is not closed"},
        BrokenCase{"wrong root class", "TForm F {\n}", "1:1: expected a TProbeForm, found 'TForm'"},
        BrokenCase{"trailing text", "TProbeForm F {\n  TButton Button1 {}\n}\nx",
                   "4:1: expected the end of the file"},
        BrokenCase{"deep nesting", deeplyNested(), "3:43: nested too deeply"},
        BrokenCase{"invalid UTF-8", "TProbeForm F {\n  Caption: \"\xC3\x28\"\n}",
                   "2:13: invalid UTF-8"},
        BrokenCase{"duplicate name",
                   "TProbeForm F {\n  TButton Button1 {}\n  TButton Button1 {}\n}",
                   "3:3: duplicate component 'Button1'"}),
    [](const testing::TestParamInfo<BrokenCase>& info) {
      std::string name;
      // Test names may hold only letters, digits and underscores, so each other character becomes
      // one underscore: "syntax: missing colon" gives syntax__missing_colon, with two for the
      // colon and the space.
      for (const char c : std::string(info.param.what)) name += std::isalnum(c) ? c : '_';
      return name;
    });

}  // namespace
