#include "framework/backends/win32/window.h"

#include <windowsx.h>

#include <string>

#include "framework/backends/win32/keys.h"
#include "framework/backends/win32/screen_metrics.h"
#include "framework/base/errors.h"
#include "framework/platform/display_scale.h"
#include "framework/platform/follow_display.h"
#include "framework/render/software_presenter.h"
#include "framework/services/win32/utf16.h"

namespace gui::backends::win32 {
namespace {

using services::win32::toUtf16;

// Sizeable with every button is WS_OVERLAPPEDWINDOW; no frame is a popup.
DWORD styleOf(const platform::Decoration& d) {
  if (!d.framed)
    return WS_POPUP;
  return WS_OVERLAPPED | WS_CAPTION | (d.resizable ? WS_THICKFRAME : 0) |
         (d.systemMenu ? WS_SYSMENU : 0) | (d.minimize ? WS_MINIMIZEBOX : 0) |
         (d.maximize ? WS_MAXIMIZEBOX : 0);
}

}  // namespace

Win32Window::Win32Window(const WindowClass& windowClass, platform::WindowListener& listener,
                         uia::Host& automation, double scale)
    : listener_(listener),
      automation_(automation),
      primary_(primaryScreenMetrics(nullptr).primary),
      scale_(scale) {
  // The size comes with the first setBounds; WM_NCCREATE stores `this` on the
  // window before any other message arrives.
  hwnd_ = CreateWindowExW(WS_EX_APPWINDOW, windowClass.name(), L"", WS_POPUP, 0, 0, 0, 0, nullptr,
                          nullptr, windowClass.instance(), this);
  if (!hwnd_) {
    throw PlatformError("cannot create a window (Windows error " + std::to_string(GetLastError()) +
                        ")");
  }
}

Win32Window::~Win32Window() {
  // Messages sent while the window is torn down must not reach a listener
  // that may be half destroyed itself.
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
  automation_.windowGone(hwnd_);
  DestroyWindow(hwnd_);
}

LRESULT CALLBACK Win32Window::procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self =
        static_cast<Win32Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self)
    return DefWindowProcW(hwnd, message, wParam, lParam);
  return self->handle(message, wParam, lParam);
}

LRESULT Win32Window::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  const double x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  switch (message) {
    case WM_LBUTTONDOWN:
      // Captured, so that the release comes to this window even off its edge.
      SetCapture(hwnd_);
      listener_.onMouseDown(x, y);
      return 0;
    case WM_LBUTTONUP:
      ReleaseCapture();
      listener_.onMouseUp(x, y);
      return 0;
    case WM_ACTIVATE:
      listener_.onActivate(LOWORD(wParam) != WA_INACTIVE);
      // The default procedure gives the window the keyboard focus.
      return DefWindowProcW(hwnd_, message, wParam, lParam);
    case WM_MOUSEMOVE:
      trackMouseLeave();
      listener_.onMouseMove(x, y);
      return 0;
    case WM_MOUSELEAVE:
      trackingLeave_ = false;
      listener_.onMouseLeave();
      return 0;
    case WM_KEYDOWN: {
      const KeyStroke press = toKeyPress(wParam);
      listener_.onKeyDown(press);
      return 0;
    }
    case WM_CHAR:
      // The keys were handled as they went down; the window takes no text.
      return 0;
    case WM_GETOBJECT: {
      LRESULT result = 0;
      if (automation_.getObject(hwnd_, *this, wParam, lParam, result))
        return result;
      return DefWindowProcW(hwnd_, message, wParam, lParam);
    }
    case WM_CLOSE:
      // Alt+F4 and the taskbar's close: the core decides, so the default
      // handling, which would destroy the window, is left out.
      listener_.onCloseRequest();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // every pixel comes from the frame; erasing first would flicker
    case WM_PAINT:
      paint();
      return 0;
    case WM_SIZE:
      onSize(wParam, LOWORD(lParam), HIWORD(lParam));
      return 0;
    case WM_DPICHANGED:
      if (lParam)
        onDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_DISPLAYCHANGE:
      followPrimaryDisplay();
      return 0;
    default:
      return DefWindowProcW(hwnd_, message, wParam, lParam);
  }
}

void Win32Window::paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd_, &ps);
  if (!surface_.empty()) {
    const RECT& r = ps.rcPaint;
    BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, surface_.dc(), r.left, r.top,
           SRCCOPY);
  }
  EndPaint(hwnd_, &ps);
}

void Win32Window::trackMouseLeave() {
  if (trackingLeave_)
    return;
  TRACKMOUSEEVENT track{};
  track.cbSize = sizeof(track);
  track.dwFlags = TME_LEAVE;
  track.hwndTrack = hwnd_;
  trackingLeave_ = TrackMouseEvent(&track) != FALSE;
}

// Placed again by the same rule it was placed by, on the new primary display.
void Win32Window::followPrimaryDisplay() {
  const PixelRect primary = primaryScreenMetrics(nullptr).primary;
  if (primary == primary_)
    return;
  const PixelRect before = bounds_;
  setBounds(platform::followDisplay(placed_, primary_, primary));
  primary_ = primary;
  if (bounds_.width != before.width || bounds_.height != before.height)
    listener_.onResize(bounds_.width, bounds_.height);
}

void Win32Window::setCaption(const std::string& utf8) {
  SetWindowTextW(hwnd_, toUtf16(utf8).c_str());
}

// The primary display's top-left corner is the origin of the Windows desktop,
// so bounds relative to it are desktop coordinates as they are. The frame, if
// any, comes around the client area.
void Win32Window::setBounds(const PixelRect& bounds) {
  placed_ = bounds;
  bounds_ = platform::atLeastOnePixel(bounds);
  applyBounds(0);
}

void Win32Window::setDecoration(const platform::Decoration& decoration) {
  if (decoration == decoration_)
    return;
  decoration_ = decoration;
  const LONG_PTR kept = GetWindowLongPtrW(hwnd_, GWL_STYLE) & (WS_VISIBLE | WS_DISABLED);
  SetWindowLongPtrW(hwnd_, GWL_STYLE, kept | LONG_PTR(styleOf(decoration_)));
  applyBounds(SWP_FRAMECHANGED);
}

// The sizes Windows passes through while it applies ours are not the user's.
void Win32Window::applyBounds(UINT flags) {
  RECT outer{0, 0, bounds_.width, bounds_.height};
  AdjustWindowRectEx(&outer, styleOf(decoration_), FALSE,
                     DWORD(GetWindowLongPtrW(hwnd_, GWL_EXSTYLE)));
  applyingBounds_ = true;
  SetWindowPos(hwnd_, nullptr, bounds_.x, bounds_.y, outer.right - outer.left,
               outer.bottom - outer.top, flags | SWP_NOZORDER | SWP_NOACTIVATE);
  applyingBounds_ = false;
}

// Whoever resizes the window, the user through a frame or another program,
// the form follows, so that "X" stays in reach; minimising leaves the client
// area as it was.
void Win32Window::onSize(WPARAM kind, int width, int height) {
  if (applyingBounds_ || kind == SIZE_MINIMIZED ||
      (width == bounds_.width && height == bounds_.height))
    return;
  bounds_.width = width;
  bounds_.height = height;
  listener_.onResize(width, height);
}

// Per-Monitor v2: the window takes the rectangle Windows suggests for the new
// DPI (a window dragged between displays of different scales could otherwise
// flip back and forth between them). At a new scale the core then lays the form out again
// and places it by its own rule; at the same scale the window was only moved,
// and the form takes the new size as from any outside resize.
void Win32Window::onDpiChanged(UINT dpi, const RECT& suggested) {
  if (dpi == 0)
    return;
  applyingBounds_ = true;
  SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  applyingBounds_ = false;
  RECT client{};
  GetClientRect(hwnd_, &client);
  const PixelRect before = bounds_;
  bounds_ = {int(suggested.left), int(suggested.top), int(client.right), int(client.bottom)};
  const double scale = platform::scaleForDpi(dpi);
  if (scale != scale_) {
    scale_ = scale;
    listener_.onScaleChange(scale);
  } else if (bounds_.width != before.width || bounds_.height != before.height) {
    listener_.onResize(bounds_.width, bounds_.height);
  }
}

void Win32Window::setVisible(bool visible) {
  // Until a frame is there the window would show stale pixels, or nothing at
  // all once layered, so it waits for its first frame.
  showPending_ = visible && surface_.empty();
  if (!showPending_)
    ShowWindow(hwnd_, visible ? SW_SHOW : SW_HIDE);
}

void Win32Window::setTransparent(bool transparent) {
  if (transparent == transparent_)
    return;
  transparent_ = transparent;
  const LONG_PTR style = GetWindowLongPtrW(hwnd_, GWL_EXSTYLE);
  SetWindowLongPtrW(hwnd_, GWL_EXSTYLE,
                    transparent ? style | WS_EX_LAYERED : style & ~LONG_PTR(WS_EX_LAYERED));
  wholeFramePending_ = transparent;
  if (!transparent)
    InvalidateRect(hwnd_, nullptr, FALSE);
}

// A layered window takes its whole surface from a DIB, so the repaint is
// rasterised straight into the window's DIB section, the one copy of its
// pixels.
void Win32Window::present(const DisplayList& list) {
  if (list.windowWidth <= 0 || list.windowHeight <= 0)
    return;
  const bool resized = surface_.fit(list.windowWidth, list.windowHeight);
  Bitmap& pixels = surface_.pixels();
  render::rasterise(list, pixels);
  const PixelRect area = resized ? pixels.bounds() : list.area;
  if (transparent_) {
    const bool whole = resized || wholeFramePending_;
    if (whole || !area.empty())
      layered_.present(hwnd_, surface_, whole ? nullptr : &area);
    wholeFramePending_ = false;
  } else {
    RECT changed{area.x, area.y, area.right(), area.bottom()};
    InvalidateRect(hwnd_, &changed, FALSE);
    UpdateWindow(hwnd_);
  }
  if (showPending_) {
    showPending_ = false;
    ShowWindow(hwnd_, SW_SHOW);
  }
}

}  // namespace gui::backends::win32
