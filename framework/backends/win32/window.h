// A top-level program window with a taskbar button: a borderless popup, or
// framed with the title bar buttons the core asks for. It
// paints ordinarily while opaque and becomes a layered window with per-pixel
// alpha once made transparent.
#pragma once

#include <windows.h>

#include "framework/backends/win32/frame_surface.h"
#include "framework/backends/win32/layered_presenter.h"
#include "framework/backends/win32/uia_host.h"
#include "framework/backends/win32/window_class.h"
#include "framework/platform/backend.h"

namespace gui::backends::win32 {

class Win32Window final : public platform::NativeWindow {
 public:
  // Created hidden, for a display of `scale`. Throws PlatformError.
  // `automation` outlives the window.
  Win32Window(const WindowClass& windowClass, platform::WindowListener& listener,
              uia::Host& automation, double scale);
  ~Win32Window() override;
  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

  static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  void setCaption(const std::string& utf8) override;
  void setBounds(const PixelRect& bounds) override;
  void setDecoration(const platform::Decoration& decoration) override;
  void setVisible(bool visible) override;
  void setTransparent(bool transparent) override;
  void present(const DisplayList& list) override;

 private:
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
  void paint();
  void trackMouseLeave();
  void followPrimaryDisplay();
  void onSize(WPARAM kind, int width, int height);
  void onDpiChanged(UINT dpi, const RECT& suggested);
  void applyBounds(UINT flags);

  platform::WindowListener& listener_;
  uia::Host& automation_;
  HWND hwnd_ = nullptr;
  PixelRect placed_{};    // as the core last placed it; desktop coordinates
  PixelRect primary_{};   // the primary display the bounds were given for
  double scale_;          // of the display the window is on
  FrameSurface surface_;  // the window's pixels, as repaints leave them
  LayeredPresenter layered_;
  bool transparent_ = false;
  bool wholeFramePending_ = false;  // the layered window has not had the whole surface yet
  bool showPending_ = false;        // shown once the first frame is there
  bool trackingLeave_ = false;
  PixelRect bounds_;  // the client area's size, the frame's position
  platform::Decoration decoration_;
  bool applyingBounds_ = false;
};

}  // namespace gui::backends::win32
