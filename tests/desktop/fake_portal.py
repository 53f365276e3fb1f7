#!/usr/bin/python3
"""A desktop portal's FileChooser for the desktop tests, started by the private bus on demand.

Usage: fake_portal.py ANSWER_FILE LOG_FILE. Each OpenFile is written to LOG_FILE as a JSON line;
the request is answered with the folder named in ANSWER_FILE ("cancel": the teacher cancelled)
as soon as that file says one (the test writes it when it has seen the window wait). A Close on the request ends it without an answer, as a portal does.
"""

import json
import sys
import urllib.parse

from gi.repository import Gio, GLib

CHOOSER = Gio.DBusNodeInfo.new_for_xml("""<node><interface name="org.freedesktop.portal.FileChooser">
  <method name="OpenFile"><arg type="s" direction="in"/><arg type="s" direction="in"/>
    <arg type="a{sv}" direction="in"/><arg type="o" direction="out"/></method>
</interface></node>""").interfaces[0]
REQUEST = Gio.DBusNodeInfo.new_for_xml("""<node><interface name="org.freedesktop.portal.Request">
  <method name="Close"/></interface></node>""").interfaces[0]

answer_file, log_file = sys.argv[1], sys.argv[2]
open_requests = {}


def log(entry):
    with open(log_file, "a") as f:
        f.write(json.dumps(entry) + "\n")


def on_request(conn, sender, path, iface, method, params, invocation):
    registration = open_requests.pop(path, None)
    if registration is not None:
        conn.unregister_object(registration)
    log({"closed": path})
    invocation.return_value(None)


def on_open_file(conn, sender, path, iface, method, params, invocation):
    parent, title, options = params.unpack()
    handle = "/org/freedesktop/portal/desktop/request/%s/%s" % (
        sender[1:].replace(".", "_"), options.get("handle_token", "t"))
    folder = bytes(options.get("current_folder", b"")).rstrip(b"\0").decode("utf-8", "replace")
    log({"parent_window": parent, "title": title, "directory": options.get("directory", False),
         "modal": options.get("modal", False), "current_folder": folder, "handle": handle})
    open_requests[handle] = conn.register_object(handle, REQUEST, on_request, None, None)
    invocation.return_value(GLib.Variant("(o)", (handle,)))

    def respond():
        if handle not in open_requests:
            return False
        try:
            with open(answer_file) as f:
                answer = f.read().strip()
        except FileNotFoundError:
            answer = ""
        if not answer:
            return True  # the teacher is still choosing
        conn.unregister_object(open_requests.pop(handle))
        if answer == "cancel":
            reply = GLib.Variant("(ua{sv})", (1, {}))
        else:
            uri = "file://" + urllib.parse.quote(answer)
            reply = GLib.Variant("(ua{sv})", (0, {"uris": GLib.Variant("as", [uri])}))
        conn.emit_signal(None, handle, "org.freedesktop.portal.Request", "Response", reply)
        return False

    GLib.timeout_add(100, respond)


def main():
    bus = Gio.bus_get_sync(Gio.BusType.STARTER, None)
    bus.register_object("/org/freedesktop/portal/desktop", CHOOSER, on_open_file, None, None)
    Gio.bus_own_name_on_connection(bus, "org.freedesktop.portal.Desktop", Gio.BusNameOwnerFlags.NONE, None, None)
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
