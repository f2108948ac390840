// The order the keyboard walks through a window's controls: each parent's
// children sorted by TabOrder (ties and unset orders keep their stacking
// order, unset ones after the set ones), depth first. Only visible controls
// that can take the focus are stops; a hidden parent hides its children.
#pragma once

#include <vector>

namespace gui {

class TFmxObject;
class TControl;

std::vector<TControl*> TabStops(const std::vector<TFmxObject*>& children);

// The stop after `current` (before it when `backwards`), wrapping around;
// from no stop, or one that is no longer a stop, the first (the last).
// Null when there are no stops.
TControl* NextTabStop(const std::vector<TFmxObject*>& children, const TControl* current,
                      bool backwards);

}  // namespace gui
