#!/usr/bin/python3
"""Reads the StatusNotifierItem side of the session bus (DBUS_SESSION_BUS_ADDRESS), for tests.

  sni.py watcher [SECONDS]             waits for org.kde.StatusNotifierWatcher with a host
                                       registered; prints the watcher's process id
  sni.py list                          prints each registered item: service path pid
  sni.py wait-pid PID [SECONDS]        waits for an item of that process; prints: service path
  sni.py props ITEM                    prints Status, ToolTip, IconPixmap digest, Menu, ItemIsMenu...
  sni.py menu ITEM                     AboutToShow(0), then GetLayout(0, -1, []): prints one line per
                                       entry: depth-indented id, label, enabled, visible, type
  sni.py notify-action ID KEY          makes the mock notification server emit ActionInvoked(id, key)
                                       (it draws nothing a pointer could click)

ITEM is "service/path" as `list` prints it (service alone means /StatusNotifierItem), or a process
id. It only reads what an item offers: clicks on the icon and its menu are a person's, made on
what the host drew (realtrays.sh). Every wait is bounded; the exit code is nonzero on failure,
with the reason on stderr.
"""
import hashlib
import sys
import time

import dbus
from dbus.mainloop.glib import DBusGMainLoop

import commands  # tests/system/commands.py, beside this file

WATCHER = 'org.kde.StatusNotifierWatcher'
WATCHER_PATH = '/StatusNotifierWatcher'
ITEM_IFACE = 'org.kde.StatusNotifierItem'
MENU_IFACE = 'com.canonical.dbusmenu'
PROPS = 'org.freedesktop.DBus.Properties'
CALL_TIMEOUT = 5  # seconds for any one D-Bus call

bus = None


def fail(message):
    print(f'sni.py: {message}', file=sys.stderr)
    sys.exit(1)


def bus_daemon():
    return dbus.Interface(bus.get_object('org.freedesktop.DBus', '/org/freedesktop/DBus'),
                          'org.freedesktop.DBus')


def pid_of(service):
    try:
        return int(bus_daemon().GetConnectionUnixProcessID(service, timeout=CALL_TIMEOUT))
    except dbus.DBusException:
        return None


def split_item(entry):
    """A watcher entry: "service/path" (GNOME's: "service@/path"), or a service alone (path
    /StatusNotifierItem)."""
    if '@/' in entry:
        entry = entry.replace('@/', '/', 1)
    slash = entry.find('/')
    if slash < 0:
        return entry, '/StatusNotifierItem'
    return entry[:slash], entry[slash:]


def registered():
    """[(service, path)] of the items the watcher knows, or None with no watcher."""
    try:
        watcher = bus.get_object(WATCHER, WATCHER_PATH, introspect=False)
        entries = watcher.Get(WATCHER, 'RegisteredStatusNotifierItems', dbus_interface=PROPS,
                              timeout=CALL_TIMEOUT)
    except dbus.DBusException:
        return None
    return [split_item(str(e)) for e in entries]


def wait_until(seconds, probe):
    deadline = time.monotonic() + seconds
    while True:
        result = probe()
        if result:
            return result
        if time.monotonic() >= deadline:
            return None
        time.sleep(0.1)


def item_of(pid, seconds):
    def probe():
        for service, path in registered() or []:
            if pid_of(service) == pid:
                return service, path
        return None
    return wait_until(seconds, probe)


def resolve(arg):
    if arg.isdigit():
        found = item_of(int(arg), 0)
        if not found:
            fail(f'no registered item of process {arg}')
        return found
    return split_item(arg)


def item_props(service, path):
    try:
        obj = bus.get_object(service, path, introspect=False)
        return obj.GetAll(ITEM_IFACE, dbus_interface=PROPS, timeout=CALL_TIMEOUT)
    except dbus.DBusException as e:
        fail(f'cannot read the properties of {service}{path}: {e.get_dbus_message()}')


def pixmap_digest(pixmaps):
    """sha1 over every (width, height, ARGB bytes) of an IconPixmap, and the sizes."""
    digest = hashlib.sha1()
    sizes = []
    for width, height, data in pixmaps or []:
        digest.update(f'{int(width)}x{int(height)}:'.encode())
        digest.update(bytes(data))
        sizes.append(f'{int(width)}x{int(height)}')
    return digest.hexdigest()[:16], sizes


def text(value):
    return str(value) if not isinstance(value, dbus.Boolean) else ('true' if value else 'false')


def cmd_watcher(seconds='10'):
    def probe():
        try:
            watcher = bus.get_object(WATCHER, WATCHER_PATH, introspect=False)
            return bool(watcher.Get(WATCHER, 'IsStatusNotifierHostRegistered', dbus_interface=PROPS,
                                    timeout=CALL_TIMEOUT))
        except dbus.DBusException:
            return False
    if not wait_until(float(seconds), probe):
        fail(f'no {WATCHER} with a registered host within {seconds} s')
    print(pid_of(WATCHER))


def cmd_list():
    items = registered()
    if items is None:
        fail(f'no {WATCHER} on the bus')
    for service, path in items:
        print(service, path, pid_of(service))


def cmd_wait_pid(pid, seconds='10'):
    found = item_of(int(pid), float(seconds))
    if not found:
        fail(f'no item of process {pid} registered within {seconds} s')
    print(*found)


def cmd_props(arg):
    service, path = resolve(arg)
    props = item_props(service, path)
    for key in ('Id', 'Title', 'Category', 'Status', 'IconName', 'ItemIsMenu', 'Menu'):
        if key in props:
            print(f'{key}: {text(props[key])}')
    digest, sizes = pixmap_digest(props.get('IconPixmap'))
    print(f'IconPixmap: {digest} {" ".join(sizes) or "none"}')
    if 'ToolTip' in props:
        icon_name, images, title, body = props['ToolTip']
        print(f'ToolTip: icon={icon_name!s} images={len(images)} title={title!s} text={body!s}')


def menu_of(arg):
    service, path = resolve(arg)
    menu_path = item_props(service, path).get('Menu')
    if not menu_path or menu_path == '/':
        fail(f'{service}{path} has no Menu')
    return dbus.Interface(bus.get_object(service, menu_path, introspect=False), MENU_IFACE)


def layout(menu):
    try:
        menu.AboutToShow(dbus.Int32(0), timeout=CALL_TIMEOUT)
        _revision, root = menu.GetLayout(dbus.Int32(0), dbus.Int32(-1), dbus.Array([], 's'),
                                         timeout=CALL_TIMEOUT)
    except dbus.DBusException as e:
        fail(f'dbusmenu: {e.get_dbus_name()}: {e.get_dbus_message()}')
    entries = []

    def walk(node, depth):
        entry_id, props, children = node
        entries.append((depth, int(entry_id), props))
        for child in children:
            walk(child, depth + 1)
    walk(root, 0)
    return entries


def plain(label):
    """A dbusmenu label without its mnemonic marks ("_E_xit" -> "Exit", "__" -> "_")."""
    return label.replace('__', '\0').replace('_', '').replace('\0', '_')


def cmd_menu(arg):
    for depth, entry_id, props in layout(menu_of(arg)):
        label = plain(str(props.get('label', '')))
        print(f'{"  " * depth}{entry_id} label="{label}"'
              f' enabled={text(props.get("enabled", dbus.Boolean(True)))}'
              f' visible={text(props.get("visible", dbus.Boolean(True)))}'
              f' type={props.get("type", "standard")}')


def cmd_notify_action(notification_id, key):
    try:
        mock = bus.get_object('org.freedesktop.Notifications', '/org/freedesktop/Notifications',
                              introspect=False)
        mock.EmitSignal('org.freedesktop.Notifications', 'ActionInvoked', 'us',
                        dbus.Array([dbus.UInt32(int(notification_id)), dbus.String(key)], signature='v'),
                        signature='sssav', dbus_interface='org.freedesktop.DBus.Mock',
                        timeout=CALL_TIMEOUT)
    except dbus.DBusException as e:
        fail(f'ActionInvoked: {e.get_dbus_message()}')
    print(f'ActionInvoked {notification_id} {key}')


COMMANDS = {
    'watcher': cmd_watcher,
    'list': cmd_list,
    'wait-pid': cmd_wait_pid,
    'props': cmd_props,
    'menu': cmd_menu,
    'notify-action': cmd_notify_action,
}


def main():
    global bus
    command, arguments = commands.chosen(COMMANDS, __doc__)
    DBusGMainLoop(set_as_default=True)
    try:
        bus = dbus.SessionBus()
    except dbus.DBusException as e:
        fail(f'no session bus: {e.get_dbus_message()}')
    command(*arguments)


if __name__ == '__main__':
    main()
