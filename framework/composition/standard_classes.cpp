// The property tables of the framework's own classes: every name the stored
// composition may use, and how its value reaches the component.
#include "framework/composition/standard_classes.h"

#include "framework/controls/button.h"
#include "framework/controls/image.h"
#include "framework/controls/label.h"
#include "framework/controls/layout.h"
#include "framework/controls/shapes.h"
#include "framework/core/animation.h"
#include "framework/core/form.h"
#include "framework/core/rtti.h"
#include "framework/platform/services.h"

namespace gui::rtti {
namespace {

// Bounds on what a composition may ask for, far beyond any real window, so
// that layout and drawing arithmetic stays in range.
constexpr double kMaxCoordinate = 100000;  // logical units
constexpr int kMaxWindowSide = 16384;      // logical units
constexpr double kMaxStroke = 1000;
constexpr double kMaxFontSize = 1000;
constexpr double kMaxSeconds = 1e6;

TPointF toPosition(const Value& v) {
  const TPointF p = v.AsPoint();
  for (const Value& item : v.items) item.AsFloatIn(-kMaxCoordinate, kMaxCoordinate);
  return p;
}

TSizeF toSize(const Value& v) {
  const TSizeF size = v.AsSize();
  for (const Value& item : v.items) item.AsFloatIn(0, kMaxCoordinate);
  return size;
}

float toLength(const Value& v) {
  return v.AsFloatIn(0, kMaxCoordinate);
}

const EnumNames<TAlignLayout> kAligns{{"None", TAlignLayout::None},
                                      {"Contents", TAlignLayout::Contents},
                                      {"Center", TAlignLayout::Center}};
const EnumNames<TAnchorKind> kAnchors{{"akLeft", TAnchorKind::akLeft},
                                      {"akTop", TAnchorKind::akTop},
                                      {"akRight", TAnchorKind::akRight},
                                      {"akBottom", TAnchorKind::akBottom}};
const EnumNames<TBrushKind> kBrushKinds{{"None", TBrushKind::None}, {"Solid", TBrushKind::Solid}};
const EnumNames<TTextAlign> kTextAligns{{"Leading", TTextAlign::Leading},
                                        {"Center", TTextAlign::Center},
                                        {"Trailing", TTextAlign::Trailing}};
const EnumNames<TStyledSetting> kStyledSettings{{"Family", TStyledSetting::Family},
                                                {"Size", TStyledSetting::Size},
                                                {"Style", TStyledSetting::Style},
                                                {"FontColor", TStyledSetting::FontColor},
                                                {"Other", TStyledSetting::Other}};
const EnumNames<TImageWrapMode> kWrapModes{{"Original", TImageWrapMode::Original},
                                           {"Fit", TImageWrapMode::Fit},
                                           {"Stretch", TImageWrapMode::Stretch},
                                           {"Center", TImageWrapMode::Center},
                                           {"Place", TImageWrapMode::Place}};
const EnumNames<TFmxFormBorderStyle> kBorderStyles{
    {"None", TFmxFormBorderStyle::None},
    {"Single", TFmxFormBorderStyle::Single},
    {"Sizeable", TFmxFormBorderStyle::Sizeable},
    {"ToolWindow", TFmxFormBorderStyle::ToolWindow},
    {"SizeToolWin", TFmxFormBorderStyle::SizeToolWin}};
const EnumNames<TBorderIcon> kBorderIcons{{"biSystemMenu", TBorderIcon::biSystemMenu},
                                          {"biMinimize", TBorderIcon::biMinimize},
                                          {"biMaximize", TBorderIcon::biMaximize},
                                          {"biHelp", TBorderIcon::biHelp}};
const EnumNames<TInterpolationType> kInterpolations{{"Linear", TInterpolationType::Linear}};
const EnumNames<int> kWeights{{"Thin", 100},    {"UltraLight", 200}, {"Light", 300},
                              {"Regular", 400}, {"Medium", 500},     {"Semibold", 600},
                              {"Bold", 700},    {"UltraBold", 800},  {"Black", 900}};
const EnumNames<bool> kSlants{{"Regular", false}, {"Italic", true}, {"Oblique", true}};
const EnumNames<int> kStretches{{"Regular", 0}};

void rejectUnknownFields(const Value& record, std::initializer_list<std::string_view> known) {
  for (const Value::RecordField& field : record.fields) {
    if (std::find(known.begin(), known.end(), field.name) == known.end()) {
      throw ValueError(field.value.pos, "unknown field '" + field.name + "'");
    }
  }
}

// A control anchored to neither of two opposite edges would keep its place
// relative to the middle; the layout only keeps distances to edges, so such a
// set is refused rather than taken as anchored to the left or top.
TAnchors toAnchors(const Value& v) {
  const TAnchors anchors = v.AsSet(kAnchors);
  using enum TAnchorKind;
  if (!anchors.Contains(akLeft) && !anchors.Contains(akRight))
    throw ValueError(v.pos, "anchored to neither akLeft nor akRight: not supported");
  if (!anchors.Contains(akTop) && !anchors.Contains(akBottom))
    throw ValueError(v.pos, "anchored to neither akTop nor akBottom: not supported");
  return anchors;
}

// A help button asks the platform for context help, which no window of this
// framework offers: refused rather than dropped.
TBorderIcons toBorderIcons(const Value& v) {
  for (const Value& item : v.AsList()) {
    if (item.AsEnum(kBorderIcons) == TBorderIcon::biHelp)
      throw ValueError(item.pos, "biHelp is not supported: there is no context help to show");
  }
  return v.AsSet(kBorderIcons);
}

TFontStyleExt toStyleExt(const Value& v) {
  rejectUnknownFields(v, {"Weight", "Slant", "Stretch"});
  v.Field("Stretch").AsEnum(kStretches);
  return {v.Field("Weight").AsEnum(kWeights), v.Field("Slant").AsEnum(kSlants)};
}

TBitmapItem toBitmapItem(const Value& v) {
  rejectUnknownFields(v, {"Scale", "Width", "Height", "PNG"});
  const TBitmapItem item{
      v.Field("Scale").AsFloatIn(0.01, 100), v.Field("Width").AsIntIn(1, platform::kMaxImageSide),
      v.Field("Height").AsIntIn(1, platform::kMaxImageSide), v.Field("PNG").AsResource()};
  const Value& png = v.Field("PNG");
  try {
    const auto decoder = platform::openPng(item.Png);
    if (decoder->width() != item.Width || decoder->height() != item.Height) {
      throw ValueError(png.pos, "the image is " + std::to_string(decoder->width()) + " x " +
                                    std::to_string(decoder->height()) + ", not " +
                                    std::to_string(item.Width) + " x " +
                                    std::to_string(item.Height));
    }
  } catch (const DecodeError& e) {
    throw ValueError(png.pos, e.what());
  }
  return item;
}

void registerControls(ClassRegistry& r, const ClassInfo& fmxObject) {
  const ClassInfo& control =
      ClassBuilder<TControl>(r, "TControl", &fmxObject)
          .Property("Position", [](TControl& c, const Value& v) { c.SetPosition(toPosition(v)); })
          .Property("Size", [](TControl& c, const Value& v) { c.SetSize(toSize(v)); })
          .Property("Width",
                    [](TControl& c, const Value& v) {
                      c.SetSize({toLength(v), c.Height()});
                    })
          .Property("Height",
                    [](TControl& c, const Value& v) {
                      c.SetSize({c.Width(), toLength(v)});
                    })
          .Property("Align", [](TControl& c, const Value& v) { c.SetAlign(v.AsEnum(kAligns)); })
          .Property("Anchors", [](TControl& c, const Value& v) { c.SetAnchors(toAnchors(v)); })
          .FloatProperty(
              "Opacity", [](const TControl& c) { return c.Opacity(); },
              [](TControl& c, float v) { c.SetOpacity(v); })
          .Property("Visible", [](TControl& c, const Value& v) { c.SetVisible(v.AsBool()); })
          .Property("HitTest", [](TControl& c, const Value& v) { c.SetHitTest(v.AsBool()); })
          .Property("TabOrder", [](TControl& c, const Value& v) { c.SetTabOrder(v.AsInt()); })
          .Property("Hint", [](TControl& c, const Value& v) { c.SetHint(v.AsString()); })
          .Event("OnClick", &TControl::OnClick)
          .Info();

  ClassBuilder<TRectangle>(r, "TRectangle", &control)
      .Creatable()
      .Property("Fill.Kind",
                [](TRectangle& c, const Value& v) { c.Fill().Kind = v.AsEnum(kBrushKinds); })
      .Property("Fill.Color", [](TRectangle& c, const Value& v) { c.Fill().Color = v.AsColor(); })
      .Property("Stroke.Kind",
                [](TRectangle& c, const Value& v) { c.Stroke().Kind = v.AsEnum(kBrushKinds); })
      .Property("Stroke.Color",
                [](TRectangle& c, const Value& v) { c.Stroke().Color = v.AsColor(); })
      .Property("Stroke.Thickness", [](TRectangle& c, const Value& v) {
        c.Stroke().Thickness = v.AsFloatIn(0, kMaxStroke);
      });

  ClassBuilder<TLayout>(r, "TLayout", &control).Creatable();

  ClassBuilder<TButton>(r, "TButton", &control)
      .Creatable()
      .Property("Text", [](TButton& c, const Value& v) { c.SetText(v.AsString()); });

  ClassBuilder<TImage>(r, "TImage", &control)
      .Creatable()
      .Property("MultiResBitmap",
                [](TImage& c, const Value& v) {
                  std::vector<TBitmapItem> items;
                  for (const Value& item : v.AsList()) items.push_back(toBitmapItem(item));
                  c.SetMultiResBitmap(std::move(items));
                })
      .Property("WrapMode", [](TImage& c, const Value& v) { c.SetWrapMode(v.AsEnum(kWrapModes)); });

  ClassBuilder<TLabel>(r, "TLabel", &control)
      .Creatable()
      .Property("Text", [](TLabel& c, const Value& v) { c.SetText(v.AsString()); })
      .Property("TextSettings.Font.Family",
                [](TLabel& c, const Value& v) { c.TextSettings().Font.Family = v.AsString(); })
      .Property("TextSettings.Font.Size",
                [](TLabel& c, const Value& v) {
                  c.TextSettings().Font.Size = v.AsFloatIn(1, kMaxFontSize);
                })
      .Property("TextSettings.Font.StyleExt",
                [](TLabel& c, const Value& v) { c.TextSettings().Font.StyleExt = toStyleExt(v); })
      .Property("TextSettings.FontColor",
                [](TLabel& c, const Value& v) { c.TextSettings().FontColor = v.AsColor(); })
      .Property(
          "TextSettings.HorzAlign",
          [](TLabel& c, const Value& v) { c.TextSettings().HorzAlign = v.AsEnum(kTextAligns); })
      .Property(
          "TextSettings.VertAlign",
          [](TLabel& c, const Value& v) { c.TextSettings().VertAlign = v.AsEnum(kTextAligns); })
      .Property("TextSettings.WordWrap",
                [](TLabel& c, const Value& v) { c.TextSettings().WordWrap = v.AsBool(); })
      .Property("StyledSettings",
                [](TLabel& c, const Value& v) { c.SetStyledSettings(v.AsSet(kStyledSettings)); });
}

void registerAnimations(ClassRegistry& r, const ClassInfo& fmxObject) {
  const ClassInfo& animation =
      ClassBuilder<TAnimation>(r, "TAnimation", &fmxObject)
          .Property("Enabled", [](TAnimation& a, const Value& v) { a.SetEnabled(v.AsBool()); })
          .Property("Delay",
                    [](TAnimation& a, const Value& v) { a.SetDelay(v.AsFloatIn(0, kMaxSeconds)); })
          .Property("Duration", [](TAnimation& a,
                                   const Value& v) { a.SetDuration(v.AsFloatIn(0, kMaxSeconds)); })
          .Property("Loop", [](TAnimation& a, const Value& v) { a.SetLoop(v.AsBool()); })
          .Property("AutoReverse",
                    [](TAnimation& a, const Value& v) { a.SetAutoReverse(v.AsBool()); })
          .Property("Inverse", [](TAnimation& a, const Value& v) { a.SetInverse(v.AsBool()); })
          .Property(
              "Interpolation",
              [](TAnimation& a, const Value& v) { a.SetInterpolation(v.AsEnum(kInterpolations)); })
          .Info();

  ClassBuilder<TFloatAnimation>(r, "TFloatAnimation", &animation)
      .Creatable()
      .Property("PropertyName",
                [](TFloatAnimation& a, const Value& v) {
                  // The animation's parent is set by now: a name it lacks is
                  // reported here, where it is written.
                  try {
                    rtti::FindFloatProperty(a.Parent(), v.AsString());
                  } catch (const ValueError&) {
                    throw;
                  } catch (const Error& e) {
                    throw ValueError(v.pos, e.what());
                  }
                  a.SetPropertyName(v.AsString());
                })
      .Property("StartValue",
                [](TFloatAnimation& a, const Value& v) { a.SetStartValue(v.AsFloat()); })
      .Property("StopValue",
                [](TFloatAnimation& a, const Value& v) { a.SetStopValue(v.AsFloat()); })
      .Property("StartFromCurrent",
                [](TFloatAnimation& a, const Value& v) { a.SetStartFromCurrent(v.AsBool()); });
}

void registerForms(ClassRegistry& r, const ClassInfo& fmxObject) {
  using F = TCommonCustomForm;
  const ClassInfo& form =
      ClassBuilder<F>(r, "TCommonCustomForm", &fmxObject)
          .Property(
              "Left",
              [](F& f, const Value& v) { f.SetLeft(v.AsIntIn(-kMaxWindowSide, kMaxWindowSide)); })
          .Property(
              "Top",
              [](F& f, const Value& v) { f.SetTop(v.AsIntIn(-kMaxWindowSide, kMaxWindowSide)); })
          .Property("Width", [](F& f, const Value& v) { f.SetWidth(v.AsIntIn(0, kMaxWindowSide)); })
          .Property("Height",
                    [](F& f, const Value& v) { f.SetHeight(v.AsIntIn(0, kMaxWindowSide)); })
          .Property("ClientWidth",
                    [](F& f, const Value& v) { f.SetClientWidth(v.AsIntIn(0, kMaxWindowSide)); })
          .Property("ClientHeight",
                    [](F& f, const Value& v) { f.SetClientHeight(v.AsIntIn(0, kMaxWindowSide)); })
          .Property("BorderStyle",
                    [](F& f, const Value& v) { f.SetBorderStyle(v.AsEnum(kBorderStyles)); })
          .Property("BorderIcons", [](F& f, const Value& v) { f.SetBorderIcons(toBorderIcons(v)); })
          .Property("Caption", [](F& f, const Value& v) { f.SetCaption(v.AsString()); })
          .Property("Transparency", [](F& f, const Value& v) { f.SetTransparency(v.AsBool()); })
          .Property("Fill.Kind",
                    [](F& f, const Value& v) { f.Fill().Kind = v.AsEnum(kBrushKinds); })
          .Property("Fill.Color", [](F& f, const Value& v) { f.Fill().Color = v.AsColor(); })
          .Event("OnShow", &F::OnShow)
          .Info();
  ClassBuilder<TForm>(r, "TForm", &form);
}

void registerAll(ClassRegistry& r) {
  const ClassInfo& fmxObject = ClassBuilder<TFmxObject>(r, "TFmxObject", nullptr).Info();
  registerControls(r, fmxObject);
  registerAnimations(r, fmxObject);
  registerForms(r, fmxObject);
}

}  // namespace

ClassRegistry& StandardClasses() {
  static ClassRegistry& registry = []() -> ClassRegistry& {
    registerAll(ClassRegistry::Instance());
    return ClassRegistry::Instance();
  }();
  return registry;
}

}  // namespace gui::rtti
