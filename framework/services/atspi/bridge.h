// Publishes an accessible tree on the AT-SPI 2 bus through ATK and
// atk-bridge, and serves the bus from the program's own poll loop. Only one
// exists at a time: ATK's root is process-wide.
#pragma once

#include <atk/atk.h>

#include <exception>
#include <map>
#include <utility>

#include "framework/platform/accessible_node.h"
#include "framework/services/atspi/atk_object.h"
#include "framework/services/atspi/glib_poll.h"
#include "framework/services/atspi/module.h"

namespace gui::services::atspi {

class Bridge final : public platform::AccessibilityService,
                     public platform::AccessibleEvents,
                     private ObjectHost {
 public:
  // Throws PlatformError when atk-bridge cannot reach the accessibility bus.
  explicit Bridge(platform::AccessibleTree& tree);
  ~Bridge() override;
  Bridge(const Bridge&) = delete;
  Bridge& operator=(const Bridge&) = delete;

  void focusChanged(platform::AccessibleNode& node, bool focused) override;

  int poll(std::span<pollfd> fds, int timeoutMs) override;

 private:
  AtkObject* objectOf(platform::AccessibleNode* node) override;
  void hold(std::exception_ptr error) override;
  static AtkObject* root();

  platform::AccessibleTree& tree_;
  GlibPoll poll_;
  std::map<platform::AccessibleNode*, AtkObject*> objects_;  // one reference each
  std::exception_ptr held_;
};

}  // namespace gui::services::atspi
