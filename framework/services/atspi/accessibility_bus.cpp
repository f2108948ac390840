#include "framework/services/atspi/accessibility_bus.h"

#include <dbus/dbus.h>

#include "framework/services/atspi/module.h"

namespace gui::services::atspi {
namespace {

constexpr int kCallTimeoutMs = 500;

// org.a11y.Status.<property> of the running bus launcher; false when there
// is none (the call does not start one).
bool statusSays(DBusConnection* bus, const char* property) {
  DBusMessage* call = dbus_message_new_method_call("org.a11y.Bus", "/org/a11y/bus",
                                                   DBUS_INTERFACE_PROPERTIES, "Get");
  if (!call)
    return false;
  const char* interface = "org.a11y.Status";
  dbus_message_append_args(call, DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &property,
                           DBUS_TYPE_INVALID);
  dbus_message_set_auto_start(call, FALSE);
  DBusMessage* reply =
      dbus_connection_send_with_reply_and_block(bus, call, kCallTimeoutMs, nullptr);
  dbus_message_unref(call);
  if (!reply)
    return false;
  dbus_bool_t value = FALSE;
  DBusMessageIter iter, variant;
  if (dbus_message_iter_init(reply, &iter) &&
      dbus_message_iter_get_arg_type(&iter) == DBUS_TYPE_VARIANT) {
    dbus_message_iter_recurse(&iter, &variant);
    if (dbus_message_iter_get_arg_type(&variant) == DBUS_TYPE_BOOLEAN)
      dbus_message_iter_get_basic(&variant, &value);
  }
  dbus_message_unref(reply);
  return value;
}

}  // namespace

bool sessionBusSaysEnabled() {
  const char* address = sessionBusAddress();
  if (!address)
    return false;
  DBusConnection* bus = dbus_connection_open_private(address, nullptr);
  if (!bus)
    return false;
  dbus_connection_set_exit_on_disconnect(bus, FALSE);
  const bool enabled = dbus_bus_register(bus, nullptr) &&
                       (statusSays(bus, "IsEnabled") || statusSays(bus, "ScreenReaderEnabled"));
  dbus_connection_close(bus);
  dbus_connection_unref(bus);
  return enabled;
}

}  // namespace gui::services::atspi
