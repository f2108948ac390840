#include "framework/services/atspi/bus_connector.h"

#include <atspi/atspi.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>

#include "framework/services/atspi/accessibility_bus.h"

namespace gui::services::atspi {
namespace {

// Connects and registers; libatspi keeps the connection, and atk-bridge
// takes it from there at once.
std::optional<std::string> connectToBus() {
  if (!atspi_get_a11y_bus())
    return {};
  return "connected";
}

}  // namespace

struct BusConnector::Step {
  Step() {
    if (pipe2(fds, O_CLOEXEC) != 0)
      fds[0] = fds[1] = -1;
  }
  ~Step() {
    for (int fd : fds)
      if (fd >= 0)
        close(fd);
  }
  Step(const Step&) = delete;
  Step& operator=(const Step&) = delete;

  int fds[2];
  std::mutex mutex;
  std::optional<std::string> result;
};

BusConnector::BusConnector(bool advertised) {
  if (advertised)
    start(State::Connecting, connectToBus);
  else
    start(State::Looking, enabledBusAddress);
}

void BusConnector::start(State state, Work work) {
  auto step = std::make_shared<Step>();
  if (step->fds[0] < 0) {
    state_ = State::Failed;
    return;
  }
  try {
    // Detached: joining a thread blocked on a silent bus would block the loop.
    std::thread([step, work = std::move(work)] {
      std::optional<std::string> result = work();
      {
        const std::lock_guard lock(step->mutex);
        step->result = std::move(result);
      }
      const char done = 1;
      [[maybe_unused]] const ssize_t written = write(step->fds[1], &done, 1);
    }).detach();
  } catch (const std::system_error&) {
    state_ = State::Failed;
    return;
  }
  step_ = std::move(step);
  state_ = state;
}

int BusConnector::wakeFd() const {
  return step_ ? step_->fds[0] : -1;
}

BusConnector::State BusConnector::advance() {
  if (!step_)
    return state_;
  std::optional<std::string> result;
  {
    const std::lock_guard lock(step_->mutex);
    result = std::move(step_->result);
  }
  step_.reset();
  if (state_ != State::Looking) {
    state_ = result ? State::Connected : State::Failed;
  } else if (!result) {
    state_ = State::Off;
  } else if (result->empty()) {
    state_ = State::Failed;
  } else {
    // Where libatspi looks first; set here, with no step running, since the
    // environment is not safe to change while another thread reads it.
    setenv("AT_SPI_BUS_ADDRESS", result->c_str(), 0);
    start(State::Connecting, connectToBus);
  }
  return state_;
}

}  // namespace gui::services::atspi
