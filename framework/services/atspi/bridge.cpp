#include "framework/services/atspi/bridge.h"

#include <atk-bridge.h>

#include "framework/base/errors.h"
#include "framework/services/atspi/atk_util.h"

namespace gui::services::atspi {
namespace {

Bridge* current = nullptr;

}  // namespace

Bridge::Bridge(platform::AccessibleTree& tree) : tree_(tree) {
  current = this;
  installAtkUtil(&Bridge::root, tree_.root().name());
  if (atk_bridge_adaptor_init(nullptr, nullptr) != 0) {
    current = nullptr;
    for (auto& [node, object] : objects_) g_object_unref(object);
    throw PlatformError("cannot reach the accessibility bus");
  }
  tree_.setEvents(this);
}

Bridge::~Bridge() {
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

AtkObject* Bridge::objectOf(platform::AccessibleNode* node) {
  if (!node)
    return nullptr;
  AtkObject*& object = objects_[node];
  if (!object)
    object = newAtkObject(*node, *this);
  return object;
}

void Bridge::focusChanged(platform::AccessibleNode& node, bool focused) {
  atk_object_notify_state_change(objectOf(&node), ATK_STATE_FOCUSED, focused);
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
