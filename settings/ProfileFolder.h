// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// Where "config.ini" and "language.ini" live, both together: beside the executable for a portable
// copy (a build folder, an unpacked archive); an installed copy sits in a folder its user cannot
// write (or, as root, should not), so its files go to the user's configuration folder for the
// program, which is made when missing. Empty when there is no such folder (no home): the program
// then writes no file.
QString DefaultProfileFolder();
