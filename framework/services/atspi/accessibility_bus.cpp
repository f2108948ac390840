#include "framework/services/atspi/accessibility_bus.h"

#include <dbus/dbus.h>

#include <optional>
#include <string>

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

// org.a11y.Bus.GetAddress of the running launcher, "" when it fails. Waited
// for without a limit of its own, like connecting: the caller bounds it.
std::string busAddress(DBusConnection* bus) {
  DBusMessage* call =
      dbus_message_new_method_call("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress");
  if (!call)
    return {};
  dbus_message_set_auto_start(call, FALSE);
  DBusMessage* reply =
      dbus_connection_send_with_reply_and_block(bus, call, DBUS_TIMEOUT_INFINITE, nullptr);
  dbus_message_unref(call);
  if (!reply)
    return {};
  const char* address = nullptr;
  std::string found;
  if (dbus_message_get_args(reply, nullptr, DBUS_TYPE_STRING, &address, DBUS_TYPE_INVALID))
    found = address;
  dbus_message_unref(reply);
  return found;
}

}  // namespace

std::optional<std::string> enabledBusAddress() {
  const char* address = sessionBusAddress();
  if (!address)
    return {};
  DBusConnection* bus = dbus_connection_open_private(address, nullptr);
  if (!bus)
    return {};
  dbus_connection_set_exit_on_disconnect(bus, FALSE);
  std::optional<std::string> found;
  if (dbus_bus_register(bus, nullptr) &&
      (statusSays(bus, "IsEnabled") || statusSays(bus, "ScreenReaderEnabled")))
    found = busAddress(bus);
  dbus_connection_close(bus);
  dbus_connection_unref(bus);
  return found;
}

}  // namespace gui::services::atspi
