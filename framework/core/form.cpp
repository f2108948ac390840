#include "framework/core/form.h"

#include <cmath>

#include "framework/base/errors.h"
#include "framework/core/application.h"
#include "framework/core/control.h"
#include "framework/core/events.h"
#include "framework/core/focus.h"
#include "framework/core/observers.h"
#include "framework/core/resources.h"
#include "framework/platform/follow_display.h"
#include "framework/render/pixel_ops.h"
#include "framework/render/recorder.h"
#include "framework/render/scaled_image.h"

namespace gui {
namespace {

// Four times an 8K display's pixels: 512 MB for a backend that keeps the
// window's pixels in memory.
constexpr int64_t kMaxFramePixels = int64_t(7680) * 4320 * 4;

// Tool windows have a close button only; a window without a system menu has
// no buttons at all.
platform::Decoration decorationOf(TFmxFormBorderStyle style, TBorderIcons icons) {
  using enum TFmxFormBorderStyle;
  if (style == None)
    return {};
  const bool tool = style == ToolWindow || style == SizeToolWin;
  const bool menu = icons.Contains(TBorderIcon::biSystemMenu);
  return {.framed = true,
          .resizable = style == Sizeable || style == SizeToolWin,
          .systemMenu = menu,
          .minimize = menu && !tool && icons.Contains(TBorderIcon::biMinimize),
          .maximize = menu && !tool && icons.Contains(TBorderIcon::biMaximize)};
}

// The display in whole logical units at `scale`: a window sized to it drops
// the fraction of a unit at its edges, as the bounds are whole units. Held
// in range as pixels are, whatever scale a platform reports.
PixelRect logicalDisplay(const PixelRect& display, double scale) {
  return {0, 0, saturatedPixel(std::trunc(display.width / scale)),
          saturatedPixel(std::trunc(display.height / scale))};
}

}  // namespace

TCommonCustomForm::TCommonCustomForm(TComponent* owner) : TFmxObject(owner, nullptr, this) {
  UpdateDeviceBounds();
}

TCommonCustomForm::~TCommonCustomForm() {
  hovered_ = captured_ = focused_ = nullptr;
  DestroyComponents();
}

// At least a pixel each way: a screen smaller than what the program subtracts
// from it must not ask for a negative frame.
void TCommonCustomForm::UpdateDeviceBounds() {
  device_ = platform::atLeastOnePixel(
      toPixels({float(left_), float(top_), float(left_ + width_), float(top_ + height_)}, scale_));
}

PixelRect TCommonCustomForm::DesktopBounds() const {
  PixelRect bounds = DeviceBounds();
  if (backend_) {
    const PixelRect primary = backend_->screen().primary;
    bounds.x += primary.x;
    bounds.y += primary.y;
  }
  return bounds;
}

void TCommonCustomForm::ApplyBoundsToWindow() {
  if (window_)
    window_->setBounds(DeviceBounds());
}

void TCommonCustomForm::SetBounds(int left, int top, int width, int height) {
  const TSizeF previous{float(width_), float(height_)};
  left_ = left, top_ = top, width_ = width, height_ = height;
  UpdateDeviceBounds();
  ApplyBoundsToWindow();
  Relayout(previous);
}

void TCommonCustomForm::Relayout(const TSizeF& previous) {
  const TSizeF size{float(width_), float(height_)};
  if (size == previous)
    return;
  AlignChildren(Children(), size, previous);
  InvalidateRect({0, 0, size.Width, size.Height});
}

void TCommonCustomForm::SetBorderStyle(TFmxFormBorderStyle style) {
  borderStyle_ = style;
  ApplyDecorationToWindow();
}

void TCommonCustomForm::SetBorderIcons(TBorderIcons icons) {
  borderIcons_ = icons;
  ApplyDecorationToWindow();
}

void TCommonCustomForm::ApplyDecorationToWindow() {
  if (window_)
    window_->setDecoration(decorationOf(borderStyle_, borderIcons_));
}

void TCommonCustomForm::Realign() {
  RealignTree(Children(), {float(width_), float(height_)});
}

void TCommonCustomForm::SetTransparency(bool transparent) {
  transparency_ = transparent;
  if (window_)
    window_->setTransparent(transparent);
  InvalidateRect({0, 0, float(width_), float(height_)});
}

void TCommonCustomForm::SetFill(const TBrush& fill) {
  fill_ = fill;
  InvalidateRect({0, 0, float(width_), float(height_)});
}

void TCommonCustomForm::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  if (window_)
    window_->setCaption(caption_);
}

void TCommonCustomForm::Show() {
  if (visible_)
    return;
  if (!backend_)
    throw Error("the window '" + Name() + "' is shown with no backend to show it on");
  visible_ = true;
  if (!window_) {
    scale_ = backend_->screen().scale;
    UpdateDeviceBounds();
    window_ = backend_->createWindow(input_);
    window_->setCaption(caption_);
    ApplyDecorationToWindow();
    window_->setBounds(DeviceBounds());
    window_->setTransparent(transparency_);
    SetWindowIcon();
  }
  window_->setVisible(true);
  InvalidateRect({0, 0, float(width_), float(height_)});
  notifyStateChanged(*this);
  RaiseEvent(OnShow, this);
}

// The program's icon is the embedded "assets/icon.png", when there is one.
void TCommonCustomForm::SetWindowIcon() {
  constexpr int kIconSize = 64;
  if (const auto png = FindResource("assets/icon.png")) {
    window_->setIcon(render::decodeScaled(*png, kIconSize, kIconSize));
  }
}

void TCommonCustomForm::Hide() {
  if (!visible_)
    return;
  visible_ = false;
  active_ = false;  // before the platform says so: a hidden window takes no keys
  if (window_)
    window_->setVisible(false);
  notifyStateChanged(*this);
}

void TCommonCustomForm::Close() {
  if (!CloseQuery())
    return;
  TCloseAction action = TCloseAction::caHide;
  DoClose(action);
  if (action == TCloseAction::caNone)
    return;
  if (Application && Application->MainForm() == this) {
    Application->Terminate();
  } else {
    Hide();
  }
}

void TCommonCustomForm::InvalidateRect(const TRectF& rect) {
  mustRecord_ = true;
  MarkDirty(rect);
}

bool TCommonCustomForm::InvalidateOpacity(const TRectF& rect, const RecordedOp& picture,
                                          float opacity) {
  // A picture at no opacity is left out of a recording, not drawn; a
  // recording of 0 is none (a list never recorded).
  const auto factor = uint8_t(render::opacityToByte(opacity));
  if (picture.recording == 0 || picture.recording != paint_.recording || factor == 0)
    return false;
  MarkDirty(rect);
  for (OpacityPatch& patch : patches_) {
    if (patch.op == picture.index) {
      patch.opacity = factor;
      return true;
    }
  }
  patches_.push_back({picture.index, factor});
  return true;
}

void TCommonCustomForm::MarkDirty(const TRectF& rect) {
  const PixelRect area = coveringPixels(rect, scale_);
  dirty_ = unite(dirty_, intersect(area, {0, 0, device_.width, device_.height}));
}

void TCommonCustomForm::PaintDirty() {
  if (!window_ || !visible_ || dirty_.empty())
    return;
  if (paintedWidth_ != device_.width || paintedHeight_ != device_.height) {
    if (int64_t(device_.width) * device_.height > kMaxFramePixels) {
      throw Error("the window is too large to draw: " + std::to_string(device_.width) + " x " +
                  std::to_string(device_.height) + " pixels");
    }
    paintedWidth_ = device_.width;
    paintedHeight_ = device_.height;
    dirty_ = {0, 0, device_.width, device_.height};
    mustRecord_ = true;
  }
  const PixelRect area = dirty_;
  // Only pictures' opacities changed, and the kept list covers just what
  // they mark: patched, it is what recording the area again would give.
  const bool patch = !mustRecord_ && area == paint_.area;
  dirty_ = {};
  mustRecord_ = false;
  if (patch)
    ApplyPatches();
  patches_.clear();
  if (!patch)
    Render(area);
  window_->present(paint_);
  presented_ = true;
}

void TCommonCustomForm::Render(const PixelRect& area) {
  paint_.reset(paintedWidth_, paintedHeight_, area);
  render::Recorder recorder(paint_, scale_);
  const bool filled = !transparency_ && fill_.Kind == TBrushKind::Solid;
  recorder.clear(filled ? render::premultiply(fill_.Color, 1) : 0);
  PaintContext context{recorder, fonts_, !presented_, &paint_};
  for (TFmxObject* child : Children()) {
    if (auto* control = child->AsControl())
      control->PaintTree(context);
  }
}

void TCommonCustomForm::ApplyPatches() {
  for (const OpacityPatch& p : patches_) std::get<BitmapOp>(paint_.ops[p.op]).opacity = p.opacity;
}

TControl* TCommonCustomForm::ControlAt(TPointF point) {
  const auto& children = Children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    if (auto* control = (*it)->AsControl()) {
      if (TControl* hit = control->ControlAt(point))
        return hit;
    }
  }
  return nullptr;
}

TPointF TCommonCustomForm::ToLogical(double x, double y) const {
  return {float(x / scale_), float(y / scale_)};
}

void TCommonCustomForm::SetHovered(TControl* control) {
  if (control == hovered_)
    return;
  if (hovered_)
    hovered_->MouseLeave();
  hovered_ = control;
  if (hovered_)
    hovered_->MouseEnter();
}

void TCommonCustomForm::onMouseMove(double x, double y) {
  SetHovered(ControlAt(ToLogical(x, y)));
}

void TCommonCustomForm::onMouseDown(double x, double y) {
  const TPointF point = ToLogical(x, y);
  SetHovered(ControlAt(point));
  captured_ = hovered_;
  if (captured_)
    captured_->MouseDown();
}

void TCommonCustomForm::onMouseUp(double x, double y) {
  TControl* control = captured_;
  captured_ = nullptr;
  if (!control)
    return;
  const TPointF point = ToLogical(x, y);
  control->MouseUp(ControlAt(point) == control);
}

void TCommonCustomForm::onMouseLeave() {
  SetHovered(nullptr);
}

void TCommonCustomForm::SetFocused(TControl* control) {
  if (control == focused_ || (control && control->Form() != this) ||
      (control && !control->CanFocus()))
    return;
  TControl* previous = focused_;
  focused_ = control;
  if (previous)
    previous->FocusChanged();
  if (focused_)
    focused_->FocusChanged();
  notifyFocusMoved(*this, previous, focused_);
}

// Tab walks the tab order; every other key goes to the focused control,
// and with nothing focused no key does anything.
void TCommonCustomForm::onKeyDown(const KeyStroke& press) {
  if (press.key == Key::Tab) {
    SetFocused(NextTabStop(Children(), focused_, press.shift));
  } else if (focused_) {
    focused_->KeyDown(press);
  }
}

void TCommonCustomForm::onActivate(bool active) {
  if (active == active_ || (active && !visible_))
    return;
  active_ = active;
  notifyStateChanged(*this);
}

void TCommonCustomForm::onCloseRequest() {
  Close();
}

// Whole logical units, as the bounds are kept: the fewest whose pixels
// (edges rounded as toPixel rounds them) cover the pixels the window has, so
// that a size the form gave comes back as itself.
void TCommonCustomForm::onResize(int width, int height) {
  const TSizeF previous{float(width_), float(height_)};
  width_ = int(std::ceil((width - 0.5) / scale_));
  height_ = int(std::ceil((height - 0.5) / scale_));
  UpdateDeviceBounds();
  Relayout(previous);
}

// The display now measures differently in logical units, so the bounds follow
// it by the rule a window follows a changed display by: a window over the
// whole display but for a margin still covers it that way. Everything is
// drawn again at the new pixel size, text with faces of that size.
void TCommonCustomForm::onScaleChange(double scale) {
  if (!(scale > 0) || !std::isfinite(scale) || scale == scale_)
    return;
  const PixelRect display = backend_->screen().primary;
  const PixelRect kept =
      platform::followDisplay({left_, top_, width_, height_}, logicalDisplay(display, scale_),
                              logicalDisplay(display, scale));
  scale_ = scale;  // SetBounds works the device bounds out again
  fonts_ = {};
  dirty_ = {};
  SetBounds(kept.x, kept.y, kept.width, kept.height);
  InvalidateRect({0, 0, float(width_), float(height_)});
}

void TCommonCustomForm::onExpose(const PixelRect& area) {
  mustRecord_ = true;
  dirty_ = unite(dirty_, intersect(area, {0, 0, paintedWidth_, paintedHeight_}));
}

}  // namespace gui
