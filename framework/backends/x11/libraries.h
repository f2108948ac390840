// The X libraries, loaded when the backend is first tried instead of linked
// into the executable: a program showing on Wayland, or on no display at
// all, never maps them. The backend calls them through one table
// (xlib.h makes the calls read as plain Xlib).
#pragma once

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xauth.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/Xrender.h>
#include <X11/keysym.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <string>

namespace gui::backends::x11 {

// Indices into the loader's list of sonames.
enum Library { kX11, kX11Xcb, kXcb, kXcbShm, kXext, kXrandr, kXrender, kXau, kLibraryCount };

// Every function the backend calls, and xcb_shm_id (the one variable), with
// the library that has it; xlib.h maps the same names. A call to one left
// out fails the link, as gui_x11 links no X library. What Xlib's headers
// define as macros (XDestroyImage, ConnectionNumber, ...) is not here: those
// read the Display or the image.
#define TESSARIL_X11_SYMBOLS(S)           \
  S(kX11, XChangeProperty)                \
  S(kX11, XCloseDisplay)                  \
  S(kX11, XCopyArea)                      \
  S(kX11, XCreateColormap)                \
  S(kX11, XCreateGC)                      \
  S(kX11, XCreatePixmap)                  \
  S(kX11, XCreateWindow)                  \
  S(kX11, XDeleteContext)                 \
  S(kX11, XDestroyWindow)                 \
  S(kX11, XFindContext)                   \
  S(kX11, XFlush)                         \
  S(kX11, XFree)                          \
  S(kX11, XFreeColormap)                  \
  S(kX11, XFreeGC)                        \
  S(kX11, XFreePixmap)                    \
  S(kX11, XGetErrorText)                  \
  S(kX11, XGetSelectionOwner)             \
  S(kX11, XGetVisualInfo)                 \
  S(kX11, XGetWindowProperty)             \
  S(kX11, XGrabServer)                    \
  S(kX11, XInitImage)                     \
  S(kX11, XInternAtom)                    \
  S(kX11, XInternAtoms)                   \
  S(kX11, XMapWindow)                     \
  S(kX11, XMoveResizeWindow)              \
  S(kX11, XNextEvent)                     \
  S(kX11, XOpenDisplay)                   \
  S(kX11, XPending)                       \
  S(kX11, XPutImage)                      \
  S(kX11, XQueryPointer)                  \
  S(kX11, XResourceManagerString)         \
  S(kX11, XSaveContext)                   \
  S(kX11, XSelectInput)                   \
  S(kX11, XSetClassHint)                  \
  S(kX11, XSetErrorHandler)               \
  S(kX11, XSetIOErrorHandler)             \
  S(kX11, XSetInputFocus)                 \
  S(kX11, XSetWMClientMachine)            \
  S(kX11, XSetWMHints)                    \
  S(kX11, XSetWMIconName)                 \
  S(kX11, XSetWMName)                     \
  S(kX11, XSetWMNormalHints)              \
  S(kX11, XSetWMProtocols)                \
  S(kX11, XSetWindowBackground)           \
  S(kX11, XSetWindowBackgroundPixmap)     \
  S(kX11, XStringListToTextProperty)      \
  S(kX11, XSync)                          \
  S(kX11, XUngrabServer)                  \
  S(kX11, XWithdrawWindow)                \
  S(kX11, XkbKeycodeToKeysym)             \
  S(kX11, XrmDestroyDatabase)             \
  S(kX11, XrmGetResource)                 \
  S(kX11, XrmGetStringDatabase)           \
  S(kX11, XrmInitialize)                  \
  S(kX11, XrmUniqueQuark)                 \
  S(kX11, Xutf8TextListToTextProperty)    \
  S(kX11Xcb, XGetXCBConnection)           \
  S(kXcb, xcb_connection_has_error)       \
  S(kXcb, xcb_generate_id)                \
  S(kXcb, xcb_get_extension_data)         \
  S(kXcb, xcb_request_check)              \
  S(kXcbShm, xcb_shm_attach_fd_checked)   \
  S(kXcbShm, xcb_shm_id)                  \
  S(kXcbShm, xcb_shm_query_version)       \
  S(kXcbShm, xcb_shm_query_version_reply) \
  S(kXext, XShmCreateImage)               \
  S(kXext, XShmDetach)                    \
  S(kXext, XShmGetEventBase)              \
  S(kXext, XShmPutImage)                  \
  S(kXrandr, XRRFreeMonitors)             \
  S(kXrandr, XRRGetMonitors)              \
  S(kXrandr, XRRQueryExtension)           \
  S(kXrandr, XRRQueryVersion)             \
  S(kXrandr, XRRSelectInput)              \
  S(kXrandr, XRRUpdateConfiguration)      \
  S(kXrender, XRenderComposite)           \
  S(kXrender, XRenderCreatePicture)       \
  S(kXrender, XRenderCreateSolidFill)     \
  S(kXrender, XRenderFillRectangle)       \
  S(kXrender, XRenderFindStandardFormat)  \
  S(kXrender, XRenderFindVisualFormat)    \
  S(kXrender, XRenderFreePicture)         \
  S(kXrender, XRenderQueryExtension)      \
  S(kXrender, XRenderQueryVersion)        \
  S(kXau, XauFileName)

// The symbols under their own names, each a pointer of its own type.
struct Xlib {
#define TESSARIL_X11_FIELD(library, name) decltype(&::name) name;
  TESSARIL_X11_SYMBOLS(TESSARIL_X11_FIELD)
#undef TESSARIL_X11_FIELD
};

// Null until loadLibraries succeeds. A plain global: a call through it costs
// what a call into a linked library costs, one load and an indirect jump.
extern Xlib xlib;

// Loads every library and resolves every symbol, the first time: "" once
// they are, else why not, naming the library (the next call tries again).
// From the thread that chooses the backend.
std::string loadLibraries();

}  // namespace gui::backends::x11
