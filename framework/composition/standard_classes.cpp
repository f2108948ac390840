// The property tables of the object model's own classes (components,
// controls' base, animations, forms): every name the stored composition may
// use, and how its value reaches the component. Each control registers its
// own class beside its definition, in controls/.
#include "framework/composition/standard_classes.h"

#include "framework/core/animation.h"
#include "framework/core/control.h"
#include "framework/core/form.h"
#include "framework/core/rtti.h"

namespace gui::rtti {
namespace {

// Bounds on what a composition may ask for, far beyond any real window, so
// that layout and drawing arithmetic stays in range.
constexpr double kMaxCoordinate = 100000;  // logical units
constexpr int kMaxWindowSide = 16384;      // logical units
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

void registerControl(ClassRegistry& r) {
  ClassBuilder<TControl>(r, "TControl", typeid(TFmxObject))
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
      .Event("OnClick", &TControl::OnClick);
}

void registerAnimations(ClassRegistry& r) {
  ClassBuilder<TAnimation>(r, "TAnimation", typeid(TFmxObject))
      .Property("Enabled", [](TAnimation& a, const Value& v) { a.SetEnabled(v.AsBool()); })
      .Property("Delay",
                [](TAnimation& a, const Value& v) { a.SetDelay(v.AsFloatIn(0, kMaxSeconds)); })
      .Property("Duration",
                [](TAnimation& a, const Value& v) { a.SetDuration(v.AsFloatIn(0, kMaxSeconds)); })
      .Property("Loop", [](TAnimation& a, const Value& v) { a.SetLoop(v.AsBool()); })
      .Property("AutoReverse", [](TAnimation& a, const Value& v) { a.SetAutoReverse(v.AsBool()); })
      .Property("Inverse", [](TAnimation& a, const Value& v) { a.SetInverse(v.AsBool()); })
      .Property("Interpolation", [](TAnimation& a, const Value& v) {
        a.SetInterpolation(v.AsEnum(kInterpolations));
      });

  ClassBuilder<TFloatAnimation>(r, "TFloatAnimation", typeid(TAnimation))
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

void registerForms(ClassRegistry& r) {
  using F = TCommonCustomForm;
  ClassBuilder<F>(r, "TCommonCustomForm", typeid(TFmxObject))
      .Property("Left",
                [](F& f, const Value& v) { f.SetLeft(v.AsIntIn(-kMaxWindowSide, kMaxWindowSide)); })
      .Property("Top",
                [](F& f, const Value& v) { f.SetTop(v.AsIntIn(-kMaxWindowSide, kMaxWindowSide)); })
      .Property("Width", [](F& f, const Value& v) { f.SetWidth(v.AsIntIn(0, kMaxWindowSide)); })
      .Property("Height", [](F& f, const Value& v) { f.SetHeight(v.AsIntIn(0, kMaxWindowSide)); })
      .Property("ClientWidth",
                [](F& f, const Value& v) { f.SetClientWidth(v.AsIntIn(0, kMaxWindowSide)); })
      .Property("ClientHeight",
                [](F& f, const Value& v) { f.SetClientHeight(v.AsIntIn(0, kMaxWindowSide)); })
      .Property("BorderStyle",
                [](F& f, const Value& v) { f.SetBorderStyle(v.AsEnum(kBorderStyles)); })
      .Property("BorderIcons", [](F& f, const Value& v) { f.SetBorderIcons(toBorderIcons(v)); })
      .Property("Caption", [](F& f, const Value& v) { f.SetCaption(v.AsString()); })
      .Property("Transparency", [](F& f, const Value& v) { f.SetTransparency(v.AsBool()); })
      .Property("Fill.Kind", PartOf(&F::Fill, &F::SetFill,
                                    [](TBrush& b, const Value& v) { b.Kind = BrushKindOf(v); }))
      .Property("Fill.Color", PartOf(&F::Fill, &F::SetFill,
                                     [](TBrush& b, const Value& v) { b.Color = v.AsColor(); }))
      .Event("OnShow", &F::OnShow);
  ClassBuilder<TForm>(r, "TForm", typeid(F));
}

void registerAll(ClassRegistry& r) {
  ClassBuilder<TFmxObject>(r, "TFmxObject", std::nullopt);
  registerControl(r);
  registerAnimations(r);
  registerForms(r);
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
