// The accessible tree of the running application, made from its forms and
// their controls: the application, a frame per form, and below each frame
// the controls a reader has a use for (buttons, labels, images). Controls
// that only arrange or decorate (layouts, rectangles) are left out, and
// their children take their place. Nodes are made when first asked for and
// live as long as the tree, which must go before the forms do.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "framework/platform/accessible_node.h"

namespace gui {
class TFmxObject;
class TControl;
}  // namespace gui

namespace gui::accessibility {

class ControlTree final : public platform::AccessibleTree {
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
  void onFocusChanged(TControl* previous, TControl* focused);

  std::unique_ptr<platform::AccessibleNode> root_;
  std::map<TFmxObject*, std::unique_ptr<platform::AccessibleNode>> nodes_;
  platform::AccessibleEvents* events_ = nullptr;
};

}  // namespace gui::accessibility
