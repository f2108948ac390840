#include "framework/core/control.h"

#include "framework/core/events.h"
#include "framework/core/form.h"
#include "framework/core/observers.h"
#include "framework/render/painter.h"

namespace gui {

void TControl::SetPosition(TPointF position) {
  if (position == position_)
    return;
  Repaint();
  position_ = position;
  Repaint();
}

void TControl::SetSize(TSizeF size) {
  if (size == size_)
    return;
  Repaint();
  const TSizeF previous = size_;
  size_ = size;
  AlignChildren(Children(), size_, previous);
  Repaint();
}

// The fade changes nothing but this, sixty times a second: when the
// control's picture is in the list its form kept, the form patches the
// picture's opacity there instead of recording the area again. Children
// draw at the opacity too, so a control with any takes the general way.
void TControl::SetOpacity(float opacity) {
  if (opacity == opacity_)
    return;
  opacity_ = opacity;
  TCommonCustomForm* form = Form();
  if (!form)
    return;
  const TRectF rect = AbsoluteRect();
  if (HasChildControls() || !form->InvalidateOpacity(rect, picture_, AbsoluteOpacity()))
    form->InvalidateRect(rect);
}

// A plain loop: the standard algorithms' unrolled code would cost the tick
// more cache lines than the one or two children it looks at.
bool TControl::HasChildControls() const {
  for (TFmxObject* child : Children()) {
    if (child->AsControl())
      return true;
  }
  return false;
}

void TControl::SetVisible(bool visible) {
  if (visible == visible_)
    return;
  visible_ = visible;
  // Keys must not reach a control nobody can see.
  if (!visible && IsFocused())
    Form()->SetFocused(nullptr);
  Repaint();
  notifyStateChanged(*this);
}

TRectF TControl::AbsoluteRect() const {
  TPointF origin = position_;
  for (TFmxObject* p = Parent(); p; p = p->Parent()) {
    if (auto* control = p->AsControl()) {
      origin.X += control->position_.X;
      origin.Y += control->position_.Y;
    }
  }
  return {origin.X, origin.Y, origin.X + size_.Width, origin.Y + size_.Height};
}

float TControl::AbsoluteOpacity() const {
  float opacity = opacity_;
  for (TFmxObject* p = Parent(); p; p = p->Parent()) {
    if (auto* control = p->AsControl())
      opacity *= control->opacity_;
  }
  return opacity;
}

TCommonCustomForm* TControl::Form() const {
  for (TFmxObject* p = Parent(); p; p = p->Parent()) {
    if (auto* form = p->AsForm())
      return form;
  }
  return nullptr;
}

void TControl::Repaint() {
  if (TCommonCustomForm* form = Form())
    form->InvalidateRect(AbsoluteRect());
}

void TControl::AlignIn(TSizeF parent, TSizeF previous) {
  switch (align_) {
    case TAlignLayout::Contents:
      SetPosition({0, 0});
      SetSize(parent);
      return;
    case TAlignLayout::Center:
      SetPosition({(parent.Width - size_.Width) / 2, (parent.Height - size_.Height) / 2});
      return;
    case TAlignLayout::None:
      break;
  }
  // Anchors keep the distance to each anchored edge; anchored to both
  // opposite edges, the control stretches.
  const float dx = parent.Width - previous.Width, dy = parent.Height - previous.Height;
  TPointF position = position_;
  TSizeF size = size_;
  if (anchors_.Contains(TAnchorKind::akRight)) {
    (anchors_.Contains(TAnchorKind::akLeft) ? size.Width : position.X) += dx;
  }
  if (anchors_.Contains(TAnchorKind::akBottom)) {
    (anchors_.Contains(TAnchorKind::akTop) ? size.Height : position.Y) += dy;
  }
  SetPosition(position);
  SetSize(size);
}

void AlignChildren(const std::vector<TFmxObject*>& children, TSizeF size, TSizeF previous) {
  for (TFmxObject* child : children) {
    if (auto* control = child->AsControl())
      control->AlignIn(size, previous);
  }
}

void RealignTree(const std::vector<TFmxObject*>& children, TSizeF size) {
  for (TFmxObject* child : children) {
    if (auto* control = child->AsControl()) {
      control->AlignIn(size, size);
      RealignTree(control->Children(), control->Size());
    }
  }
}

void TControl::PaintTree(PaintContext& context) {
  if (!visible_)
    return;
  const TRectF rect = AbsoluteRect();
  const PixelRect device = coveringPixels(rect, context.canvas.scale());
  if (!intersect(device, context.canvas.clip()).empty()) {
    const size_t before = context.list ? context.list->ops.size() : 0;
    Paint(context, rect, AbsoluteOpacity());
    if (context.list && PaintsOnlyAPicture())
      NotePicture(*context.list, before);
  }
  for (TFmxObject* child : Children()) {
    if (auto* control = child->AsControl())
      control->PaintTree(context);
  }
}

void TControl::Paint(PaintContext&, const TRectF&, float) {}

void TControl::NotePicture(const DisplayList& list, size_t before) {
  if (list.ops.size() == before + 1 && std::holds_alternative<BitmapOp>(list.ops.back()))
    picture_ = {list.recording, before};
}

TControl* TControl::ControlAt(TPointF point) {
  if (!visible_)
    return nullptr;
  const auto& children = Children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    if (auto* control = (*it)->AsControl()) {
      if (TControl* hit = control->ControlAt(point))
        return hit;
    }
  }
  return hitTest_ && AbsoluteRect().Contains(point) ? this : nullptr;
}

void TControl::MouseUp(bool inside) {
  if (inside)
    Click();
}

bool TControl::IsFocused() const {
  const TCommonCustomForm* form = Form();
  return form && form->Focused() == this;
}

void TControl::Click() {
  RaiseEvent(OnClick, this);
}

}  // namespace gui
