#include "framework/core/screen.h"

namespace gui {

TScreen* Screen = nullptr;

TSizeF TScreen::Size() const {
  const platform::ScreenMetrics m = backend_.screen();
  return {float(m.primary.width / m.scale), float(m.primary.height / m.scale)};
}

}  // namespace gui
