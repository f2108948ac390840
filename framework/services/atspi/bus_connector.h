// Reaching the accessibility bus without the event loop waiting on it.
// Connecting and registering on a bus (libatspi's atspi_get_a11y_bus, where
// atk-bridge takes its bus from) and the session bus's answers block with no
// limit, so each step runs on a thread of its own while the loop goes on,
// and the loop only looks at wakeFd(). A bus that never answers leaves that
// thread blocked until the process ends, holding nothing of the program's.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace gui::services::atspi {

class BusConnector {
 public:
  enum class State { Looking, Connecting, Connected, Off, Failed };

  // `advertised`: the display server names the bus, and its address is in
  // AT_SPI_BUS_ADDRESS; else the session bus is asked whether accessibility
  // is on and where its bus is.
  explicit BusConnector(bool advertised);

  // Readable once the step under way has ended.
  int wakeFd() const;
  // Takes the outcome of the step that ended and starts the next one.
  State advance();
  State state() const { return state_; }

 private:
  struct Step;
  using Work = std::function<std::optional<std::string>()>;
  void start(State state, Work work);

  std::shared_ptr<Step> step_;  // shared with the step's thread
  State state_ = State::Failed;
};

}  // namespace gui::services::atspi
