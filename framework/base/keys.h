// Keys as the core sees them, whatever the platform called them. Only the
// keys the framework acts on have names; the rest arrive as Other.
#pragma once

namespace gui {

enum class Key { Tab, Space, Enter, Escape, Other };

struct KeyStroke {
  Key key = Key::Other;
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool super = false;
};

}  // namespace gui
