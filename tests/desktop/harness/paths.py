"""Where things are: this folder of desktop tests (gnome-up.sh, fake_pointer.c) and the source tree."""

import pathlib

HERE = pathlib.Path(__file__).resolve().parent.parent
SOURCE = HERE.parent.parent
