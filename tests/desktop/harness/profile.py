"""The program's profile files (config.ini, language.ini): bytes, each line UTF-8 or else GB18030."""

import pathlib


def decode_line(raw):
    try:
        return raw.decode("utf-8")
    except UnicodeDecodeError:
        return raw.decode("gb18030", errors="replace")


def read_ini(path):
    """{section: {key: value}} of an ini file as the program writes it (CR LF, mixed encodings)."""
    sections = {}
    current = None
    path = pathlib.Path(path)
    if not path.exists():
        return sections
    for raw in path.read_bytes().split(b"\n"):
        line = decode_line(raw.rstrip(b"\r"))
        if line.startswith("[") and line.rstrip().endswith("]"):
            current = sections.setdefault(line.strip()[1:-1], {})
        elif current is not None and "=" in line and not line.startswith(";"):
            key, value = line.split("=", 1)
            current.setdefault(key.strip(), value.strip())
    return sections


def ini_value(path, section, key):
    return read_ini(path).get(section, {}).get(key)


def config_text(top=None, left=None, set_time=None, language="English", extra=""):
    """A config.ini to start with (CR LF lines); None leaves a value to the program."""
    lines = []
    if top is not None or left is not None:
        lines += ["[Position]", f"Top={top or 0}", f"Left={left or 0}"]
    if set_time:
        lines += ["[Time]", f"SetTime={set_time}"]
    if language:
        lines += ["[Language]", f"Select={language}"]
    return ("\r\n".join(lines) + "\r\n" + extra).encode("utf-8")
