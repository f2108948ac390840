// The properties that tell a window manager what a window is: who owns it,
// the frame it wants (the overlay none), where it must stand and that it
// takes close requests instead of being killed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "framework/backends/x11/atoms.h"
#include "framework/backends/x11/xlib.h"
#include "framework/base/bitmap.h"
#include "framework/base/geometry.h"
#include "framework/platform/backend.h"
#include "framework/platform/identity.h"

namespace gui::backends::x11 {

// Class, process, machine, protocols, input hint and no decorations.
void setIdentity(Display* display, ::Window window, const Atoms& atoms,
                 const platform::ProgramIdentity& identity);

void setTitle(Display* display, ::Window window, const Atoms& atoms, const std::string& utf8);
// The title as an ICCCM STRING (Latin-1, no control characters but tab and
// newline), or nothing when it has a character that cannot be one.
std::optional<std::string> latin1Title(std::string_view utf8);

// _NET_WM_ICON from premultiplied pixels.
void setIcon(Display* display, ::Window window, const Atoms& atoms, const Bitmap& icon);

// Position and size as the user's choice, and unless `resizable` a fixed
// size, so that placing and tiling window managers leave the window where the
// program put it. `bounds` is in root window coordinates.
void setPlacement(Display* display, ::Window window, const PixelRect& bounds, bool resizable);

// The frame and title bar buttons the window manager is to give the window.
void setDecorationHints(Display* display, ::Window window, const Atoms& atoms,
                        const platform::Decoration& decoration);

}  // namespace gui::backends::x11
