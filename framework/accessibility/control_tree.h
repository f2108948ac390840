// The accessible tree of the running application, made from its forms and
// their controls: the application, a window per form, and below each window
// the controls a reader has a use for (buttons, labels, images that have a
// hint). Controls that only arrange or decorate (layouts, rectangles,
// images without a hint) are left out, and their children take their
// place. Nodes are made when first asked for and go with their controls;
// the tree must go before the forms do.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "framework/core/observers.h"
#include "framework/platform/accessible_node.h"

namespace gui::accessibility {

class ControlTree final : public platform::AccessibleTree, private ObjectObserver {
 public:
  explicit ControlTree(std::string applicationName);
  ~ControlTree();
  ControlTree(const ControlTree&) = delete;
  ControlTree& operator=(const ControlTree&) = delete;

  platform::AccessibleNode& root() override;
  platform::AccessibleNode* frameOf(const platform::NativeWindow& window) override;
  void setEvents(platform::AccessibleEvents* events) override;

  // The node of a form or of a control that has one, else null.
  platform::AccessibleNode* nodeOf(TFmxObject* object);

 private:
  struct Entry {
    std::unique_ptr<platform::AccessibleNode> node;
    platform::AccessibleStates told;  // what listeners were last told, or would have been
  };

  void focusMoved(TCommonCustomForm& form, TControl* previous, TControl* focused) override;
  void stateChanged(TFmxObject& object) override;
  void destroying(TFmxObject& object) override;
  // Tells the listener how `entry`'s states differ from what it was told.
  void tellChanges(Entry& entry);
  Entry* entryOf(TFmxObject* object);

  std::unique_ptr<platform::AccessibleNode> root_;
  std::map<TFmxObject*, Entry> nodes_;
  platform::AccessibleEvents* events_ = nullptr;
};

}  // namespace gui::accessibility
