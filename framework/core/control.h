// The base of everything drawn in a window: geometry in logical units
// relative to the parent, alignment and anchors, opacity, hit testing.
#pragma once

#include <string>

#include "framework/base/display_list.h"
#include "framework/base/geometry.h"
#include "framework/base/keys.h"
#include "framework/base/types.h"
#include "framework/core/component.h"

namespace gui {

class TCommonCustomForm;
namespace render {
class Painter;
class FontCache;
}  // namespace render

struct PaintContext {
  render::Painter& canvas;
  render::FontCache& fonts;
  // The window has shown no frame yet: what is slow to prepare (a picture
  // to decode) waits for the next frame, so that nothing delays the first.
  bool firstFrame = false;
  // The list being recorded, when painting records one (null on a canvas).
  const DisplayList* list = nullptr;
};

class TControl : public TFmxObject {
 public:
  explicit TControl(TComponent* owner) : TFmxObject(owner, this, nullptr) {}

  TPointF Position() const { return position_; }
  void SetPosition(TPointF position);
  TSizeF Size() const { return size_; }
  void SetSize(TSizeF size);
  float Width() const { return size_.Width; }
  float Height() const { return size_.Height; }
  TAlignLayout Align() const { return align_; }
  void SetAlign(TAlignLayout align) { align_ = align; }
  TAnchors Anchors() const { return anchors_; }
  void SetAnchors(TAnchors anchors) { anchors_ = anchors; }
  float Opacity() const { return opacity_; }
  void SetOpacity(float opacity);
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  bool HitTest() const { return hitTest_; }
  void SetHitTest(bool hitTest) { hitTest_ = hitTest; }
  int TabOrder() const { return tabOrder_; }
  void SetTabOrder(int order) { tabOrder_ = order; }
  // A short text saying what the control is, for those who cannot see it.
  const std::string& Hint() const { return hint_; }
  void SetHint(std::string hint) { hint_ = std::move(hint); }

  // The control's rectangle in its window's client coordinates.
  TRectF AbsoluteRect() const;
  // Opacity multiplied down from every parent control.
  float AbsoluteOpacity() const;
  TCommonCustomForm* Form() const;
  // Marks the control's area for repainting.
  void Repaint();

  // Places the control in a parent that is now `parent` big and was
  // `previous` big (the same on the first layout).
  void AlignIn(TSizeF parent, TSizeF previous);

  void PaintTree(PaintContext& context);
  // The topmost visible, hit-testable control under a point in window
  // coordinates, looking at children before their parent.
  TControl* ControlAt(TPointF point);

  // Mouse input as the window routes it.
  virtual void MouseEnter() {}
  virtual void MouseLeave() {}
  virtual void MouseDown() {}
  // `inside`: the release happened over the control, which makes it a click.
  virtual void MouseUp(bool inside);
  void Click();
  TNotifyEvent OnClick;

  // Keyboard focus. A control that can take it is a stop of the window's
  // tab order; the window holds which one has it.
  virtual bool CanFocus() const { return false; }
  bool IsFocused() const;
  // The window moved the focus to or away from this control.
  virtual void FocusChanged() { Repaint(); }
  // A key pressed while the control has the focus; true when it acted on it.
  virtual bool KeyDown(const KeyStroke&) { return false; }

 protected:
  virtual void Paint(PaintContext& context, const TRectF& rect, float opacity);
  // Paint draws one picture at the opacity it is given and nothing else, so
  // that a change of the opacity alone changes only that picture's.
  virtual bool PaintsOnlyAPicture() const { return false; }

 private:
  // Notes where Paint recorded the control's picture, when that is all it
  // recorded after the first `before` operations of the list.
  void NotePicture(const DisplayList& list, size_t before);
  bool HasChildControls() const;

  TPointF position_;
  TSizeF size_;
  TAlignLayout align_ = TAlignLayout::None;
  TAnchors anchors_ = kDefaultAnchors;
  float opacity_ = 1;
  bool visible_ = true;
  bool hitTest_ = true;
  int tabOrder_ = -1;
  std::string hint_;
  RecordedOp picture_;  // where its picture lies in its form's kept list, if still there
};

// Lays out the controls among `children` for a parent resized from
// `previous` to `size`.
void AlignChildren(const std::vector<TFmxObject*>& children, TSizeF size, TSizeF previous);
// Lays out a whole tree for its current sizes, as after loading.
void RealignTree(const std::vector<TFmxObject*>& children, TSizeF size);

}  // namespace gui
