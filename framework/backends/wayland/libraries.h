// Loading the backend's libraries by their sonames, so that a program on
// X11 maps none of them: libwayland-client and libxkbcommon when the
// backend is tried, libwayland-cursor when the pointer first enters.
#pragma once

#include <string>

namespace gui::backends::wayland {

// Loads libwayland-client and libxkbcommon with every function the backend
// calls, if they are not loaded: empty when they are, else why not (the
// library that cannot be loaded, or the function it lacks).
std::string loadLibraries();

// Loads libwayland-cursor if it is not loaded; false when it cannot be,
// which leaves the pointer's image to the compositor.
bool loadCursorLibrary();

// Unloads the three, when the backend stepped aside for another: nothing
// of them may be in use.
void unloadLibraries();

}  // namespace gui::backends::wayland
