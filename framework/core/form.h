// Top-level windows. A form keeps its bounds in whole logical units, records
// how its controls paint the changed part of the window, in physical pixels,
// and hands that record to its native window to show.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "framework/base/bitmap.h"
#include "framework/base/display_list.h"
#include "framework/base/types.h"
#include "framework/core/brush.h"
#include "framework/core/component.h"
#include "framework/core/input_queue.h"
#include "framework/platform/backend.h"
#include "framework/render/font_cache.h"

namespace gui {

class TControl;

class TCommonCustomForm : public TFmxObject, private platform::WindowListener {
 public:
  explicit TCommonCustomForm(TComponent* owner);
  ~TCommonCustomForm() override;

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int left) { SetBounds(left, top_, width_, height_); }
  void SetTop(int top) { SetBounds(left_, top, width_, height_); }
  void SetWidth(int width) { SetBounds(left_, top_, width, height_); }
  void SetHeight(int height) { SetBounds(left_, top_, width_, height); }
  // The bounds' size is the client area's, the part the form draws; a
  // framed window's frame comes around it.
  int ClientWidth() const { return width_; }
  int ClientHeight() const { return height_; }
  void SetClientWidth(int width) { SetWidth(width); }
  void SetClientHeight(int height) { SetHeight(height); }
  void SetBounds(int left, int top, int width, int height);

  bool Transparency() const { return transparency_; }
  void SetTransparency(bool transparent);
  const TBrush& Fill() const { return fill_; }
  void SetFill(const TBrush& fill);
  TFmxFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFmxFormBorderStyle style);
  TBorderIcons BorderIcons() const { return borderIcons_; }
  void SetBorderIcons(TBorderIcons icons);
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);

  TNotifyEvent OnShow;

  // The backend the form's window is made on, handed to the form before it
  // is first shown (TApplication::CreateForm hands its own).
  void Attach(platform::Backend& backend) { backend_ = &backend; }
  bool Visible() const { return visible_; }
  // Throws when no backend was handed to the form.
  void Show();
  void Hide();
  // Asks CloseQuery, lets DoClose pick the action, then acts: the main
  // form's close ends the application.
  void Close();

  // Marks an area (window coordinates, logical units) for repainting.
  void InvalidateRect(const TRectF& rect);
  // Marks a control's area for repainting after a change of its opacity
  // alone, when its picture, at `picture` in the list of the last repaint,
  // is all that changes: the next repaint may then patch the picture's
  // opacity into that list. False when it cannot, and the area must be
  // invalidated as for any other change.
  bool InvalidateOpacity(const TRectF& rect, const RecordedOp& picture, float opacity);
  // Paints what is marked and presents it; does nothing when nothing is.
  void PaintDirty();
  // Something is marked that PaintDirty would paint.
  bool NeedsPaint() const { return window_ && visible_ && !dirty_.empty(); }
  // Hands on what the platform reported about the window since the last
  // call (the run loop calls it after each wait for events).
  void DeliverInput() { input_.deliver(); }
  // Runs `call` with the next delivery of input, in turn with it.
  void PostInput(std::function<void()> call) { input_.post(std::move(call)); }
  TControl* ControlAt(TPointF point);
  // The control with the keyboard focus, or null; it may only be one of
  // this window's tab stops.
  TControl* Focused() const { return focused_; }
  void SetFocused(TControl* control);
  // The window has the input focus: keys go to it.
  bool Active() const { return active_; }
  // The window's bounds in physical pixels, relative to the primary display.
  PixelRect DeviceBounds() const { return device_; }
  // The same bounds on the virtual desktop.
  PixelRect DesktopBounds() const;
  // The platform's window, once shown.
  const platform::NativeWindow* NativeWindow() const { return window_.get(); }
  double Scale() const { return scale_; }
  // The faces the window's text is drawn with.
  render::FontCache& Fonts() { return fonts_; }
  // Lays the controls out for the current size, as after loading.
  void Realign();

 protected:
  virtual bool CloseQuery() { return true; }
  virtual void DoClose(TCloseAction&) {}

 private:
  void onMouseMove(double x, double y) override;
  void onMouseDown(double x, double y) override;
  void onMouseUp(double x, double y) override;
  void onMouseLeave() override;
  void onKeyDown(const KeyStroke& press) override;
  void onCloseRequest() override;
  void onResize(int width, int height) override;
  void onExpose(const PixelRect& area) override;
  void onActivate(bool active) override;
  void onScaleChange(double scale) override;

  TPointF ToLogical(double x, double y) const;
  void SetHovered(TControl* control);
  // Works out DeviceBounds again after the bounds or the scale changed.
  void UpdateDeviceBounds();
  void MarkDirty(const TRectF& rect);
  // Records the controls' painting within `area` into paint_.
  void Render(const PixelRect& area);
  void ApplyPatches();
  void SetWindowIcon();
  void ApplyBoundsToWindow();
  void ApplyDecorationToWindow();
  // Lays the controls out for the size the bounds have now and marks the
  // window for repainting, unless the size is still `previous`.
  void Relayout(const TSizeF& previous);

  int left_ = 0, top_ = 0, width_ = 640, height_ = 480;
  bool transparency_ = false;
  TBrush fill_;
  TFmxFormBorderStyle borderStyle_ = TFmxFormBorderStyle::Sizeable;
  TBorderIcons borderIcons_{TBorderIcon::biSystemMenu, TBorderIcon::biMinimize,
                            TBorderIcon::biMaximize};
  std::string caption_;
  bool visible_ = false;
  bool active_ = false;

  double scale_ = 1;
  PixelRect device_;  // the bounds at the scale, in pixels: every repaint needs them
  platform::Backend* backend_ = nullptr;
  InputQueue input_{*this};  // what the window reports goes through it
  std::unique_ptr<platform::NativeWindow> window_;
  DisplayList paint_;                         // kept, so that repaints reuse its storage
  int paintedWidth_ = 0, paintedHeight_ = 0;  // the window's size when last painted
  PixelRect dirty_;
  bool mustRecord_ = false;  // something other than an opacity patch is marked
  struct OpacityPatch {
    size_t op;  // a picture's index in paint_
    uint8_t opacity;
  };
  std::vector<OpacityPatch> patches_;  // one an operation at most
  bool presented_ = false;             // the window has shown a frame
  render::FontCache fonts_;
  TControl* hovered_ = nullptr;
  TControl* captured_ = nullptr;
  TControl* focused_ = nullptr;
};

class TForm : public TCommonCustomForm {
 public:
  using TCommonCustomForm::TCommonCustomForm;
};

}  // namespace gui
