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

void Bridge::publish() {
  current = this;
  installAtkUtil(&Bridge::root, tree_.root().name());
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
