"""The command line of the test tools here (gnome.py, kwin.py, screen.py, sni.py): a command name
and its arguments, checked before anything runs."""
import inspect
import sys


def chosen(commands, usage):
    """(function, arguments) named by sys.argv; prints usage and exits 2 when they do not fit."""
    try:
        command = commands[sys.argv[1]]
        inspect.signature(command).bind(*sys.argv[2:])
    except (IndexError, KeyError, TypeError):
        print(usage, file=sys.stderr)
        sys.exit(2)
    return command, sys.argv[2:]


def run(commands, usage):
    command, arguments = chosen(commands, usage)
    try:
        command(*arguments)
        sys.stdout.flush()
    except BrokenPipeError:
        # A reader that took the line it wanted and left (awk's exit): not a failure of the tool.
        sys.stderr.close()
        sys.exit(0)
