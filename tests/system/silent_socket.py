'''A Unix socket that accepts every connection and never says a word: a bus that hangs.

Usage: silent_socket.py PATH. Runs until it is ended.
'''
import os
import socket
import sys

path = sys.argv[1]
if os.path.exists(path):
    os.unlink(path)
server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
server.bind(path + '.new')
server.listen(64)
os.rename(path + '.new', path)  # there only once it listens
clients = []
while True:
    connection, _ = server.accept()
    clients.append(connection)  # kept open, never read
