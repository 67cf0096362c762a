#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""A session bus that goes silent part-way, as a hung daemon or a proxy in front of one does:

fake_bus.py SOCKET auth   answers the login (AUTH ... OK) and then nothing
fake_bus.py SOCKET hello  answers the login and Hello, and then nothing
fake_bus.py SOCKET calls  answers the login, Hello and one more call on each connection, and then
                          nothing: a bus that passes any short check and hangs in mid-use (at the
                          first show, in the accessibility bridge's first question)
fake_bus.py SOCKET calls2 the same with two calls: it hangs further on (in what the tray asks)

Every connection is kept open and read, never closed, so that a client waits on it for ever."""
import os
import socket
import struct
import sys
import threading

ANSWERED = {"auth": 0, "hello": 1, "calls": 2, "calls2": 3}  # method calls answered, Hello included


def pad(data, to=8):
    return data + b"\0" * (-len(data) % to)


def field(code, signature, value):
    """One header field: (code, variant), each field 8-aligned (the array starts at offset 16)."""
    head = struct.pack("<B", code) + struct.pack("<B", len(signature)) + signature.encode() + b"\0"
    if signature == "u":
        return head + struct.pack("<I", value)
    if signature == "g":
        return head + struct.pack("<B", len(value)) + value.encode() + b"\0"
    return head + struct.pack("<I", len(value)) + value.encode() + b"\0"


def method_return(reply_serial, destination, body_string):
    fields = [field(5, "u", reply_serial), field(6, "s", destination),
              field(7, "s", "org.freedesktop.DBus"), field(8, "g", "s")]
    array = b"".join(pad(f) for f in fields[:-1]) + fields[-1]
    body = struct.pack("<I", len(body_string)) + body_string.encode() + b"\0"
    header = b"l" + struct.pack("<BBBIII", 2, 1, 1, len(body), 1, len(array))
    return pad(header + array) + body


def member(message):
    """The member a message calls (header field 3), for the log."""
    fields_length = struct.unpack("<I", message[12:16])[0]
    at, end = 16, 16 + fields_length
    while at < end:
        at += -at % 8
        code, length = message[at], message[at + 1]
        signature = message[at + 2:at + 2 + length].decode()
        at += 3 + length
        if signature in ("s", "o"):
            at += -at % 4
            size = struct.unpack("<I", message[at:at + 4])[0]
            value = message[at + 4:at + 4 + size].decode()
            at += 5 + size
        elif signature == "g":
            value = message[at + 1:at + 1 + message[at]].decode()
            at += 2 + message[at]
        else:
            at += -at % 4
            value = struct.unpack("<I", message[at:at + 4])[0]
            at += 4
        if code == 3:
            return value
    return "?"


def serve(connection, mode):
    data = b""
    binary = False
    answered = 0
    while True:
        chunk = connection.recv(65536)
        if not chunk:
            threading.Event().wait()  # the client closed its end: keep ours, answer nothing
        data += chunk
        while not binary and b"\r\n" in data:
            line, data = data.split(b"\r\n", 1)
            line = line.lstrip(b"\0")
            if line.startswith(b"AUTH"):
                connection.sendall(b"OK 0123456789abcdef0123456789abcdef\r\n")
            elif line.startswith(b"NEGOTIATE_UNIX_FD"):
                connection.sendall(b"AGREE_UNIX_FD\r\n")
            elif line.startswith(b"BEGIN"):
                binary = True
        if not binary or mode == "auth":
            continue
        while len(data) >= 16:
            body_length, serial, fields_length = struct.unpack("<III", data[4:16])
            total = 16 + fields_length + (-(16 + fields_length) % 8) + body_length
            if len(data) < total:
                break
            message, data = data[:total], data[total:]
            if message[1] != 1:  # not a method call
                continue
            if answered < ANSWERED[mode]:  # the first call a client makes is Hello
                connection.sendall(method_return(serial, ":1.42", ":1.42"))
                answered += 1
            else:
                print(f"call {serial} ({member(message)}) left unanswered", flush=True)


def main():
    path, mode = sys.argv[1], sys.argv[2]
    if os.path.exists(path):
        os.unlink(path)
    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    server.bind(path)
    server.listen(16)
    while True:
        connection, _ = server.accept()
        threading.Thread(target=serve, args=(connection, mode), daemon=True).start()


if __name__ == "__main__":
    main()
