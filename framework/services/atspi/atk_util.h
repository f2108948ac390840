// ATK leaves three things to the toolkit: the root object, the toolkit's
// name, and the global event listeners through which atk-bridge hears every
// object's signals. These hooks give ATK ours.
#pragma once

#include <atk/atk.h>

#include <string>

namespace gui::services::atspi {

// `root` answers atk_get_root(); null there means no tree (any more).
// `listenerAdded` is called each time atk-bridge starts listening to some
// event.
void installAtkUtil(AtkObject* (*root)(), void (*listenerAdded)(), std::string toolkitName);

}  // namespace gui::services::atspi
