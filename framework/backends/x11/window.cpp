#include "framework/backends/x11/window.h"

#include <algorithm>
#include <cstdio>

#include "framework/backends/x11/argb_visual.h"
#include "framework/backends/x11/keys.h"
#include "framework/backends/x11/window_properties.h"
#include "framework/backends/x11/xlib.h"
#include "framework/platform/follow_display.h"
#include "framework/services/unix/freetype_release.h"

namespace gui::backends::x11 {
namespace {

// StructureNotify: the window's destruction and outside resizes. Motion as
// hints: the server sends one motion event and no more until the pointer is
// asked for, so a pointer flood leaves one event queued, not thousands.
constexpr long kEventMask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            PointerMotionHintMask | LeaveWindowMask | KeyPressMask |
                            StructureNotifyMask | FocusChangeMask;

// Finds our window object from an event's window id.
XContext windowContext() {
  static const XContext context = XUniqueContext();
  return context;
}

::Window createWindow(Display* display, ::Window root, const WindowVisual& visual,
                      Colormap colormap, const PixelRect& at) {
  XSetWindowAttributes attributes{};
  // No background: the server would fill the window with it before each
  // frame arrives, which shows as a flash.
  attributes.background_pixmap = None;
  attributes.border_pixel = 0;  // a window of another visual takes no border from the root's
  attributes.colormap = colormap;
  attributes.event_mask = kEventMask;
  return XCreateWindow(display, root, at.x, at.y, unsigned(at.width), unsigned(at.height), 0,
                       visual.depth, InputOutput, visual.visual,
                       CWBackPixmap | CWBorderPixel | CWColormap | CWEventMask, &attributes);
}

// The default visual shares the screen's colormap; another visual needs one
// of its own.
Colormap colormapFor(Display* display, int screen, ::Window root, const WindowVisual& visual) {
  if (visual.visual == DefaultVisual(display, screen))
    return DefaultColormap(display, screen);
  return XCreateColormap(display, root, visual.visual, AllocNone);
}

}  // namespace

X11Window::X11Window(std::shared_ptr<Connection> connection, platform::WindowListener& listener,
                     const PixelRect& primary)
    : connection_(std::move(connection)),
      display_(connection_->display()),
      listener_(listener),
      primary_(primary),
      visual_(chooseVisual(display_, connection_->screen())),
      colormap_(colormapFor(display_, connection_->screen(), connection_->root(), visual_)),
      window_(createWindow(display_, connection_->root(), visual_, colormap_, rootBounds())),
      presenter_(createPresenter(display_, window_, visual_, connection_->canShareMemory())) {
  setIdentity(display_, window_, connection_->atoms(), connection_->identity());
  setPlacement(display_, window_, rootBounds(), decoration_.resizable);
  XSaveContext(display_, window_, windowContext(), reinterpret_cast<XPointer>(this));
  connection_->watchWindow(window_);
  connection_->addDisplayListener(this);
}

X11Window::~X11Window() {
  connection_->removeDisplayListener(this);
  presenter_.reset();
  XDeleteContext(display_, window_, windowContext());
  if (!connection_->windowLost(window_))
    XDestroyWindow(display_, window_);
  connection_->unwatchWindow(window_);
  if (colormap_ != DefaultColormap(display_, connection_->screen()))
    XFreeColormap(display_, colormap_);
  XFlush(display_);
}

void X11Window::setCaption(const std::string& utf8) {
  setTitle(display_, window_, connection_->atoms(), utf8);
}

void X11Window::setBounds(const PixelRect& bounds) {
  placed_ = bounds;
  place(bounds);
}

void X11Window::place(const PixelRect& bounds) {
  // X has no empty windows; a zero size would be a protocol error.
  bounds_ = platform::atLeastOnePixel(bounds);
  const PixelRect at = rootBounds();
  setPlacement(display_, window_, at, decoration_.resizable);
  moveResize(at);
}

// The manager reads the hints when it takes the window on; a window already
// on screen is taken off and given to it again, as GLFW does.
void X11Window::setDecoration(const platform::Decoration& decoration) {
  if (decoration == decoration_)
    return;
  decoration_ = decoration;
  setDecorationHints(display_, window_, connection_->atoms(), decoration_);
  setPlacement(display_, window_, rootBounds(), decoration_.resizable);
  if (mapped_) {
    XWithdrawWindow(display_, window_, connection_->screen());
    map();
  }
}

void X11Window::moveResize(const PixelRect& at) {
  lastMoveResize_ = NextRequest(display_);
  XMoveResizeWindow(display_, window_, at.x, at.y, unsigned(at.width), unsigned(at.height));
}

// Whoever resizes the window, the user through a frame or another client,
// the form follows, so that "X" stays in reach. A size from before the
// latest one asked for is an earlier request of ours catching up.
void X11Window::onConfigure(const XConfigureEvent& event) {
  if (event.window != window_ || (!event.send_event && event.serial < lastMoveResize_) ||
      (event.width == bounds_.width && event.height == bounds_.height))
    return;
  bounds_.width = event.width;
  bounds_.height = event.height;
  listener_.onResize(event.width, event.height);
}

void X11Window::setVisible(bool visible) {
  if (visible == visible_)
    return;
  visible_ = visible;
  if (!visible && mapped_) {
    XWithdrawWindow(display_, window_, connection_->screen());
    mapped_ = false;
  }
  // The first map waits for the first frame, so the window never shows at
  // a size or place it is about to leave.
  if (visible && hasFrame_)
    map();
}

void X11Window::setTransparent(bool transparent) {
  // A window with an alpha channel has had it from the start; whether the
  // alpha counts is up to the compositing manager, so all there is to do is
  // to say, once, when it will not.
  transparencyWanted_ = transparent;
  if (mapped_)
    sayIfOpaque();
}

// Said as the window first maps, not when it is made: the line is about how
// the overlay shows. A program that loses its display before then has shown
// nothing and says only that: the selection query is a round trip, which
// ends it as a lost connection.
void X11Window::sayIfOpaque() {
  if (!transparencyWanted_ || transparencyChecked_)
    return;
  transparencyChecked_ = true;
  const char* name = connection_->identity().name.c_str();
  if (!visual_.alpha) {
    std::fprintf(stderr,
                 "%s: the X server offers no visual with an alpha channel; the overlay is "
                 "shown without transparency\n",
                 name);
  } else if (!compositorRunning()) {
    std::fprintf(stderr, "%s: no compositing manager; the overlay is shown without transparency\n",
                 name);
  }
}

// Every animation tick runs this (hot: see X11Backend::now); a whole frame
// is rare, and its part is kept out of the way.
[[gnu::hot]] void X11Window::present(const DisplayList& list) {
  hasFrame_ = true;
  if (!visible_)
    return;
  // Drawn at once: without a window manager the window is mapped by now and
  // this is the first frame on screen. Under one the map waits for the
  // manager and the frame is lost, but the Expose that follows the real map
  // asks for it again.
  if (mapped_)
    presenter_->present(list);
  else
    mapWithFrame(list);
  if (list.coversWindow())
    presentedWholeFrame();
}

void X11Window::presentedWholeFrame() {
  wholeFrameSerial_ = NextRequest(display_) - 1;
  // A whole frame (the first, an exposure's, a resize's) goes out now.
  // Left in Xlib's buffer it waits for the next wait for events, and only
  // if that finds no event already queued, which the reply to the map's
  // window-manager query often brings: the next pass of the loop, such as
  // the logo's decode on the first animation tick (150-200 ms), would come
  // first.
  XFlush(display_);
  // Its text is drawn: nothing needs FreeType until new text or a new size.
  services::unix::closeFreeType();
}

void X11Window::setIcon(const Bitmap& icon) {
  x11::setIcon(display_, window_, connection_->atoms(), icon);
}

void X11Window::dispatch(Display* display, const XEvent& event) {
  XPointer window = nullptr;
  if (XFindContext(display, event.xany.window, windowContext(), &window) == 0)
    reinterpret_cast<X11Window*>(window)->handle(event);
}

// Asking for the pointer gives where it is now and has the server send the
// next hint.
void X11Window::onMotion(const XMotionEvent& event) {
  if (!event.is_hint) {
    listener_.onMouseMove(event.x, event.y);
    return;
  }
  Window root = None, child = None;
  int rootX = 0, rootY = 0, x = 0, y = 0;
  unsigned int buttons = 0;
  if (XQueryPointer(connection_->display(), window_, &root, &child, &rootX, &rootY, &x, &y,
                    &buttons))
    listener_.onMouseMove(x, y);
}

void X11Window::handle(const XEvent& event) {
  const Atoms& atoms = connection_->atoms();
  switch (event.type) {
    case Expose:
      onExpose(event.xexpose);
      break;
    case ButtonPress:
      if (event.xbutton.button == Button1)
        listener_.onMouseDown(event.xbutton.x, event.xbutton.y);
      break;
    case ButtonRelease:
      if (event.xbutton.button == Button1)
        listener_.onMouseUp(event.xbutton.x, event.xbutton.y);
      break;
    case MotionNotify:
      onMotion(event.xmotion);
      break;
    case LeaveNotify:
      listener_.onMouseLeave();
      break;
    case KeyPress:
      listener_.onKeyDown(toKeyPress(event.xkey));
      break;
    case FocusIn:
    case FocusOut:
      onFocus(event.xfocus);
      break;
    case MapNotify:
      takeFocusUnmanaged();
      break;
    case ConfigureNotify:
      onConfigure(event.xconfigure);
      break;
    case DestroyNotify:
      if (event.xdestroywindow.window == window_)
        connection_->loseWindow(window_);
      break;
    case ClientMessage:
      if (event.xclient.message_type != atoms.wmProtocols || event.xclient.format != 32)
        break;
      if (Atom(event.xclient.data.l[0]) == atoms.wmTakeFocus)
        takeFocus(Time(event.xclient.data.l[1]));
      else if (Atom(event.xclient.data.l[0]) == atoms.wmDeleteWindow)
        listener_.onCloseRequest();
      break;
    default:
      presenter_->onEvent(event);
  }
}

// Grabs (a window manager's key binding held) move the focus only for a
// moment, and the pointer's focus is not the keyboard's: neither activates.
void X11Window::onFocus(const XFocusChangeEvent& event) {
  if (event.mode == NotifyGrab || event.mode == NotifyUngrab || event.detail == NotifyPointer ||
      (event.type == FocusOut && event.detail == NotifyInferior))
    return;
  listener_.onActivate(event.type == FocusIn);
}

// Placed again by the same rule it was placed by, on the new primary display.
void X11Window::onDisplayChange(const PixelRect& primary) {
  if (primary == primary_)
    return;
  placed_ = platform::followDisplay(placed_, primary_, primary);
  primary_ = primary;
  const PixelRect before = bounds_;
  place(placed_);
  if (bounds_.width != before.width || bounds_.height != before.height)
    listener_.onResize(bounds_.width, bounds_.height);
}

// The server reports a lost area as a series of rectangles, which may arrive
// over more than one wait for events; the area is reported whole, once the
// series is complete, so that it is repainted in one step and no picture
// shows part of it drawn again. A rectangle the server lost before it handled
// our latest whole frame is left out: that frame has drawn it again (the map
// of a window drawn at once would otherwise cost every first frame twice).
void X11Window::onExpose(const XExposeEvent& event) {
  if (event.serial >= wholeFrameSerial_)
    exposed_ = unite(exposed_, {event.x, event.y, event.width, event.height});
  if (event.count == 0 && !exposed_.empty()) {
    listener_.onExpose(exposed_);
    exposed_ = {};
  }
}

// The first frame costs no pass over the whole window of its own: its clear
// is the background the server paints as it maps the window, and only the
// parts over it are drawn. The server is held for the few requests between
// the map and the last part, so that no other client (the compositing
// manager, a screenshot) sees the window without its parts. The background
// goes back to none, so that later exposures and resizes show no bare dim
// before their repaint. Under a window manager the map only asks the
// manager, which maps the window later and loses parts drawn now, so the
// frame goes the usual way, and the server is not held up for nothing.
void X11Window::mapWithFrame(const DisplayList& list) {
  const std::optional<unsigned long> background = presenter_->background(list);
  if (!background || managed()) {
    map();
    presenter_->present(list);
    return;
  }
  XGrabServer(display_);
  XSetWindowBackground(display_, window_, *background);
  map();
  presenter_->presentOverBackground(list);
  XSetWindowBackgroundPixmap(display_, window_, None);
  XUngrabServer(display_);
}

void X11Window::map() {
  sayIfOpaque();
  XMapWindow(display_, window_);
  // Some window managers place a window by their own rules when it maps
  // and only honour a position asked for once it is managed.
  const PixelRect at = rootBounds();
  moveResize(at);
  mapped_ = true;
}

// With no window manager to hand out the focus, the overlay takes it when
// it appears, so that the keyboard reaches its button; under a manager it
// waits for WM_TAKE_FOCUS.
void X11Window::takeFocusUnmanaged() {
  if (!managed())
    takeFocus(CurrentTime);
}

bool X11Window::managed() const {
  return XGetSelectionOwner(display_, connection_->atoms().windowManagerSelection) != None;
}

// The window may be unmapped again by the time the request arrives, which
// the server answers with BadMatch: nothing to report, the focus stays
// where it was.
void X11Window::takeFocus(Time time) {
  ErrorTrap trap(*connection_);
  XSetInputFocus(display_, window_, RevertToParent, time);
  trap.failed();
}

PixelRect X11Window::rootBounds() const {
  return {primary_.x + bounds_.x, primary_.y + bounds_.y, bounds_.width, bounds_.height};
}

bool X11Window::compositorRunning() const {
  return XGetSelectionOwner(display_, connection_->atoms().compositorSelection) != None;
}

}  // namespace gui::backends::x11
