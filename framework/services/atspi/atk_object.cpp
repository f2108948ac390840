#include "framework/services/atspi/atk_object.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using gui::PixelRect;
using gui::platform::AccessibleNode;
using gui::platform::AccessibleRole;
using gui::services::atspi::ObjectHost;

struct TessarilAtkObject {
  AtkObject parent;
  AccessibleNode* node;
  ObjectHost* host;
  // Strings handed out stay ours until the next call of the same kind.
  gchar* name;
  gchar* description;
  gchar* actionName;
};

struct TessarilAtkObjectClass {
  AtkObjectClass parent;
};

void initComponent(AtkComponentIface* iface);
void initAction(AtkActionIface* iface);
void initText(AtkTextIface* iface);

G_DEFINE_TYPE_WITH_CODE(TessarilAtkObject, tessaril_atk_object, ATK_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, initComponent)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, initAction))

// Windows raise AtkWindow's signals (create, activate, ...); only text
// nodes have the Text interface, so readers look for text only there.
using TessarilAtkWindow = TessarilAtkObject;
using TessarilAtkWindowClass = TessarilAtkObjectClass;
G_DEFINE_TYPE_WITH_CODE(TessarilAtkWindow, tessaril_atk_window, tessaril_atk_object_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_WINDOW, nullptr))
void tessaril_atk_window_class_init(TessarilAtkWindowClass*) {}
void tessaril_atk_window_init(TessarilAtkWindow*) {}

using TessarilAtkText = TessarilAtkObject;
using TessarilAtkTextClass = TessarilAtkObjectClass;
G_DEFINE_TYPE_WITH_CODE(TessarilAtkText, tessaril_atk_text, tessaril_atk_object_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_TEXT, initText))
void tessaril_atk_text_class_init(TessarilAtkTextClass*) {}
void tessaril_atk_text_init(TessarilAtkText*) {}

TessarilAtkObject* self(gpointer object) {
  return G_TYPE_CHECK_INSTANCE_CAST(object, tessaril_atk_object_get_type(), TessarilAtkObject);
}

// Runs a question to the core; an exception becomes the empty answer here
// and is thrown again once GLib has returned to the event loop.
template <class Answer, class Ask>
Answer ask(gpointer object, Answer empty, Ask question) {
  TessarilAtkObject* o = self(object);
  if (!o->node)
    return empty;
  try {
    return question(*o->node);
  } catch (...) {
    o->host->hold(std::current_exception());
    return empty;
  }
}

const gchar* keep(gchar*& slot, const std::string& text) {
  g_free(slot);
  slot = g_strdup(text.c_str());
  return slot;
}

const gchar* getName(AtkObject* object) {
  const std::string name = ask(object, std::string(), [](AccessibleNode& n) { return n.name(); });
  return keep(self(object)->name, name);
}

const gchar* getDescription(AtkObject* object) {
  const std::string text =
      ask(object, std::string(), [](AccessibleNode& n) { return n.description(); });
  return keep(self(object)->description, text);
}

AtkObject* getParent(AtkObject* object) {
  TessarilAtkObject* o = self(object);
  return ask(object, static_cast<AtkObject*>(nullptr),
             [o](AccessibleNode& n) { return o->host->objectOf(n.parent()); });
}

gint getChildCount(AtkObject* object) {
  return ask(object, 0, [](AccessibleNode& n) { return gint(n.children().size()); });
}

AtkObject* refChild(AtkObject* object, gint index) {
  TessarilAtkObject* o = self(object);
  AtkObject* child = ask(object, static_cast<AtkObject*>(nullptr), [o, index](AccessibleNode& n) {
    const std::vector<AccessibleNode*> children = n.children();
    return index >= 0 && size_t(index) < children.size() ? o->host->objectOf(children[index])
                                                         : nullptr;
  });
  return child ? ATK_OBJECT(g_object_ref(child)) : nullptr;
}

gint getIndexInParent(AtkObject* object) {
  return ask(object, -1, [](AccessibleNode& n) { return gint(n.indexInParent()); });
}

AtkRole getRole(AtkObject* object) {
  return ask(object, ATK_ROLE_INVALID, [](AccessibleNode& n) {
    switch (n.role()) {
      case AccessibleRole::Application:
        return ATK_ROLE_APPLICATION;
      case AccessibleRole::Frame:
        return ATK_ROLE_FRAME;
      case AccessibleRole::Dialog:
        return ATK_ROLE_DIALOG;
      case AccessibleRole::Label:
        return ATK_ROLE_LABEL;
      case AccessibleRole::Image:
        return ATK_ROLE_IMAGE;
      case AccessibleRole::PushButton:
        return ATK_ROLE_PUSH_BUTTON;
    }
    return ATK_ROLE_UNKNOWN;
  });
}

AtkStateSet* refStateSet(AtkObject* object) {
  AtkStateSet* set = atk_state_set_new();
  if (!self(object)->node) {
    atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
    return set;
  }
  const auto states =
      ask(object, gui::platform::AccessibleStates{}, [](AccessibleNode& n) { return n.states(); });
  const auto add = [set](bool on, AtkStateType state) {
    if (on)
      atk_state_set_add_state(set, state);
  };
  add(true, ATK_STATE_ENABLED);
  add(true, ATK_STATE_SENSITIVE);
  add(states.showing, ATK_STATE_VISIBLE);
  add(states.showing, ATK_STATE_SHOWING);
  add(states.focusable, ATK_STATE_FOCUSABLE);
  add(states.focused, ATK_STATE_FOCUSED);
  add(states.active, ATK_STATE_ACTIVE);
  add(states.modal, ATK_STATE_MODAL);
  add(states.busy, ATK_STATE_BUSY);
  return set;
}

// `r` (on the desktop, of node `n`) in `coordinates`: window ones count from
// the window, parent ones from the parent.
PixelRect inCoordinates(AccessibleNode& n, PixelRect r, AtkCoordType coordinates) {
  for (AccessibleNode* p = n.parent(); p && coordinates != ATK_XY_SCREEN; p = p->parent()) {
    if (coordinates == ATK_XY_PARENT || gui::platform::isWindow(p->role())) {
      const PixelRect origin = p->bounds();
      r.x -= origin.x;
      r.y -= origin.y;
      break;
    }
  }
  return r;
}

void getExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height,
                AtkCoordType coordinates) {
  const PixelRect r = ask(component, PixelRect{}, [coordinates](AccessibleNode& n) {
    return inCoordinates(n, n.bounds(), coordinates);
  });
  *x = r.x, *y = r.y, *width = r.width, *height = r.height;
}

gboolean grabFocus(AtkComponent* component) {
  return ask(component, false, [](AccessibleNode& n) { return n.focus(); });
}

gint getActionCount(AtkAction* action) {
  return ask(action, 0, [](AccessibleNode& n) { return gint(n.actions().size()); });
}

gboolean doAction(AtkAction* action, gint index) {
  return ask(action, false,
             [index](AccessibleNode& n) { return index >= 0 && n.doAction(size_t(index)); });
}

const gchar* getActionName(AtkAction* action, gint index) {
  const std::string name = ask(action, std::string(), [index](AccessibleNode& n) {
    const std::vector<std::string> actions = n.actions();
    return index >= 0 && size_t(index) < actions.size() ? actions[index] : std::string();
  });
  return name.empty() ? nullptr : keep(self(action)->actionName, name);
}

// Characters [from, to) of `text`, newly allocated as GLib hands strings out.
gchar* utf8(const std::u32string& text, size_t from, size_t to) {
  static_assert(sizeof(gunichar) == sizeof(char32_t));
  gchar* out = g_ucs4_to_utf8(reinterpret_cast<const gunichar*>(text.data() + from),
                              glong(to - from), nullptr, nullptr, nullptr);
  return out ? out : g_strdup("");
}

// Offsets count characters; an end of -1 is the end of the text.
gchar* getText(AtkText* text, gint start, gint end) {
  const std::u32string all =
      ask(text, std::u32string(), [](AccessibleNode& n) { return n.text(); });
  const size_t from = std::min(size_t(std::max(start, 0)), all.size());
  const size_t to = end < 0 ? all.size() : std::clamp(size_t(end), from, all.size());
  return utf8(all, from, to);
}

gint getCharacterCount(AtkText* text) {
  return ask(text, 0, [](AccessibleNode& n) { return gint(n.text().size()); });
}

gunichar getCharacterAtOffset(AtkText* text, gint offset) {
  const std::u32string all =
      ask(text, std::u32string(), [](AccessibleNode& n) { return n.text(); });
  return offset >= 0 && size_t(offset) < all.size() ? gunichar(all[size_t(offset)]) : 0;
}

// A label has no caret: reading starts at its first character.
gint getCaretOffset(AtkText*) {
  return 0;
}

void getCharacterExtents(AtkText* text, gint offset, gint* x, gint* y, gint* width, gint* height,
                         AtkCoordType coordinates) {
  const PixelRect r = ask(text, PixelRect{}, [offset, coordinates](AccessibleNode& n) {
    return offset < 0 ? PixelRect{}
                      : inCoordinates(n, n.characterBounds(size_t(offset)), coordinates);
  });
  *x = r.x, *y = r.y, *width = r.width, *height = r.height;
}

// A character, or a word with the spaces after it, or else the whole text
// (labels are short: their sentence, line and paragraph are all of it).
gchar* getStringAtOffset(AtkText* text, gint offset, AtkTextGranularity granularity, gint* start,
                         gint* end) {
  const std::u32string all =
      ask(text, std::u32string(), [](AccessibleNode& n) { return n.text(); });
  size_t from = 0, to = all.size();
  const size_t at = std::min(size_t(std::max(offset, 0)), all.size());
  if (granularity == ATK_TEXT_GRANULARITY_CHAR) {
    from = at;
    to = std::min(at + 1, all.size());
  } else if (granularity == ATK_TEXT_GRANULARITY_WORD) {
    const size_t space = all.rfind(U' ', at == 0 ? 0 : at - 1);
    from = at == 0 || space == std::u32string::npos ? 0 : space + 1;
    to = all.find_first_not_of(U' ', std::min(all.find(U' ', at), all.size()));
    to = to == std::u32string::npos ? all.size() : to;
  }
  *start = gint(from);
  *end = gint(to);
  return utf8(all, from, to);
}

void initText(AtkTextIface* iface) {
  iface->get_text = getText;
  iface->get_character_count = getCharacterCount;
  iface->get_character_at_offset = getCharacterAtOffset;
  iface->get_caret_offset = getCaretOffset;
  iface->get_character_extents = getCharacterExtents;
  iface->get_string_at_offset = getStringAtOffset;
}

void initComponent(AtkComponentIface* iface) {
  iface->get_extents = getExtents;
  iface->grab_focus = grabFocus;
}

void initAction(AtkActionIface* iface) {
  iface->get_n_actions = getActionCount;
  iface->do_action = doAction;
  iface->get_name = getActionName;
}

void finalize(GObject* object) {
  TessarilAtkObject* o = self(object);
  g_free(o->name);
  g_free(o->description);
  g_free(o->actionName);
  G_OBJECT_CLASS(tessaril_atk_object_parent_class)->finalize(object);
}

void tessaril_atk_object_class_init(TessarilAtkObjectClass* cls) {
  G_OBJECT_CLASS(cls)->finalize = finalize;
  AtkObjectClass* atk = ATK_OBJECT_CLASS(cls);
  atk->get_name = getName;
  atk->get_description = getDescription;
  atk->get_parent = getParent;
  atk->get_n_children = getChildCount;
  atk->ref_child = refChild;
  atk->get_index_in_parent = getIndexInParent;
  atk->get_role = getRole;
  atk->ref_state_set = refStateSet;
}

void tessaril_atk_object_init(TessarilAtkObject* o) {
  o->node = nullptr;
  o->host = nullptr;
  o->name = o->description = o->actionName = nullptr;
}

}  // namespace

namespace gui::services::atspi {

AtkObject* newAtkObject(platform::AccessibleNode& node, ObjectHost& host) {
  GType type = tessaril_atk_object_get_type();
  if (platform::isWindow(node.role()))
    type = tessaril_atk_window_get_type();
  else if (node.role() == platform::AccessibleRole::Label)
    type = tessaril_atk_text_get_type();
  auto* o = static_cast<TessarilAtkObject*>(g_object_new(type, nullptr));
  o->node = &node;
  o->host = &host;
  return ATK_OBJECT(o);
}

void detachAtkObject(AtkObject* object) {
  self(object)->node = nullptr;
}

}  // namespace gui::services::atspi
