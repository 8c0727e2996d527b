#!/usr/bin/python3
"""A pointer for a Wayland compositor that has none: moves and clicks as a mouse would, through
sway's virtual-pointer protocol (zwlr_virtual_pointer_manager_v1) or KWin's fake input.

  pointer.py X Y BUTTON COUNT    moves to X Y (of the first output under sway), then clicks BUTTON (1 left,
                                 2 middle, 3 right) COUNT times; BUTTON 0 only moves

Speaks the Wayland wire protocol itself on $XDG_RUNTIME_DIR/$WAYLAND_DISPLAY (no library needed).
Exits nonzero, naming the reason, when the compositor or the protocol is not there.
"""
import os
import socket
import struct
import sys
import time

BUTTONS = {1: 0x110, 2: 0x112, 3: 0x111}  # BTN_LEFT, BTN_MIDDLE, BTN_RIGHT
OUTPUT_SIZE = (1024, 768)  # the test's headless output (lib/hosts.sh)


def fail(message):
    print(f'pointer.py: {message}', file=sys.stderr)
    sys.exit(1)


class Wayland:
    def __init__(self):
        path = os.path.join(os.environ.get('XDG_RUNTIME_DIR', ''), os.environ.get('WAYLAND_DISPLAY', ''))
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        try:
            self.sock.connect(path)
        except OSError as e:
            fail(f'no Wayland compositor at {path}: {e}')
        self.next_id = 2
        self.buffer = b''

    def new_id(self):
        self.next_id += 1
        return self.next_id - 1

    def send(self, obj, opcode, *args):
        body = b''
        for arg in args:
            if isinstance(arg, str):
                data = arg.encode() + b'\0'
                body += struct.pack('=I', len(data)) + data + b'\0' * (-len(data) % 4)
            else:
                body += struct.pack('=I', arg & 0xffffffff)
        self.sock.sendall(struct.pack('=II', obj, ((8 + len(body)) << 16) | opcode) + body)

    def events(self, until_done_of):
        """Reads events until the wl_callback until_done_of is done; yields (object, opcode, body)."""
        self.sock.settimeout(10)
        while True:
            while len(self.buffer) < 8 or len(self.buffer) < (struct.unpack('=II', self.buffer[:8])[1] >> 16):
                chunk = self.sock.recv(65536)
                if not chunk:
                    fail('the compositor closed the connection')
                self.buffer += chunk
            obj, word = struct.unpack('=II', self.buffer[:8])
            size, opcode = word >> 16, word & 0xffff
            body, self.buffer = self.buffer[8:size], self.buffer[size:]
            if obj == 1 and opcode == 0:  # wl_display.error
                fail(f'protocol error: {body!r}')
            if obj == until_done_of:
                return
            yield obj, opcode, body

    def roundtrip(self):
        callback = self.new_id()
        self.send(1, 0, callback)  # wl_display.sync
        return list(self.events(callback))


def wlroots_pointer(wl, registry, name, x, y, button, count):
    """sway's zwlr_virtual_pointer_manager_v1: a pointer device of our own on the seat."""
    manager = wl.new_id()
    wl.send(registry, 0, name, 'zwlr_virtual_pointer_manager_v1', 1, manager)  # bind
    pointer = wl.new_id()
    wl.send(manager, 0, 0, pointer)  # create_virtual_pointer(default seat)
    wl.roundtrip()
    stamp = lambda: int(time.monotonic() * 1000)  # noqa: E731
    wl.send(pointer, 1, stamp(), x, y, OUTPUT_SIZE[0], OUTPUT_SIZE[1])  # motion_absolute
    wl.send(pointer, 4)  # frame
    wl.roundtrip()
    time.sleep(0.2)  # the client under the pointer sees it arrive, as with a hand
    for _ in range(count if button else 0):
        for state in (1, 0):
            wl.send(pointer, 2, stamp(), BUTTONS[button], state)  # button
            wl.send(pointer, 4)
            wl.roundtrip()
            time.sleep(0.06)
        time.sleep(0.06)
    time.sleep(0.2)
    wl.send(pointer, 8)  # destroy
    wl.roundtrip()


def kwin_pointer(wl, registry, name, x, y, button, count):
    """KWin's org_kde_kwin_fake_input (version 3 or later: absolute motion), allowed to any client
    when KWin runs with KWIN_WAYLAND_NO_PERMISSION_CHECKS=1."""
    fake = wl.new_id()
    wl.send(registry, 0, name, 'org_kde_kwin_fake_input', 3, fake)  # bind
    wl.send(fake, 0, 'vesperon tests', 'a pointer for the system tests')  # authenticate
    wl.send(fake, 9, x * 256, y * 256)  # pointer_motion_absolute (wl_fixed)
    wl.roundtrip()
    time.sleep(0.2)
    for _ in range(count if button else 0):
        for state in (1, 0):
            wl.send(fake, 2, BUTTONS[button], state)  # button
            wl.roundtrip()
            time.sleep(0.06)
        time.sleep(0.06)
    time.sleep(0.2)


def main():
    if len(sys.argv) != 5:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    x, y, button, count = (int(v) for v in sys.argv[1:])
    wl = Wayland()
    registry = wl.new_id()
    wl.send(1, 1, registry)  # wl_display.get_registry
    offered = {}
    for obj, opcode, body in wl.roundtrip():
        if obj == registry and opcode == 0:  # wl_registry.global(name, interface, version)
            name, length = struct.unpack('=II', body[:8])
            version = struct.unpack('=I', body[8 + (length + 3) // 4 * 4:][:4])[0]
            offered[body[8:8 + length - 1].decode()] = (name, version)
    if 'zwlr_virtual_pointer_manager_v1' in offered:
        wlroots_pointer(wl, registry, offered['zwlr_virtual_pointer_manager_v1'][0], x, y, button, count)
    elif offered.get('org_kde_kwin_fake_input', (0, 0))[1] >= 3:
        kwin_pointer(wl, registry, offered['org_kde_kwin_fake_input'][0], x, y, button, count)
    else:
        fail('the compositor offers neither zwlr_virtual_pointer_manager_v1 nor org_kde_kwin_fake_input 3')


if __name__ == '__main__':
    main()
