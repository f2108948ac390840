// Publishes an accessible tree on the AT-SPI 2 bus through ATK and
// atk-bridge, and serves the bus from the program's own poll loop. Only one
// exists at a time: ATK's root is process-wide.
#pragma once

#include <atk/atk.h>

#include <exception>
#include <map>
#include <utility>

#include "framework/platform/accessible_node.h"
#include "framework/platform/atspi/atk_object.h"
#include "framework/platform/atspi/glib_poll.h"
#include "framework/platform/atspi/module.h"

namespace gui::platform::atspi {

class Bridge final : public Service, public accessibility::Events, private ObjectHost {
 public:
  // Throws PlatformError when atk-bridge cannot reach the accessibility bus.
  explicit Bridge(accessibility::Tree& tree);
  ~Bridge() override;
  Bridge(const Bridge&) = delete;
  Bridge& operator=(const Bridge&) = delete;

  void stateChanged(accessibility::Node& node, accessibility::State state, bool on) override;
  void nodeGone(accessibility::Node& node) override;

  bool wait(int fd, int timeoutMs) override;

 private:
  AtkObject* objectOf(accessibility::Node* node) override;
  void hold(std::exception_ptr error) override;
  static AtkObject* root();
  static void listenerAdded();

  accessibility::Tree& tree_;
  GlibPoll poll_;
  std::map<accessibility::Node*, AtkObject*> objects_;  // one reference each
  std::exception_ptr held_;
  guint retell_ = 0;  // the idle source that tells the windows' states again
};

}  // namespace gui::platform::atspi
