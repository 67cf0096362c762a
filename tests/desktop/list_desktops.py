"""Prints the desktops' names as a CMake list: `one` those on one monitor at 100 %, `others` those
started another way (NAME_two, NAME_150 ...). tests/desktop/CMakeLists.txt makes a CTest test of each."""

import sys

from harness import registry

if __name__ == "__main__":
    one = registry.names(("one",))
    print(";".join(one if sys.argv[1:] == ["one"] else [n for n in registry.names() if n not in one]))
