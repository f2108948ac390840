// Publishes an accessible tree on the AT-SPI 2 bus through ATK and
// atk-bridge, and serves the bus from the program's own poll loop. The bus is
// reached off the loop (bus_connector.h) and given a few seconds to answer;
// until it has, the loop waits as it would without one. Only one exists at a
// time: ATK's root is process-wide.
#pragma once

#include <atk/atk.h>

#include <chrono>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/platform/accessible_node.h"
#include "framework/services/atspi/atk_object.h"
#include "framework/services/atspi/bus_connector.h"
#include "framework/services/atspi/glib_poll.h"
#include "framework/services/atspi/module.h"

namespace gui::services::atspi {

class Bridge final : public platform::AccessibilityService,
                     public platform::AccessibleEvents,
                     private ObjectHost {
 public:
  // `advertised`: as for BusConnector.
  Bridge(platform::AccessibleTree& tree, bool advertised);
  ~Bridge() override;
  Bridge(const Bridge&) = delete;
  Bridge& operator=(const Bridge&) = delete;

  void stateChanged(platform::AccessibleNode& node, platform::AccessibleState state,
                    bool on) override;
  void nodeGone(platform::AccessibleNode& node) override;

  int poll(std::span<pollfd> fds, int timeoutMs) override;
  bool stopped(std::string& why) override;

 private:
  int pollConnecting(std::span<pollfd> fds, int timeoutMs);
  void takeStep();
  void publish();
  void stop(std::string why);
  AtkObject* objectOf(platform::AccessibleNode* node) override;
  void hold(std::exception_ptr error) override;
  static AtkObject* root();
  static void listenerAdded();

  platform::AccessibleTree& tree_;
  std::optional<BusConnector> connector_;  // until the bus has answered
  std::chrono::steady_clock::time_point deadline_;
  std::vector<pollfd> fds_;
  bool published_ = false;
  bool stopped_ = false;
  std::string why_;
  GlibPoll poll_;
  std::map<platform::AccessibleNode*, AtkObject*> objects_;  // one reference each
  std::exception_ptr held_;
  guint retell_ = 0;  // the idle source that tells the windows' states again
};

}  // namespace gui::services::atspi
