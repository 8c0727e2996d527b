'''logind for the power tests: python-dbusmock's stock logind template plus what our power
service also asks for (Halt, CanHalt, GetSessionByPID) and one session of our own.

Parameters beyond the stock template's: "CanHalt" (default "yes"), "SessionId" (default "c7"),
"AnswerDelay" (seconds CanPowerOff takes to answer "yes", and PowerOff to answer, default none: a
request stays in flight twice that long).
The stock template already has Suspend and Hibernate, and answers CanSuspend and CanHibernate
with its parameters of those names (default "yes"): -p '{"CanSuspend": "na"}'.

The stock LockSession takes any id and does nothing. Ours answers as logind does: an unknown
session is an org.freedesktop.login1.NoSuchSession error, and a known one has its Lock signal
sent (what a session's screen locker listens for). "SessionLocker" (default "yes") stands for the
locker that listens: it then sets the session's LockedHint, as a locker does once it has locked;
"no": nothing locks, LockedHint stays false.
'''

# The stock template's D-Bus methods (ListSessions, AddSession, ...) are picked up by name from
# this module, so take them all in.
from dbusmock.templates.logind import *  # noqa: F401,F403 pylint: disable=wildcard-import,unused-wildcard-import
from dbusmock.templates import logind as stock

import os

import dbus

SESSION_PREFIX = '/org/freedesktop/login1/session/'

LOCK_SESSION = (
    f'path = "{SESSION_PREFIX}" + args[0]\n'
    'if path not in objects:\n'
    '    raise dbus.exceptions.DBusException(f"No session \'{args[0]}\' known",'
    ' name="org.freedesktop.login1.NoSuchSession")\n'
    'objects[path].EmitSignal("org.freedesktop.login1.Session", "Lock", "", [])\n'
)
LOCKER_LOCKS = 'objects[path].UpdateProperties("org.freedesktop.login1.Session", {"LockedHint": dbus.Boolean(True)})\n'


def load(mock, parameters):
    stock.load(mock, parameters)
    session_id = parameters.get('SessionId', 'c7')
    mock.AddMethods(stock.MAIN_IFACE, [
        ('Halt', 'b', '', ''),
        ('CanHalt', '', 's', f'ret = "{parameters.get("CanHalt", "yes")}"'),
        # Every process belongs to our one session here.
        ('GetSessionByPID', 'u', 'o', f'ret = dbus.ObjectPath("{SESSION_PREFIX}{session_id}")'),
        ('LockSession', 's', '',
         LOCK_SESSION + (LOCKER_LOCKS if parameters.get('SessionLocker', 'yes') == 'yes' else '')),
    ])
    if 'AnswerDelay' in parameters:
        delay = float(parameters['AnswerDelay'])
        mock.AddMethod(stock.MAIN_IFACE, 'CanPowerOff', '', 's', f'import time; time.sleep({delay}); ret = "yes"')
        mock.AddMethod(stock.MAIN_IFACE, 'PowerOff', 'b', '', f'import time; time.sleep({delay})')
    mock.AddSession(session_id, 'seat0', dbus.UInt32(os.getuid()), 'tester', True)
