#!/usr/bin/python3
"""Looks at KWin as a Wayland compositor (kwin_wayland) on the session bus, for tests.

  kwin.py windows          one line per window:
                           title|window class|minimized|shown|active|x y w h
  kwin.py screenshot FILE  the whole screen as a PNG (org.kde.KWin.ScreenShot2; KWin started with
                           KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1)

The window list comes from a KWin script, which hands it back over D-Bus to a name this process
owns for the moment. Every failure exits nonzero with the reason on stderr.
"""
import os
import subprocess
import sys
import tempfile

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

import commands  # tests/system/commands.py, beside this file

KWIN = 'org.kde.KWin'
PROBE = 'org.vesperon.KWinProbe'
CALL_TIMEOUT = 20  # seconds: a software-rendered compositor on a busy machine answers slowly

# Windows and their frames as KWin 5.27's scripting offers them (its list is in the order the
# windows came, not stacked; later versions give the stacking order, bottom first).
WINDOWS = '''
const all = workspace.stackingOrder ? workspace.stackingOrder.slice().reverse() : workspace.clientList();
const lines = all.map(w => {
  const r = w.frameGeometry;
  return [w.caption, String(w.resourceClass), w.minimized, !w.minimized && !w.hidden, w.active,
          [r.x, r.y, r.width, r.height].map(Math.round).join(' ')].join('|');
});
callDBus('%s', '/', '%s', 'Put', lines.join('\\n'));
''' % (PROBE, PROBE)


def fail(message):
    print(f'kwin.py: {message}', file=sys.stderr)
    sys.exit(1)


class Probe(dbus.service.Object):
    def __init__(self, bus, loop):
        super().__init__(bus, '/')
        self.loop = loop
        self.text = None

    @dbus.service.method(PROBE, in_signature='s')
    def Put(self, text):
        self.text = str(text)
        self.loop.quit()


def cmd_windows():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    loop = GLib.MainLoop()
    probe = Probe(bus, loop)
    probe.name = dbus.service.BusName(PROBE, bus, do_not_queue=True)  # held while we wait
    with tempfile.NamedTemporaryFile('w', suffix='.js', delete=False) as script:
        script.write(WINDOWS)
    plugin = f'vesperon-probe-{os.getpid()}'
    scripting = dbus.Interface(bus.get_object(KWIN, '/Scripting', introspect=False), 'org.kde.kwin.Scripting')
    try:
        if scripting.loadScript(script.name, plugin, timeout=CALL_TIMEOUT) < 0:
            fail('KWin would not load the script')
        scripting.start(timeout=CALL_TIMEOUT)  # runs the scripts loaded and not yet running
        GLib.timeout_add_seconds(CALL_TIMEOUT, loop.quit)
        loop.run()
    except dbus.DBusException as e:
        fail(f'KWin scripting: {e.get_dbus_name()}: {e.get_dbus_message()}')
    finally:
        os.unlink(script.name)
        try:
            scripting.unloadScript(plugin, timeout=CALL_TIMEOUT)
        except dbus.DBusException:
            pass
    if probe.text is None:
        fail(f'the KWin script sent nothing back within {CALL_TIMEOUT} s')
    print(probe.text)


def cmd_screenshot(path):
    bus = dbus.SessionBus()
    shot = dbus.Interface(bus.get_object(KWIN, '/org/kde/KWin/ScreenShot2', introspect=False),
                          'org.kde.KWin.ScreenShot2')
    read_end, write_end = os.pipe()
    try:
        meta = shot.CaptureWorkspace(dbus.Dictionary({'native-resolution': True}, signature='sv'),
                                     dbus.types.UnixFd(write_end),
                                     timeout=CALL_TIMEOUT)
    except dbus.DBusException as e:
        fail(f'ScreenShot2: {e.get_dbus_name()}: {e.get_dbus_message()}')
    finally:
        os.close(write_end)
    with os.fdopen(read_end, 'rb') as pipe:
        data = pipe.read()
    width, height, stride = int(meta['width']), int(meta['height']), int(meta['stride'])
    if len(data) < stride * height or width * 4 > stride:
        fail(f'ScreenShot2 sent {len(data)} bytes for {width}x{height} (stride {stride})')
    rows = b''.join(data[y * stride:y * stride + width * 4] for y in range(height))
    # QImage's 32-bit formats lie in memory as B, G, R, A on a little-endian machine.
    try:
        subprocess.run(['convert', '-size', f'{width}x{height}', '-depth', '8', 'bgra:-', '-alpha', 'off', path],
                       input=rows, check=True, capture_output=True, timeout=60)
    except (OSError, subprocess.SubprocessError) as e:
        fail(f'convert could not write {path}: {e}')
    print(path)


COMMANDS = {'windows': cmd_windows, 'screenshot': cmd_screenshot}


if __name__ == '__main__':
    commands.run(COMMANDS, __doc__)
