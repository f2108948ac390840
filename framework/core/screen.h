// The primary display as the program sees it: its size in logical units.
#pragma once

#include "framework/base/geometry.h"
#include "framework/platform/backend.h"

namespace gui {

class TScreen {
 public:
  explicit TScreen(platform::Backend& backend) : backend_(backend) {}

  // Physical pixels divided by the display's scale factor.
  TSizeF Size() const;
  float Width() const { return Size().Width; }
  float Height() const { return Size().Height; }

 private:
  platform::Backend& backend_;
};

extern TScreen* Screen;

}  // namespace gui
