#include "framework/backends/x11/window_properties.h"

#include <unistd.h>

#include <array>
#include <climits>
#include <vector>

#include "framework/backends/x11/xlib.h"
#include "framework/base/utf8.h"

namespace gui::backends::x11 {
namespace {

void setCardinals(Display* display, ::Window window, Atom property, Atom type, const long* values,
                  int count) {
  XChangeProperty(display, window, property, type, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(values), count);
}

void setClientMachine(Display* display, ::Window window) {
  char host[HOST_NAME_MAX + 1] = {};
  if (gethostname(host, sizeof host - 1) != 0)
    return;
  char* list[] = {host};
  XTextProperty text{};
  if (!XStringListToTextProperty(list, 1, &text))
    return;
  XSetWMClientMachine(display, window, &text);
  XFree(text.value);
}

// _NET_WM_ICON wants straight alpha: undo the premultiplication, rounding.
unsigned long straightArgb(uint32_t p) {
  const uint32_t a = alphaOf(p);
  if (a == 0)
    return 0;
  const auto unmultiply = [a](uint32_t c) {
    return std::min<uint32_t>(255, (c * 255 + a / 2) / a);
  };
  return packPixel(a, unmultiply(redOf(p)), unmultiply(greenOf(p)), unmultiply(blueOf(p)));
}

}  // namespace

void setIdentity(Display* display, ::Window window, const Atoms& atoms,
                 const platform::ProgramIdentity& identity) {
  // Xlib's structure lacks the const; XSetClassHint only reads the names.
  XClassHint classHint{const_cast<char*>(identity.name.c_str()),
                       const_cast<char*>(identity.title.c_str())};
  XSetClassHint(display, window, &classHint);

  XWMHints hints{};
  hints.flags = InputHint | StateHint;
  hints.input = True;
  hints.initial_state = NormalState;
  XSetWMHints(display, window, &hints);

  // Input hint and WM_TAKE_FOCUS: the window manager offers the focus and
  // the window takes it itself (the "locally active" model).
  Atom protocols[] = {atoms.wmDeleteWindow, atoms.wmTakeFocus};
  XSetWMProtocols(display, window, protocols, 2);

  // _NET_WM_PID only means something together with the machine it runs on.
  const long pid = getpid();
  setCardinals(display, window, atoms.netWmPid, XA_CARDINAL, &pid, 1);
  setClientMachine(display, window);

  setDecorationHints(display, window, atoms, {});
}

// The Motif hints every current window manager still reads: which functions
// the manager offers and which parts of its frame it draws.
void setDecorationHints(Display* display, ::Window window, const Atoms& atoms,
                        const platform::Decoration& d) {
  // Flags, then the functions, then the parts of the frame, as Motif numbers them.
  constexpr long kFunctionsGiven = 1, kDecorationsGiven = 2;
  constexpr long kResize = 2, kMove = 4, kMinimize = 8, kMaximize = 16, kClose = 32;
  constexpr long kBorder = 2, kResizeHandles = 4, kTitle = 8, kMenu = 16, kMinimizeButton = 32,
                 kMaximizeButton = 64;
  std::array<long, 5> hints{kFunctionsGiven | kDecorationsGiven, 0, 0, 0, 0};
  if (d.framed) {
    hints[1] = kMove | kClose | (d.resizable ? kResize : 0) | (d.minimize ? kMinimize : 0) |
               (d.maximize ? kMaximize : 0);
    hints[2] = kBorder | kTitle | (d.resizable ? kResizeHandles : 0) | (d.systemMenu ? kMenu : 0) |
               (d.minimize ? kMinimizeButton : 0) | (d.maximize ? kMaximizeButton : 0);
  } else {
    hints[0] = kDecorationsGiven;  // no frame; what the manager may do stays its own
  }
  setCardinals(display, window, atoms.motifWmHints, atoms.motifWmHints, hints.data(), hints.size());
}

void setTitle(Display* display, ::Window window, const Atoms& atoms, const std::string& utf8) {
  XChangeProperty(display, window, atoms.netWmName, atoms.utf8String, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(utf8.data()), int(utf8.size()));
  // WM_NAME is for window managers that predate UTF-8 titles: Latin-1 when
  // that holds the title, as here, else compound text. Xlib's conversion to
  // compound text loads its locale support (tables read from disk, code and
  // heap that stay), so a Latin-1 title is written without it.
  if (std::optional<std::string> latin1 = latin1Title(utf8)) {
    XTextProperty text{reinterpret_cast<unsigned char*>(latin1->data()), XA_STRING, 8,
                       latin1->size()};
    XSetWMName(display, window, &text);
    XSetWMIconName(display, window, &text);
    return;
  }
  char* list[] = {const_cast<char*>(utf8.c_str())};
  XTextProperty text{};
  if (Xutf8TextListToTextProperty(display, list, 1, XStdICCTextStyle, &text) < Success)
    return;
  XSetWMName(display, window, &text);
  XSetWMIconName(display, window, &text);
  XFree(text.value);
}

std::optional<std::string> latin1Title(std::string_view utf8) {
  std::string latin1;
  for (const char32_t c : decodeUtf8(utf8)) {
    const bool control = c < 0x20 || (c >= 0x7f && c < 0xa0);
    if (c > 0xff || (control && c != U'\t' && c != U'\n'))
      return std::nullopt;
    latin1.push_back(char(c));
  }
  return latin1;
}

void setIcon(Display* display, ::Window window, const Atoms& atoms, const Bitmap& icon) {
  if (icon.empty())
    return;
  // Format 32 properties travel as longs in Xlib, whatever their size.
  std::vector<long> data{icon.width(), icon.height()};
  data.reserve(2 + size_t(icon.width()) * icon.height());
  for (int y = 0; y < icon.height(); ++y) {
    for (int x = 0; x < icon.width(); ++x) data.push_back(long(straightArgb(icon.pixel(x, y))));
  }
  setCardinals(display, window, atoms.netWmIcon, XA_CARDINAL, data.data(), int(data.size()));
}

void setPlacement(Display* display, ::Window window, const PixelRect& bounds, bool resizable) {
  XSizeHints hints{};
  hints.flags = USPosition | PPosition | USSize | PSize | (resizable ? 0 : PMinSize | PMaxSize);
  hints.x = bounds.x;
  hints.y = bounds.y;
  hints.width = hints.min_width = hints.max_width = bounds.width;
  hints.height = hints.min_height = hints.max_height = bounds.height;
  XSetWMNormalHints(display, window, &hints);
}

}  // namespace gui::backends::x11
