#include "framework/services/atspi/atk_util.h"

#include <map>

namespace gui::services::atspi {
namespace {

AtkObject* (*rootHook)() = nullptr;
void (*listening)() = nullptr;
std::string toolkit;
// Emission hook id -> the signal it hangs on, for removal.
std::map<guint, guint> hooks;

AtkObject* getRoot() {
  return rootHook ? rootHook() : nullptr;
}

const gchar* getToolkitName() {
  return toolkit.c_str();
}

const gchar* getToolkitVersion() {
  return "1";
}

// Event types read "Toolkit:AtkObject:state-change": a GObject type and one
// of its signals, which the listener hears for every object of the type.
// "window:activate" is AtkWindow's signal of that name, which the windows
// raise.
guint addGlobalEventListener(GSignalEmissionHook listener, const gchar* eventType) {
  gchar** parts = g_strsplit(eventType, ":", 3);
  const guint count = g_strv_length(parts);
  GType type = 0;
  const gchar* signalName = nullptr;
  if (count == 3) {
    type = g_type_from_name(parts[1]);
    signalName = parts[2];
  } else if (count == 2 && g_str_equal(parts[0], "window")) {
    type = ATK_TYPE_WINDOW;
    signalName = parts[1];
  }
  guint hook = 0;
  if (type != 0) {
    // A type's signals are only known once its class (an interface's
    // default vtable) is.
    gpointer cls = G_TYPE_IS_CLASSED(type)     ? g_type_class_ref(type)
                   : G_TYPE_IS_INTERFACE(type) ? g_type_default_interface_ref(type)
                                               : nullptr;
    const guint signal = g_signal_lookup(signalName, type);
    if (signal != 0) {
      hook = g_signal_add_emission_hook(signal, 0, listener, g_strdup(eventType), g_free);
      hooks[hook] = signal;
    }
    if (cls && G_TYPE_IS_CLASSED(type))
      g_type_class_unref(cls);
    else if (cls)
      g_type_default_interface_unref(cls);
  }
  g_strfreev(parts);
  if (hook != 0 && listening)
    listening();
  return hook;
}

void removeGlobalEventListener(guint hook) {
  const auto found = hooks.find(hook);
  if (found == hooks.end())
    return;
  g_signal_remove_emission_hook(found->second, hook);
  hooks.erase(found);
}

}  // namespace

void installAtkUtil(AtkObject* (*root)(), void (*listenerAdded)(), std::string toolkitName) {
  rootHook = root;
  listening = listenerAdded;
  toolkit = std::move(toolkitName);
  // The class stays referenced: ATK reads these hooks from it for the rest
  // of the process.
  static AtkUtilClass* util = ATK_UTIL_CLASS(g_type_class_ref(ATK_TYPE_UTIL));
  util->get_root = getRoot;
  util->get_toolkit_name = getToolkitName;
  util->get_toolkit_version = getToolkitVersion;
  util->add_global_event_listener = addGlobalEventListener;
  util->remove_global_event_listener = removeGlobalEventListener;
}

}  // namespace gui::services::atspi
