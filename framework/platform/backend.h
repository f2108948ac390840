// The narrow interface between the framework's core and a platform backend.
// A backend gives windows it can show, move, resize and make transparent,
// takes recorded repaints for them, tells the primary display's metrics, keeps a
// monotonic clock and waits for events. Everything above this line is the
// same on every platform; everything below it is one backend's business.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "framework/base/bitmap.h"
#include "framework/base/display_list.h"
#include "framework/base/geometry.h"
#include "framework/base/keys.h"
#include "framework/platform/identity.h"

namespace gui::platform {

class AccessibleTree;

// The primary display, in physical pixels of the virtual desktop.
struct ScreenMetrics {
  PixelRect primary;   // origin and size of the primary display
  double scale = 1.0;  // physical pixels per logical unit
};

// How the platform frames a window: not at all, or with the window
// manager's title bar and border and the title bar buttons asked for.
struct Decoration {
  bool framed = false;
  bool resizable = false;  // the border can be dragged
  bool systemMenu = false;
  bool minimize = false;
  bool maximize = false;
  bool operator==(const Decoration&) const = default;
};

// What a window tells the core. Positions are physical pixels relative to the
// window's top-left corner. Calls arrive from inside Backend::waitEvents and
// go into a queue the run loop empties afterwards, so a backend may make them
// from anywhere, a platform callback included.
class WindowListener {
 public:
  virtual void onMouseMove(double x, double y) = 0;
  virtual void onMouseDown(double x, double y) = 0;  // primary button
  virtual void onMouseUp(double x, double y) = 0;
  virtual void onMouseLeave() = 0;
  // A key went down while the window had the keyboard focus (repeats too).
  virtual void onKeyDown(const KeyStroke& press) = 0;
  virtual void onCloseRequest() = 0;  // the user asked the platform to close it
  // The window has another client size (physical pixels) than the core
  // asked for: the user or the window manager resized a framed window,
  // another client resized any window, or the primary display changed.
  virtual void onResize(int width, int height) = 0;
  // The platform lost the window's contents in this area; the core paints
  // it again.
  virtual void onExpose(const PixelRect& area) = 0;
  // The window's display now has `scale` physical pixels per logical unit
  // (the user changed it, or the window went to another display); only a
  // change is reported.
  virtual void onScaleChange(double scale) = 0;
  // The window gained or lost the input focus (keys now go to it, or no
  // longer).
  virtual void onActivate(bool active) = 0;

 protected:
  ~WindowListener() = default;
};

class NativeWindow {
 public:
  virtual ~NativeWindow() = default;

  virtual void setCaption(const std::string& utf8) = 0;
  // Position of the window's top-left corner (its frame's, when framed)
  // relative to the primary display's top-left corner, and size of its
  // client area, the part the frames fill; physical pixels. Takes effect at
  // once.
  virtual void setBounds(const PixelRect& bounds) = 0;
  // A window starts unframed. Takes effect at once, the client area keeping
  // its size.
  virtual void setDecoration(const Decoration& decoration) = 0;
  virtual void setVisible(bool visible) = 0;
  // Off: the frame is shown as opaque. On: the frame's alpha makes the window
  // see-through where it is not 255.
  virtual void setTransparent(bool transparent) = 0;
  // Shows a repaint of `list.area`, whole: no state between the window's
  // previous contents and the new ones may ever be seen.
  virtual void present(const DisplayList& list) = 0;
  // The window's icon, premultiplied, for platforms that take it as pixels
  // from the program; where the executable carries its icon, this is unused.
  virtual void setIcon(const Bitmap&) {}
};

class Backend {
 public:
  virtual ~Backend() = default;

  virtual ScreenMetrics screen() = 0;
  virtual std::unique_ptr<NativeWindow> createWindow(WindowListener& listener) = 0;
  // Seconds on a monotonic clock.
  virtual double now() = 0;
  // Dispatches pending events to the windows' listeners, waiting at most
  // `timeout` seconds for the first one; a negative timeout waits until an
  // event comes. Returns early once something was dispatched.
  virtual void waitEvents(double timeout) = 0;
  // True when the platform paces the windows' frames and the last
  // waitEvents ended with its request for the next one (a compositor's
  // frame callback): the animations tick then, at the platform's pace.
  // Where a window takes a frame at any time, they keep the program's own
  // 60 Hz timer.
  virtual bool frameRequested() { return false; }
  // Shows an error message to the user (a dialog, or a line on stderr).
  virtual void reportError(const std::string& message) = 0;
  // The application's accessible tree, which the backend publishes through
  // the platform's accessibility interface if and once that is on; null
  // withdraws it, before the tree goes.
  virtual void setAccessibleTree(platform::AccessibleTree*) {}
};

// One backend built into the executable.
struct BackendEntry {
  const char* name;  // as the backend override names it
  // Why the backend cannot serve here (its display server is not set, ...),
  // or empty when it may. A cheap look: connecting is create's job.
  std::string (*unavailable)();
  // Connects for the program `identity` names. Throws PlatformError when the
  // display server cannot be reached or cannot show the program's window.
  std::unique_ptr<Backend> (*create)(const ProgramIdentity& identity);
  bool onRequestOnly = false;  // tried only when the override names it
};

// The backends built into this executable, in the order they are tried:
// Wayland, then X11 on Linux; Win32 on Windows; headless only on request.
std::span<const BackendEntry> builtInBackends();

}  // namespace gui::platform
