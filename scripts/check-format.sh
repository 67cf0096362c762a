#!/usr/bin/env bash
# Fails when a C++ source differs from what clang-format makes of it (the checked-in .clang-format).
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -co --exclude-standard '*.cpp' '*.h' | xargs clang-format --dry-run -Werror
echo "format: every C++ source as clang-format writes it"
