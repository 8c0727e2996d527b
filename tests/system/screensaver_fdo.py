'''The freedesktop.org screen saver on the session bus, as KDE Plasma and Xfce's screen saver offer
it (org.freedesktop.ScreenSaver at /org/freedesktop/ScreenSaver), for the lock tests.

Lock makes it active and says so (ActiveChanged). Parameter "LockCode": Python run by Lock
instead, for a locker that refuses ('raise dbus.exceptions.DBusException(...)') or never answers
in time ('import time; time.sleep(30)').
'''

import dbus  # noqa: F401 pylint: disable=unused-import

BUS_NAME = 'org.freedesktop.ScreenSaver'
MAIN_OBJ = '/org/freedesktop/ScreenSaver'
MAIN_IFACE = 'org.freedesktop.ScreenSaver'
SYSTEM_BUS = False

LOCK = 'self.is_active = True; self.EmitSignal("", "ActiveChanged", "b", [True])'


def load(mock, parameters):
    mock.AddMethods(MAIN_IFACE, [
        ('Lock', '', '', parameters.get('LockCode', LOCK)),
        ('GetActive', '', 'b', 'ret = self.is_active'),
        ('SetActive', 'b', 'b', 'self.is_active = args[0]; ret = True'),
        ('GetActiveTime', '', 'u', 'ret = 0'),
        ('SimulateUserActivity', '', '', ''),
        ('Inhibit', 'ss', 'u', 'ret = 1'),
        ('UnInhibit', 'u', '', ''),
    ])
    mock.is_active = False
