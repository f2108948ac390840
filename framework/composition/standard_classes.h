// The framework's own classes in the class registry, under the names a
// stored composition uses. They sit above the classes they describe, so the
// object model knows nothing of the controls.
#pragma once

#include "framework/core/rtti.h"

namespace gui::rtti {

// The registry with the standard classes in it, registered on the first call.
ClassRegistry& StandardClasses();

}  // namespace gui::rtti
