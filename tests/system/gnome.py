#!/usr/bin/python3
"""Looks at and drives GNOME Shell (started with --unsafe-mode) on the session bus, for tests.

  gnome.py ready                     exits 0 once the shell has started up (and hides the overview)
  gnome.py eval JS                   prints what the shell's JavaScript gives back
  gnome.py windows                   one line per window, top of the stack first:
                                     title|wm class|minimized|shown|focused|x y w h
  gnome.py menu                      the open panel menu's entries: label|on or off|x y w h
  gnome.py banner                    the notification on screen: title|body, then one line per
                                     button: button|label|x y w h; exits 1 when none is shown
  gnome.py overview                  prints true or false: the Activities overview is open
  gnome.py click X Y [BUTTON [N]]    N clicks (default 1) of that button (1 left, 3 right) at that
                                     point, through a virtual pointer in the shell (Wayland's own
                                     input: no X server takes part)
  gnome.py key KEY...                presses and releases each key (X keysym names; A+B holds A)
  gnome.py screenshot FILE           the whole screen, through org.gnome.Shell.Screenshot
  gnome.py trace install | trace     records from then on what the message tray does with each
                                     notification (and windows demanding attention); prints it

Every failure exits nonzero with the reason on stderr (the shell's own error text for Eval).
"""
import json
import sys
import time

import dbus

import commands  # tests/system/commands.py, beside this file

SHELL = 'org.gnome.Shell'
CALL_TIMEOUT = 20  # seconds: a software-rendered shell on a busy machine answers slowly

WINDOWS = '''(() => {
  const actors = global.get_window_actors();
  const stack = global.display.sort_windows_by_stacking(actors.map(a => a.meta_window)).reverse();
  const focus = global.display.focus_window;
  return stack.map(w => {
    const r = w.get_frame_rect();
    return [w.get_title(), w.get_wm_class(), w.minimized, w.showing_on_its_workspace() && !w.minimized,
            w === focus, [r.x, r.y, r.width, r.height].join(' ')].join('|');
  }).join('\\n');
})()'''

MENU = '''(() => {
  const menu = Main.panel.menuManager.activeMenu;
  if (!menu || !menu.isOpen) return '';
  return menu._getMenuItems().filter(i => i.label && i.visible).map(i => {
    const [x, y] = i.get_transformed_position();
    const [w, h] = i.get_transformed_size();
    return [i.label.text, i.reactive && i.sensitive !== false ? 'on' : 'off',
            [x, y, w, h].map(Math.round).join(' ')].join('|');
  }).join('\\n');
})()'''

BANNER = '''(() => {
  const tray = Main.messageTray;
  const banner = tray._banner;
  if (!banner || !banner.mapped) return '';
  const lines = [[banner.notification.title, banner.notification.bannerBodyText].join('|')];
  const walk = actor => {
    for (const child of actor.get_children()) {
      if (child instanceof imports.gi.St.Button && child.label && child.mapped) {
        const [x, y] = child.get_transformed_position();
        const [w, h] = child.get_transformed_size();
        lines.push(['button', child.label, [x, y, w, h].map(Math.round).join(' ')].join('|'));
      }
      walk(child);
    }
  };
  walk(banner);
  return lines.join('\\n');
})()'''

# Why no banner is up: the tray's state, what it shows or holds back, and what keeps it back.
TRAY_STATE = '''(() => {
  const tray = Main.messageTray;
  const titles = list => list.map(n => n.title).join(', ');
  return ['state ' + tray._notificationState, 'showing ' + (tray._notification ? tray._notification.title : '-'),
          'queued ' + titles(tray._notificationQueue), 'busy ' + tray._busy, 'blocked ' + tray._bannerBlocked,
          'fullscreen ' + Main.layoutManager.primaryMonitor.inFullscreen, 'updating ' + tray._updatingState,
          'session notifications ' + Main.sessionMode.hasNotifications].join('; ');
})()'''

# The message tray's steps, each with the time in ms, the notification, the tray's state and queue.
TRACE_INSTALL = '''(() => {
  const tray = Main.messageTray, GLib = imports.gi.GLib;
  global._trayLog = [];
  const log = (what, n) => global._trayLog.push([GLib.get_monotonic_time() / 1000 | 0, what, n ? n.title + '/' + n.urgency : '',
      'st' + tray._notificationState, 'q' + tray._notificationQueue.length].join(' '));
  for (const name of ['_onNotificationShow', '_onNotificationDestroy', '_showNotification', '_hideNotification', '_updateState']) {
    const orig = tray.constructor.prototype[name];
    tray[name] = function (...args) {
      const n = args.find(a => a && a.title !== undefined) || null;
      log(name + '>', n || this._notification);
      const r = orig.apply(this, args);
      log(name + '<', n || this._notification);
      return r;
    };
  }
  global.display.connect('window-demands-attention', (d, w) => log('demands-attention ' + w.get_title() + ' focus=' + w.has_focus()));
  return 'ok';
})()'''

# One virtual pointer and keyboard for the shell's life, kept on the global object.
DEVICES = '''
  const Clutter = imports.gi.Clutter, GLib = imports.gi.GLib;
  const seat = Clutter.get_default_backend().get_default_seat();
  global._testPointer = global._testPointer ||
      seat.create_virtual_device(Clutter.InputDeviceType.POINTER_DEVICE);
  global._testKeyboard = global._testKeyboard ||
      seat.create_virtual_device(Clutter.InputDeviceType.KEYBOARD_DEVICE);
  const now = () => GLib.get_monotonic_time();
'''


def fail(message, code=1):
    print(f'gnome.py: {message}', file=sys.stderr)
    sys.exit(code)


def shell_eval(script):
    try:
        shell = dbus.SessionBus().get_object(SHELL, '/org/gnome/Shell', introspect=False)
        ok, result = shell.Eval(script, dbus_interface=SHELL, timeout=CALL_TIMEOUT)
    except dbus.DBusException as e:
        fail(f'Eval: {e.get_dbus_name()}: {e.get_dbus_message()}')
    if not ok:
        fail(f'the shell refused the script (not in unsafe mode?) or it failed: {result}')
    try:  # the shell hands back its value as JSON
        value = json.loads(str(result))
    except ValueError:
        return str(result)
    return value if isinstance(value, str) else json.dumps(value)


def cmd_ready():
    # Eval answers only once the shell is up; "false" while it still starts.
    try:
        shell = dbus.SessionBus().get_object(SHELL, '/org/gnome/Shell', introspect=False)
        ok, result = shell.Eval('Main.layoutManager._startingUp', dbus_interface=SHELL, timeout=CALL_TIMEOUT)
    except dbus.DBusException as e:
        fail(f'not answering: {e.get_dbus_message()}')
    if not ok or str(result) != 'false':
        fail(f'still starting up: {result}')
    shell_eval('Main.overview.hide(); true')


def cmd_eval(script):
    print(shell_eval(script))


def cmd_windows():
    print(shell_eval(WINDOWS))


def cmd_menu():
    print(shell_eval(MENU))


def cmd_banner():
    text = shell_eval(BANNER)
    if not text:
        fail(f'no notification banner is shown (message tray: {shell_eval(TRAY_STATE)})')
    print(text)


def cmd_trace(what='show'):
    print(shell_eval(TRACE_INSTALL if what == 'install' else "(global._trayLog || []).join('\\n')"))


def cmd_overview():
    print(shell_eval('Main.overview.visible'))


def cmd_click(x, y, button='1', count='1'):
    x, y, button, count = float(x), float(y), int(button), int(count)
    shell_eval(DEVICES + f'''
  global._testPointer.notify_absolute_motion(now(), {x}, {y});
  true''')
    time.sleep(0.15)  # the shell sees the pointer arrive (hover) before the press, as with a hand
    for _ in range(count):
        shell_eval(DEVICES + f'''
  global._testPointer.notify_button(now(), {button}, Clutter.ButtonState.PRESSED);
  global._testPointer.notify_button(now(), {button}, Clutter.ButtonState.RELEASED);
  true''')
        time.sleep(0.12)


def keyval(name):
    return f'Clutter.KEY_{name}'


def cmd_key(*keys):
    for combo in keys:
        parts = combo.split('+')
        presses = ''.join(f'global._testKeyboard.notify_keyval(now(), {keyval(k)}, Clutter.KeyState.PRESSED);'
                          for k in parts)
        releases = ''.join(f'global._testKeyboard.notify_keyval(now(), {keyval(k)}, Clutter.KeyState.RELEASED);'
                           for k in reversed(parts))
        shell_eval(DEVICES + presses + releases + 'true')
        time.sleep(0.15)


def cmd_screenshot(path):
    try:
        shot = dbus.SessionBus().get_object(SHELL, '/org/gnome/Shell/Screenshot', introspect=False)
        ok, used = shot.Screenshot(False, False, path, dbus_interface='org.gnome.Shell.Screenshot',
                                   timeout=CALL_TIMEOUT)
    except dbus.DBusException as e:
        fail(f'Screenshot: {e.get_dbus_name()}: {e.get_dbus_message()}')
    if not ok:
        fail(f'the shell could not take a screenshot into {path}')
    print(used)


COMMANDS = {
    'ready': cmd_ready, 'eval': cmd_eval, 'windows': cmd_windows, 'menu': cmd_menu, 'banner': cmd_banner,
    'overview': cmd_overview, 'trace': cmd_trace, 'click': cmd_click, 'key': cmd_key, 'screenshot': cmd_screenshot,
}


if __name__ == '__main__':
    commands.run(COMMANDS, __doc__)
