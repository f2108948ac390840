#include "framework/services/atspi/bridge.h"

#include <atk-bridge.h>

#include "framework/base/errors.h"
#include "framework/services/atspi/atk_util.h"

namespace gui::services::atspi {
namespace {

Bridge* current = nullptr;

// Deprecated in ATK, yet still how atk-bridge hears of the focus ("focus:").
void tellFocusTracker(AtkObject* object) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  atk_focus_tracker_notify(object);
#pragma GCC diagnostic pop
}

}  // namespace

Bridge::Bridge(platform::AccessibleTree& tree) : tree_(tree) {
  current = this;
  installAtkUtil(&Bridge::root, &Bridge::listenerAdded, tree_.root().name());
  if (atk_bridge_adaptor_init(nullptr, nullptr) != 0) {
    current = nullptr;
    for (auto& [node, object] : objects_) g_object_unref(object);
    throw PlatformError("cannot reach the accessibility bus");
  }
  tree_.setEvents(this);
}

Bridge::~Bridge() {
  if (retell_)
    g_source_remove(retell_);
  tree_.setEvents(nullptr);
  atk_bridge_adaptor_cleanup();
  current = nullptr;
  for (auto& [node, object] : objects_) {
    detachAtkObject(object);
    g_object_unref(object);
  }
}

AtkObject* Bridge::root() {
  return current ? current->objectOf(&current->tree_.root()) : nullptr;
}

// atk-bridge listens only once a reader has asked for events, which comes
// after the window opened: the tree tells the windows' states again once it
// does, from the loop, when all the listeners are in.
void Bridge::listenerAdded() {
  if (!current || current->retell_)
    return;
  current->retell_ = g_idle_add(
      [](gpointer) -> gboolean {
        current->retell_ = 0;
        try {
          current->tree_.setEvents(current);
        } catch (...) {
          current->hold(std::current_exception());
        }
        return G_SOURCE_REMOVE;
      },
      nullptr);
}

AtkObject* Bridge::objectOf(platform::AccessibleNode* node) {
  if (!node)
    return nullptr;
  AtkObject*& object = objects_[node];
  if (!object)
    object = newAtkObject(*node, *this);
  return object;
}

// As GTK raises them: readers (Orca) follow windows through AtkWindow's
// signals and the focus through the focus tracker, beside the states.
void Bridge::stateChanged(platform::AccessibleNode& node, platform::AccessibleState state,
                          bool on) {
  AtkObject* object = objectOf(&node);
  const bool window = platform::isWindow(node.role());
  switch (state) {
    case platform::AccessibleState::Showing:
      atk_object_notify_state_change(object, ATK_STATE_VISIBLE, on);
      atk_object_notify_state_change(object, ATK_STATE_SHOWING, on);
      if (window)
        g_signal_emit_by_name(object, on ? "create" : "destroy");
      break;
    case platform::AccessibleState::Active:
      atk_object_notify_state_change(object, ATK_STATE_ACTIVE, on);
      if (window)
        g_signal_emit_by_name(object, on ? "activate" : "deactivate");
      break;
    case platform::AccessibleState::Busy:
      atk_object_notify_state_change(object, ATK_STATE_BUSY, on);
      break;
    case platform::AccessibleState::Focused:
      atk_object_notify_state_change(object, ATK_STATE_FOCUSED, on);
      if (on)
        tellFocusTracker(object);
      break;
  }
}

void Bridge::nodeGone(platform::AccessibleNode& node) {
  const auto found = objects_.find(&node);
  if (found == objects_.end())
    return;
  AtkObject* object = found->second;
  objects_.erase(found);
  detachAtkObject(object);
  atk_object_notify_state_change(object, ATK_STATE_DEFUNCT, TRUE);
  g_object_unref(object);
}

void Bridge::hold(std::exception_ptr error) {
  if (!held_)
    held_ = std::move(error);
}

int Bridge::poll(std::span<pollfd> fds, int timeoutMs) {
  const int ready = poll_.wait(fds, timeoutMs);
  if (held_)
    std::rethrow_exception(std::exchange(held_, nullptr));
  return ready;
}

}  // namespace gui::services::atspi
