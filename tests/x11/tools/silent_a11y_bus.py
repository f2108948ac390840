#!/usr/bin/python3
"""An org.a11y.Bus on the session bus that says accessibility is on, then
answers GetAddress with `--address ADDRESS`, or never (without it).

Usage: silent_a11y_bus.py [--address ADDRESS]   (DBUS_SESSION_BUS_ADDRESS set)
Prints "ready" once it owns the name, then serves until killed."""

import argparse

from gi.repository import Gio, GLib

INTERFACES = Gio.DBusNodeInfo.new_for_xml("""
<node>
  <interface name="org.a11y.Bus">
    <method name="GetAddress"><arg type="s" direction="out"/></method>
  </interface>
  <interface name="org.a11y.Status">
    <property name="IsEnabled" type="b" access="read"/>
    <property name="ScreenReaderEnabled" type="b" access="read"/>
  </interface>
</node>""")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--address")
    args = parser.parse_args()
    unanswered = []  # kept, so that the calls are never answered, not failed

    def call(connection, sender, path, interface, method, parameters, invocation):
        if args.address is None:
            unanswered.append(invocation)
        else:
            invocation.return_value(GLib.Variant("(s)", (args.address,)))

    def get_property(connection, sender, path, interface, name):
        return GLib.Variant("b", True)

    bus = Gio.bus_get_sync(Gio.BusType.SESSION)
    for interface in INTERFACES.interfaces:
        bus.register_object("/org/a11y/bus", interface, call, get_property, None)
    loop = GLib.MainLoop()
    Gio.bus_own_name_on_connection(bus, "org.a11y.Bus", Gio.BusNameOwnerFlags.NONE,
                                   lambda *_: print("ready", flush=True), lambda *_: loop.quit())
    loop.run()


if __name__ == "__main__":
    main()
