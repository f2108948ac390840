#include "framework/services/atspi/bridge.h"

#include <atk-bridge.h>

#include <algorithm>

#include "framework/base/errors.h"
#include "framework/services/atspi/atk_util.h"

namespace gui::services::atspi {
namespace {

Bridge* current = nullptr;

// Connecting, registering and the first answers take well under a second on
// a working desktop, a bus launched for us included.
constexpr std::chrono::seconds kBusBound{5};
constexpr const char* kUnreachable = "cannot reach the accessibility bus";

// libatspi's own warning about a bus it cannot reach; the program says so
// in its own line.
void quiet(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

// Deprecated in ATK, yet still how atk-bridge hears of the focus ("focus:").
void tellFocusTracker(AtkObject* object) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  atk_focus_tracker_notify(object);
#pragma GCC diagnostic pop
}

}  // namespace

Bridge::Bridge(platform::AccessibleTree& tree, bool advertised)
    : tree_(tree), deadline_(std::chrono::steady_clock::now() + kBusBound) {
  g_log_set_handler("dbind", G_LOG_LEVEL_WARNING, quiet, nullptr);
  connector_.emplace(advertised);
  if (connector_->state() == BusConnector::State::Failed) {
    connector_.reset();
    stop(kUnreachable);
  }
}

Bridge::~Bridge() {
  if (!published_)
    return;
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

void Bridge::publish() {
  current = this;
  installAtkUtil(&Bridge::root, &Bridge::listenerAdded, tree_.root().name());
  if (atk_bridge_adaptor_init(nullptr, nullptr) != 0) {
    current = nullptr;
    for (auto& [node, object] : objects_) g_object_unref(object);
    objects_.clear();
    return stop(kUnreachable);
  }
  tree_.setEvents(this);
  published_ = true;
}

void Bridge::stop(std::string why) {
  stopped_ = true;
  why_ = std::move(why);
}

bool Bridge::stopped(std::string& why) {
  if (!stopped_)
    return false;
  why = std::exchange(why_, {});
  return true;
}

void Bridge::takeStep() {
  switch (connector_->advance()) {
    case BusConnector::State::Looking:
    case BusConnector::State::Connecting:
      return;
    case BusConnector::State::Connected:
      connector_.reset();
      return publish();
    case BusConnector::State::Off:
      connector_.reset();
      return stop("");
    case BusConnector::State::Failed:
      connector_.reset();
      return stop(kUnreachable);
  }
}

// Our descriptors and the step's, no longer than the bus has left.
int Bridge::pollConnecting(std::span<pollfd> fds, int timeoutMs) {
  using namespace std::chrono;
  const auto left = duration_cast<milliseconds>(deadline_ - steady_clock::now()).count();
  const int bound = int(std::max<decltype(left)>(left, 0));
  fds_.assign(fds.begin(), fds.end());
  fds_.push_back({connector_->wakeFd(), POLLIN, 0});
  const int ready =
      ::poll(fds_.data(), nfds_t(fds_.size()), timeoutMs < 0 ? bound : std::min(timeoutMs, bound));
  int readyOurs = 0;
  for (size_t i = 0; i < fds.size(); ++i) {
    fds[i].revents = ready > 0 ? fds_[i].revents : 0;
    readyOurs += fds[i].revents != 0;
  }
  if (ready > 0 && fds_.back().revents != 0) {
    takeStep();
  } else if (steady_clock::now() >= deadline_) {
    connector_.reset();
    stop("the accessibility bus did not answer within " + std::to_string(kBusBound.count()) +
         " s; going on without it");
  }
  return readyOurs;
}

int Bridge::poll(std::span<pollfd> fds, int timeoutMs) {
  if (connector_)
    return pollConnecting(fds, timeoutMs);
  if (!published_)
    return ::poll(fds.data(), nfds_t(fds.size()), timeoutMs);
  const int ready = poll_.wait(fds, timeoutMs);
  if (held_)
    std::rethrow_exception(std::exchange(held_, nullptr));
  return ready;
}

}  // namespace gui::services::atspi
