'''logind for the power tests: python-dbusmock's stock logind template plus what our power
service also asks for (Halt, CanHalt, GetSessionByPID) and one session of our own.

Parameters beyond the stock template's: "CanHalt" (default "yes"), "SessionId" (default "c7"),
"AnswerDelay" (seconds CanPowerOff takes to answer "yes", and PowerOff to answer, default none: a
request stays in flight twice that long).
The stock template already has Suspend and Hibernate, and answers CanSuspend and CanHibernate
with its parameters of those names (default "yes"): -p '{"CanSuspend": "na"}'.
'''

# The stock template's D-Bus methods (ListSessions, AddSession, ...) are picked up by name from
# this module, so take them all in.
from dbusmock.templates.logind import *  # noqa: F401,F403 pylint: disable=wildcard-import,unused-wildcard-import
from dbusmock.templates import logind as stock

import os

import dbus


def load(mock, parameters):
    stock.load(mock, parameters)
    session_id = parameters.get('SessionId', 'c7')
    mock.AddMethods(stock.MAIN_IFACE, [
        ('Halt', 'b', '', ''),
        ('CanHalt', '', 's', f'ret = "{parameters.get("CanHalt", "yes")}"'),
        # Every process belongs to our one session here.
        ('GetSessionByPID', 'u', 'o', f'ret = dbus.ObjectPath("/org/freedesktop/login1/session/{session_id}")'),
    ])
    if 'AnswerDelay' in parameters:
        delay = float(parameters['AnswerDelay'])
        mock.AddMethod(stock.MAIN_IFACE, 'CanPowerOff', '', 's', f'import time; time.sleep({delay}); ret = "yes"')
        mock.AddMethod(stock.MAIN_IFACE, 'PowerOff', 'b', '', f'import time; time.sleep({delay})')
    mock.AddSession(session_id, 'seat0', dbus.UInt32(os.getuid()), 'tester', True)
