// A push button in the default platform look: a light face with a thin
// border, a blue tint while the mouse is over it, a deeper one while it is
// held. A press and a release over the button make a click. It takes the
// keyboard focus, shows it with a deeper outline, and Space or Enter then
// click it.
#pragma once

#include <string>

#include "framework/core/control.h"

namespace gui {

class TButton : public TControl {
 public:
  using TControl::TControl;

  const std::string& Text() const { return text_; }
  void SetText(std::string text);

  void MouseEnter() override;
  void MouseLeave() override;
  void MouseDown() override;
  void MouseUp(bool inside) override;
  bool CanFocus() const override { return true; }
  bool KeyDown(const KeyStroke& press) override;

 protected:
  void Paint(PaintContext& context, const TRectF& rect, float opacity) override;

 private:
  void SetState(bool hovered, bool pressed);

  std::string text_;
  bool hovered_ = false;
  bool pressed_ = false;
};

}  // namespace gui
