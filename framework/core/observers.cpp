#include "framework/core/observers.h"

#include <algorithm>
#include <vector>

namespace gui {
namespace {

std::vector<ObjectObserver*>& observers() {
  static std::vector<ObjectObserver*> list;
  return list;
}

// A copy: an observer may add or remove observers while it is told.
template <class Tell>
void tellEach(Tell tell) {
  if (observers().empty())
    return;
  const std::vector<ObjectObserver*> now = observers();
  for (ObjectObserver* observer : now) tell(*observer);
}

}  // namespace

void addObserver(ObjectObserver& observer) {
  observers().push_back(&observer);
}

void removeObserver(ObjectObserver& observer) {
  std::erase(observers(), &observer);
}

void notifyFocusMoved(TCommonCustomForm& form, TControl* previous, TControl* focused) {
  tellEach([&](ObjectObserver& o) { o.focusMoved(form, previous, focused); });
}

void notifyStateChanged(TFmxObject& object) {
  tellEach([&](ObjectObserver& o) { o.stateChanged(object); });
}

void notifyDestroying(TFmxObject& object) {
  tellEach([&](ObjectObserver& o) { o.destroying(object); });
}

}  // namespace gui
