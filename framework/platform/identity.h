// What the program calls itself. The program gives it once, at start-up; the
// backends sign their messages with it and name their windows after it.
#pragma once

#include <string>

namespace gui::platform {

struct ProgramIdentity {
  // One lower-case word: the start of every message, the instance part of
  // X11's WM_CLASS.
  std::string name;
  // As people read it: the class part of WM_CLASS, the title of error
  // dialogs; with "Form" after it, the name of the Win32 window class.
  std::string title;
};

}  // namespace gui::platform
