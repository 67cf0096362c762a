#!/usr/bin/env bash
# Fails when a C++ source differs from what clang-format makes of it (the checked-in .clang-format),
# or when a Python file breaks flake8's rules (the checked-in .flake8).
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -co --exclude-standard '*.cpp' '*.h' | xargs clang-format --dry-run -Werror
echo "format: every C++ source as clang-format writes it"
git ls-files -co --exclude-standard '*.py' | xargs /usr/bin/python3 -m flake8
echo "flake8: every Python file as flake8 wants it"
