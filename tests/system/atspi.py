'''What a screen reader finds in Vesperon over AT-SPI, as Orca reads it: every window's controls with
their roles, names and actions, no focusable control without a name, the warning as an alert that
takes the focus, a task's start and end told as notifications, and no name change every second.

Run by atspi.sh on a private desktop with an accessibility bus; drives the program through the same
actions a screen reader offers. Usage: atspi.py <program> <dump file> [language catalogue folder]
With a language (and the folder of the build's catalogues), only the main window is read: its
buttons must carry the catalogue's names in that language, not the English ones.
'''

import datetime
import gettext
import re
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

PROGRAM, DUMP = sys.argv[1], sys.argv[2]
LANGUAGE, LOCALEDIR = (sys.argv[3], sys.argv[4]) if len(sys.argv) > 4 else (None, None)
failures = []
events = []  # (kind, role, name, detail) of what the program told the accessibility bus


def fail(text):
    failures.append(text)
    print('FAIL: ' + text, flush=True)


def pump(seconds):
    '''Lets events arrive for a while.'''
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        time.sleep(0.02)


def wait_for(what, test, seconds=15):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        found = test()
        if found:
            return found
        pump(0.1)
    fail(what + ' did not come within %d s' % seconds)
    return None


def safe(call, default=None):
    try:
        return call()
    except Exception:  # an object that went away while being read
        return default


def role(acc):
    return safe(acc.getRoleName, '?')


def name(acc):
    return safe(lambda: acc.name, '') or ''


def states(acc):
    return safe(lambda: acc.getState(), None)


def has(acc, state):
    s = states(acc)
    return bool(s and s.contains(state))


def actions(acc):
    try:
        action = acc.queryAction()
    except Exception:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def children(acc):
    return [c for c in (safe(lambda i=i: acc.getChildAtIndex(i)) for i in range(safe(lambda: acc.childCount, 0))) if c]


def walk(acc, depth=0):
    yield acc, depth
    for child in children(acc):
        yield from walk(child, depth + 1)


def on_event(event):
    source = event.source
    events.append((event.type, role(source), name(source), event.detail1))


def app():
    desktop = pyatspi.Registry.getDesktop(0)
    for candidate in children(desktop):
        if name(candidate) == 'vesperon':
            return candidate
    return None


def window(kind, title):
    '''The program's showing top-level window of that role and name.'''
    application = app()
    if not application:
        return None
    for candidate in children(application):
        if role(candidate) == kind and name(candidate) == title and has(candidate, pyatspi.STATE_SHOWING):
            return candidate
    return None


def line(acc, depth):
    marks = [label for label, state in (('focusable', pyatspi.STATE_FOCUSABLE), ('focused', pyatspi.STATE_FOCUSED),
                                         ('checked', pyatspi.STATE_CHECKED), ('showing', pyatspi.STATE_SHOWING),
                                         ('sensitive', pyatspi.STATE_SENSITIVE)) if has(acc, state)]
    text = ''
    try:
        t = acc.queryText()
        whole = t.getText(0, -1)
        text = ' text=%r' % (whole if len(whole) < 40 else whole[:40] + '...')
    except Exception:
        pass
    return '%s[%s] %r%s (%s) %s' % ('  ' * depth, role(acc), name(acc), text, ', '.join(marks), actions(acc))


def dump(acc, title, out):
    out.write('== %s\n' % title)
    for node, depth in walk(acc):
        # A list's items are Qt's; the list itself says what it shows.
        if role(node) in ('list item', 'table cell', 'table column header', 'list', 'table', 'scroll bar'):
            continue
        out.write(line(node, depth) + '\n')
    out.write('\n')


def check_window(acc, title, table):
    '''Every row of the table is a showing control of the window with that role, name and action.'''
    nodes = [node for node, _ in walk(acc)]
    for kind, wanted, action in table:
        match = [n for n in nodes if role(n) == kind and re.fullmatch(wanted, name(n))]
        if not match:
            fail('%s: no %s named %r; the window holds: %s' % (
                title, kind, wanted, '; '.join('%s %r' % (role(n), name(n)) for n in nodes)))
            continue
        if action and action not in actions(match[0]):
            fail('%s: %s %r has the actions %s, not %s' % (title, kind, wanted, actions(match[0]), action))
    for node in nodes:
        if has(node, pyatspi.STATE_FOCUSABLE) and has(node, pyatspi.STATE_SHOWING) and not name(node):
            if role(node) in ('list item', 'table cell', 'list', 'table', 'scroll bar', 'text') and \
                    role(safe(lambda: node.parent)) in ('combo box', 'list', 'table', 'tree'):
                continue  # inside a list: Qt's own items
            fail('%s: a focusable %s has no name' % (title, role(node)))
    print('%s: %d controls as expected' % (title, len(table)), flush=True)


def press(acc, title, action='Press'):
    try:
        interface = acc.queryAction()
        for i in range(interface.nActions):
            if interface.getName(i) == action:
                interface.doAction(i)
                return
    except Exception as error:
        fail('%s: %s %r could not be pressed: %s' % (title, role(acc), name(acc), error))
        return
    fail('%s: %s %r has no %s action' % (title, role(acc), name(acc), action))


def control(acc, kind, wanted):
    for node, _ in walk(acc):
        if role(node) == kind and name(node) == wanted:
            return node
    fail('no %s %r' % (kind, wanted))
    return None


PRESS, TOGGLE, MENU = 'Press', 'Toggle', 'ShowMenu'
MAIN = [
    ('push button', 'Schedule', PRESS), ('push button', 'Options', PRESS), ('push button', 'About', PRESS),
    ('push button', 'Close', PRESS), ('label', r'Shutdown: (not set|cancelled)', None),
    ('label', r'Time: \d\d:\d\d:\d\d, \d\d/\d\d/\d{4}', None), ('push button', 'Help', PRESS),
    ('push button', 'Minimize', PRESS), ('push button', 'Exit', PRESS), ('push button', 'Cancel', PRESS),
    ('status bar', '', None), ('label', 'Remaining:', None),
]
SCHEDULE = [
    ('panel', 'Shutdown/Log off', None), ('radio button', 'At a time', TOGGLE), ('text', 'Hour', None),
    ('text', 'Minute', None), ('combo box', 'AM or PM', MENU), ('combo box', 'Day', MENU),
    ('radio button', 'After a delay', TOGGLE), ('text', 'Delay count', None), ('combo box', 'Delay unit', MENU),
    ('label', 'from now.', None), ('label', r'Date: .*', None),
    ('panel', 'Action to take', None), ('radio button', 'Shutdown', TOGGLE), ('radio button', 'Reboot', TOGGLE),
    ('radio button', 'Log Off', TOGGLE), ('radio button', 'Suspend', TOGGLE), ('radio button', 'Hibernate', TOGGLE),
    ('radio button', 'Lock Screen', TOGGLE),
    ('panel', 'When a program ends', None), ('radio button', 'When a program ends', TOGGLE),
    ('text', 'Find a program', None), ('tree', 'Running programs', None), ('push button', 'Clear', None), ('push button', 'refresh', PRESS),
    ('label', 'A task that waits for a program is not saved.', None),
    ('check box', 'Turn power off', TOGGLE),
    ('check box', 'Force shutdown', TOGGLE), ('push button', 'ok', PRESS), ('push button', 'cancel', PRESS),
    ('push button', 'Close', PRESS),
]
OPTIONS = [
    ('check box', 'Enable sounds', TOGGLE), ('check box', 'Enable 30-second warning on shutdown', TOGGLE),
    ('check box', 'Load program at startup', TOGGLE), ('push button', 'shortcuts', PRESS),
    ('push button', 'ok', PRESS), ('push button', 'cancel', PRESS), ('push button', 'Close', PRESS),
]
SHORTCUTS = [
    ('check box', 'Desktop', TOGGLE), ('check box', 'Start Menu', TOGGLE), ('check box', 'Favorites', None),
    ('check box', 'My Documents', TOGGLE), ('push button', 'create', PRESS), ('push button', 'cancel', PRESS),
    ('push button', 'Close', PRESS),
]
ABOUT = [
    ('label', 'Written by', None), ('label', 'the Vesperon developers', None), ('label', 'E-Mail:', None),
    ('link', r'\S+@\S+', PRESS), ('push button', 'read me', PRESS), ('push button', 'ok', PRESS),
    ('push button', 'Close', PRESS), ('label', 'VESPERON', None), ('label', 'Version 2.1', None),
]
README = [('text', 'Release notes', None), ('push button', 'Close', PRESS)]


def open_dialog(main_or_parent, button, title, table, out):
    press(control(main_or_parent, 'push button', button), button)
    dialog = wait_for('the %s dialog' % title, lambda: window('dialog', title))
    if dialog:
        check_window(dialog, title, table)
        dump(dialog, title, out)
    return dialog


def close_dialog(dialog, button, title):
    if not dialog:
        return
    press(control(dialog, 'push button', button), title)
    wait_for('the %s dialog to close' % title, lambda: not window('dialog', title), 10)


# The main window's buttons, by their English name and context.
MAIN_BUTTONS = [(None, 'Schedule'), (None, 'Options'), (None, 'About'), ('main menu', 'Close'), (None, 'Help'),
                (None, 'Minimize'), (None, 'Exit'), ('warning', 'Cancel')]


def check_translated(frame):
    '''Each button of the main window is named in the language, as its catalogue says.'''
    catalogue = gettext.translation('vesperon', LOCALEDIR, languages=[LANGUAGE])
    for context, english in MAIN_BUTTONS:
        wanted = catalogue.pgettext(context, english) if context else catalogue.gettext(english)
        if wanted == english:
            fail('the %s catalogue does not translate %r' % (LANGUAGE, english))
            continue
        if control(frame, 'push button', wanted):
            print('%s: the button %r is named %r' % (LANGUAGE, english, wanted), flush=True)
        for node, _ in walk(frame):
            if role(node) == 'push button' and name(node) == english:
                fail('a button is named %r in English' % english)


def main():
    for kind in ('object:state-changed:showing', 'object:state-changed:focused', 'object:property-change:accessible-name',
                 'focus:'):
        pyatspi.Registry.registerEventListener(on_event, kind)
    if not wait_for('the program on the accessibility bus', app, 20):
        return
    frame = wait_for('the main window', lambda: window('frame', 'Vesperon 2.1'))
    if not frame:
        return
    with open(DUMP, 'w') as out:
        if LANGUAGE:
            dump(frame, 'main window in %s' % LANGUAGE, out)
            check_translated(frame)
            return
        check_window(frame, 'main window', MAIN)
        dump(frame, 'main window', out)

        schedule = open_dialog(frame, 'Schedule', 'Schedule', SCHEDULE, out)
        close_dialog(schedule, 'cancel', 'Schedule')
        options = open_dialog(frame, 'Options', 'Options', OPTIONS, out)
        if options:
            shortcuts = open_dialog(options, 'shortcuts', 'Shortcuts', SHORTCUTS, out)
            close_dialog(shortcuts, 'cancel', 'Shortcuts')
        close_dialog(options, 'cancel', 'Options')
        about = open_dialog(frame, 'About', 'About Vesperon', ABOUT, out)
        if about:
            readme = open_dialog(about, 'read me', 'License Agreement', README, out)
            close_dialog(readme, 'Close', 'License Agreement')
        close_dialog(about, 'ok', 'About Vesperon')

        # A task due in 35 s through the running instance: its warning starts 5 s later.
        del events[:]
        handed = subprocess.run([PROGRAM, '--shutdown', '--in', '35s'], check=False, capture_output=True,
                                timeout=30)
        if handed.returncode != 0:
            fail('vesperon --shutdown --in 35s: exit %d: %s' % (handed.returncode, handed.stderr))
        print_due()
        said = wait_for('the notification of the new task', lambda: [
            e for e in events if e[0] == 'object:state-changed:showing' and e[1] == 'notification' and e[3] == 1])
        if said and not re.fullmatch(r'Shutdown: \d\d:\d\d:\d\d, \d\d/\d\d/\d{4}', said[0][2]):
            fail('the new task was told as %r' % said[0][2])
        elif said:
            print('told: %r' % said[0][2], flush=True)

        # The seconds count without a word to the screen reader.
        pump(1.5)
        del events[:]
        pump(3)
        renamed = [e for e in events if e[0] == 'object:property-change:accessible-name']
        if renamed:
            fail('names changed while the task counted down: %s' % renamed)
        else:
            print('3 s of countdown: no name changed', flush=True)
        dump(frame, 'main window, counting down', out)

        def alert():
            for node, _ in walk(frame):
                if role(node) == 'alert' and has(node, pyatspi.STATE_SHOWING):
                    return node
            return None
        warning = wait_for('the warning', alert, 15)
        if warning:
            expected = 'This computer is Shutting down! Click Cancel to abort.'
            if name(warning) != expected:
                fail('the warning is named %r, not %r' % (name(warning), expected))
            if not [e for e in events if e[0] == 'object:state-changed:showing' and e[1] == 'alert' and e[3] == 1]:
                fail('the warning came into view without telling the accessibility bus')
            cancel = control(warning, 'push button', 'Cancel')
            if cancel and not wait_for('the focus on Cancel', lambda: has(cancel, pyatspi.STATE_FOCUSED), 5):
                fail('Cancel does not have the focus at the warning')
            if not [e for e in events if e[0].startswith('object:state-changed:focused') and e[2] == 'Cancel' and e[3]]:
                fail('no focus event for Cancel at the warning')
            if name(frame) != 'Vesperon 2.1':
                fail('the main window is named %r at the warning' % name(frame))
            print('the warning is an alert named %r; Cancel has the focus' % name(warning), flush=True)
            dump(frame, 'main window at the warning', out)
            del events[:]
            press(cancel, 'Cancel')
            wait_for('the warning to go', lambda: not alert(), 10)
            told = wait_for('the cancelled task to be told', lambda: [
                e for e in events if (e[0] == 'object:state-changed:focused' and e[3] == 1 and e[1] == 'label') or
                (e[0] == 'object:state-changed:showing' and e[1] == 'notification')], 5)
            if told and told[0][2] != 'Shutdown: cancelled':
                fail('the cancel was told as %r' % told[0][2])
            elif told:
                print('after Cancel, told: %r' % told[0][2], flush=True)


def print_due():
    '''Tells atspi.sh when the task is due, so it can check that nothing was asked of logind once that
    moment has passed. The instance reports its local time; the desktop runs in UTC.'''
    status = subprocess.run([PROGRAM, '--status', '--json'], check=False, capture_output=True, text=True,
                            timeout=30)
    found = re.search(r'"due":"([0-9T:.-]+)"', status.stdout)
    if status.returncode != 0 or not found:
        fail('vesperon --status --json: exit %d: %s' % (status.returncode, status.stdout + status.stderr))
        return
    text = found.group(1)
    due = datetime.datetime.strptime(text, '%Y-%m-%dT%H:%M:%S.%f' if '.' in text else '%Y-%m-%dT%H:%M:%S')
    print('task due at %.3f' % due.replace(tzinfo=datetime.timezone.utc).timestamp(), flush=True)


# Every step that did not happen has failed above; a return from main() part way must not pass.
main()
if failures:
    sys.exit(1)
print('PASS', flush=True)
