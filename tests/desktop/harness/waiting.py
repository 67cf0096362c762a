"""Waiting for the expected state: polls against a deadline, never a fixed sleep."""

import time

from Xlib import error as xerror

POLL = 0.02  # s between two looks


class Timeout(AssertionError):
    pass


def wait_until(predicate, timeout=10.0, what="the expected state"):
    """Polls predicate until it returns a true value (returned); raises Timeout after timeout s."""
    deadline = time.monotonic() + timeout
    last = None
    while True:
        try:
            last = predicate()
        except (xerror.XError, xerror.DisplayError, xerror.ConnectionClosedError, OSError, ValueError):
            last = None
        if last:
            return last
        if time.monotonic() > deadline:
            raise Timeout(f"not within {timeout} s: {what}")
        time.sleep(POLL)


def poll(predicate, timeout):
    """As wait_until, but returns None instead of raising."""
    try:
        return wait_until(predicate, timeout)
    except Timeout:
        return None
