// One top-level window: an ARGB window (or, on a server without one, a window
// of the default visual) that the window manager manages, framed as the core
// asks (the overlay not at all), placed relative to the primary display.
#pragma once

#include <memory>

#include "framework/backends/x11/argb_visual.h"
#include "framework/backends/x11/connection.h"
#include "framework/backends/x11/presenter.h"
#include "framework/backends/x11/xlib.h"
#include "framework/platform/backend.h"

namespace gui::backends::x11 {

class X11Window final : public platform::NativeWindow, private DisplayListener {
 public:
  // Bounds are given relative to `primary`, the primary display's place on
  // the root window.
  X11Window(std::shared_ptr<Connection> connection, platform::WindowListener& listener,
            const PixelRect& primary);
  ~X11Window() override;

  void setCaption(const std::string& utf8) override;
  void setBounds(const PixelRect& bounds) override;
  void setDecoration(const platform::Decoration& decoration) override;
  void setVisible(bool visible) override;
  void setTransparent(bool transparent) override;
  void present(const DisplayList& list) override;
  void setIcon(const Bitmap& icon) override;

  // Hands an event to the window it belongs to, if that is one of ours.
  static void dispatch(Display* display, const XEvent& event);

 private:
  void handle(const XEvent& event);
  void onExpose(const XExposeEvent& event);
  void onFocus(const XFocusChangeEvent& event);
  void onMotion(const XMotionEvent& event);
  void place(const PixelRect& bounds);
  void onDisplayChange(const PixelRect& primary) override;
  void onScaleChange(double scale) override { listener_.onScaleChange(scale); }
  void onConfigure(const XConfigureEvent& event);
  void moveResize(const PixelRect& at);
  void map();
  void mapWithFrame(const DisplayList& list);
  [[gnu::cold]] void presentedWholeFrame();
  void takeFocusUnmanaged();
  bool managed() const;  // a window manager runs on the screen
  void takeFocus(Time time);
  PixelRect rootBounds() const;
  bool compositorRunning() const;
  void sayIfOpaque();  // once, as the window first maps, if transparency is wanted

  std::shared_ptr<Connection> connection_;  // the display outlives its windows
  Display* display_;
  platform::WindowListener& listener_;
  PixelRect primary_;
  PixelRect placed_{0, 0, 1, 1};  // as the core last placed it, relative to primary_
  PixelRect bounds_{0, 0, 1, 1};  // as it is, relative to primary_
  bool visible_ = false;
  bool mapped_ = false;
  bool hasFrame_ = false;
  bool transparencyWanted_ = false;
  bool transparencyChecked_ = false;  // said at most once whether it shows
  platform::Decoration decoration_;
  unsigned long lastMoveResize_ = 0;    // the request of the latest size asked for
  unsigned long wholeFrameSerial_ = 0;  // the request that copied the latest whole frame
  PixelRect exposed_;                   // lost so far in a series of Expose events
  WindowVisual visual_;
  Colormap colormap_;
  ::Window window_;
  std::unique_ptr<Presenter> presenter_;
};

}  // namespace gui::backends::x11
