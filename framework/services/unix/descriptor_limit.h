// Telling "no file could be opened" apart from the failure it causes, so that
// a message names the descriptor limit rather than a missing font or display.
#pragma once

#include <string>

namespace gui::services::unix {

// Empty when the process can still open a file; otherwise why not, such as
// "no file descriptor is free (the limit is 4)".
std::string descriptorShortage();

// True where the limit leaves so few descriptors that work done on a thread
// beside the display connection would race it for the last of them.
bool descriptorsScarce();

}  // namespace gui::services::unix
