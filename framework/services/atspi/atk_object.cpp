#include "framework/services/atspi/atk_object.h"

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

G_DEFINE_TYPE_WITH_CODE(TessarilAtkObject, tessaril_atk_object, ATK_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, initComponent)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, initAction))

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
  return ask(object, -1, [](AccessibleNode& n) {
    if (!n.parent())
      return -1;
    const std::vector<AccessibleNode*> siblings = n.parent()->children();
    for (size_t i = 0; i < siblings.size(); ++i) {
      if (siblings[i] == &n)
        return gint(i);
    }
    return -1;
  });
}

AtkRole getRole(AtkObject* object) {
  return ask(object, ATK_ROLE_INVALID, [](AccessibleNode& n) {
    switch (n.role()) {
      case AccessibleRole::Application:
        return ATK_ROLE_APPLICATION;
      case AccessibleRole::Frame:
        return ATK_ROLE_FRAME;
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
  add(states.busy, ATK_STATE_BUSY);
  return set;
}

// Window coordinates count from the frame, parent ones from the parent.
void getExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height,
                AtkCoordType coordinates) {
  const PixelRect r = ask(component, PixelRect{}, [coordinates](AccessibleNode& n) {
    PixelRect r = n.bounds();
    for (AccessibleNode* p = n.parent(); p && coordinates != ATK_XY_SCREEN; p = p->parent()) {
      if (coordinates == ATK_XY_PARENT || p->role() == AccessibleRole::Frame) {
        const PixelRect origin = p->bounds();
        r.x -= origin.x;
        r.y -= origin.y;
        break;
      }
    }
    return r;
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

AtkObject* newAtkObject(AccessibleNode& node, ObjectHost& host) {
  auto* o = static_cast<TessarilAtkObject*>(g_object_new(tessaril_atk_object_get_type(), nullptr));
  o->node = &node;
  o->host = &host;
  return ATK_OBJECT(o);
}

void detachAtkObject(AtkObject* object) {
  self(object)->node = nullptr;
}

}  // namespace gui::services::atspi
