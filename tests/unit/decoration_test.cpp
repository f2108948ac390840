// What a composition's BorderStyle and BorderIcons ask of the platform: the
// frame and buttons the window gets, the client area it is given, and, for a
// framed window, the layout following a size the user drags it to.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "framework/composition/loader.h"
#include "framework/controls/button.h"
#include "tests/support/headless_fixture.h"

using namespace gui;

namespace {

class TFramedForm : public TForm {
 public:
  using TForm::TForm;
  TButton* Button1 = nullptr;
};

const FormClass& FramedClass() {
  // Built once, on the first call, and shared by the tests; the binding is what lets
  // LoadComposition fill Button1.
  static const FormClass cls{"TFramedForm", "", {GUI_MEMBER(TFramedForm, Button1)}, {}};
  return cls;
}

// A 400 x 300 client area with a button kept 8 from its right edge.
std::string composition(const std::string& style, const std::string& icons) {
  // Both arguments are pasted in as they are, so the icons must bring their own brackets, as in
  // "[]". The right anchor matters once the window is resized: the button then moves with the
  // right edge.
  return "TFramedForm F {\n"
         "  Left: 20\n  Top: 30\n  ClientWidth: 400\n  ClientHeight: 300\n"
         "  BorderStyle: " +
         style + "\n  BorderIcons: " + icons +
         "\n"
         "  TButton Button1 {\n"
         "    Position: (361, 8)\n    Size: (31, 22)\n    Anchors: [akTop, akRight]\n"
         "  }\n"
         "}\n";
}

struct DecorationCase {
  const char* style;
  const char* icons;
  // The cases fill this in the order framed, resizable, systemMenu, minimize, maximize. Single
  // with a system menu and a minimize icon is thus {true, false, true, true, false}.
  platform::Decoration expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DecorationCase. A failure then prints the style and icons in place of raw bytes.
void PrintTo(const DecorationCase& c, std::ostream* out) {
  *out << c.style << " " << c.icons;
}

class Decoration : public testing::TestWithParam<DecorationCase> {};

TEST_P(Decoration, TheBackendIsAskedForTheStoredFrameAroundTheClientArea) {
  testing_support::HeadlessFixture fx;
  TFramedForm form(nullptr);
  LoadComposition(form, FramedClass(), composition(GetParam().style, GetParam().icons),
                  "framed.form");
  form.Attach(fx.backend());
  form.Show();
  const backends::headless::HeadlessWindow& window = *fx.backend().window();
  const platform::Decoration& d = window.decoration();
  const platform::Decoration& e = GetParam().expected;
  // Compared field by field, so a failure names the flag that differs.
  EXPECT_EQ(d.framed, e.framed);
  EXPECT_EQ(d.resizable, e.resizable);
  EXPECT_EQ(d.systemMenu, e.systemMenu);
  EXPECT_EQ(d.minimize, e.minimize);
  EXPECT_EQ(d.maximize, e.maximize);
  // The position is the composition's Left and Top, and the size is the client area alone: a
  // framed style must give the same 400 x 300 as None.
  EXPECT_EQ(window.bounds(), (PixelRect{20, 30, 400, 300}));
  EXPECT_EQ(form.ClientWidth(), 400);
  EXPECT_EQ(form.ClientHeight(), 300);
}

constexpr const char* kUsualIcons = "[biSystemMenu, biMinimize, biMaximize]";

INSTANTIATE_TEST_SUITE_P(
    StylesAndIcons, Decoration,
    testing::Values(
        DecorationCase{"None", "[]", {}},
        // The overlay's own choice; icons without a frame have nowhere to go.
        DecorationCase{"None", kUsualIcons, {}},
        DecorationCase{"Sizeable", kUsualIcons, {true, true, true, true, true}},
        DecorationCase{"Sizeable", "[]", {true, true, false, false, false}},
        // Without the system menu no button is shown.
        DecorationCase{"Sizeable", "[biMinimize, biMaximize]", {true, true, false, false, false}},
        DecorationCase{"Single", "[biSystemMenu, biMinimize]", {true, false, true, true, false}},
        // Tool windows have a close button only.
        DecorationCase{"ToolWindow", kUsualIcons, {true, false, true, false, false}},
        DecorationCase{"SizeToolWin", kUsualIcons, {true, true, true, false, false}}),
    [](const testing::TestParamInfo<DecorationCase>& info) {
      // Styles repeat in the list and test names must be unique, so the index is added: the two
      // None cases become None_0 and None_1.
      return std::string(info.param.style) + "_" + std::to_string(info.index);
    });

TEST(FramedWindow, FollowsTheSizeTheUserGivesIt) {
  testing_support::HeadlessFixture fx;
  TFramedForm form(nullptr);
  LoadComposition(form, FramedClass(), composition("Sizeable", kUsualIcons), "framed.form");
  form.Attach(fx.backend());
  form.Show();
  // Painted once at the old size, so the later paint has to cover the enlarged area of a window
  // already drawn.
  form.PaintDirty();
  fx.backend().resize(640, 480);
  // The backend's resize reaches the form as queued input, so the layout is checked only after
  // delivery.
  form.DeliverInput();
  EXPECT_EQ(form.ClientWidth(), 640);
  EXPECT_EQ(form.ClientHeight(), 480);
  // The window grew by 640 - 400 = 240, so the button moves from 361 to 601 and keeps its gap of
  // 640 - 601 - 31 = 8. The top anchor holds y at 8.
  EXPECT_EQ(form.Button1->Position(), (TPointF{601, 8}));
  form.PaintDirty();
  const Bitmap& screen = fx.backend().window()->screen();
  EXPECT_EQ(screen.width(), 640);
  EXPECT_EQ(screen.height(), 480);
  // The last pixel lies far outside the old 400 x 300 area, so it is painted only if the repaint
  // reaches the new corner.
  EXPECT_NE(screen.pixel(639, 479), backends::headless::HeadlessWindow::kUnpainted);
}

TEST(FramedWindow, ChangingTheStyleOfAShownWindowReachesTheBackend) {
  testing_support::HeadlessFixture fx;
  TFramedForm form(nullptr);
  LoadComposition(form, FramedClass(), composition("None", "[]"), "framed.form");
  form.Attach(fx.backend());
  form.Show();
  EXPECT_FALSE(fx.backend().window()->decoration().framed);
  // The icons are still the empty list from the composition, so the window gains a frame but no
  // system menu.
  form.SetBorderStyle(TFmxFormBorderStyle::Single);
  EXPECT_TRUE(fx.backend().window()->decoration().framed);
  EXPECT_FALSE(fx.backend().window()->decoration().systemMenu);
  // Changing the icons must reach the window by itself, with no second Show or change of style.
  form.SetBorderIcons({TBorderIcon::biSystemMenu});
  EXPECT_TRUE(fx.backend().window()->decoration().systemMenu);
}

}  // namespace
