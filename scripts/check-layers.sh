#!/usr/bin/env bash
# Fails when a folder includes from a layer above its own. The layers, lowest first; a folder may
# include from its own layer and the ones before it.
set -euo pipefail
cd "$(dirname "$0")/.."
layers=(values settings language app dialogs program)

rank() {
    local i
    for i in "${!layers[@]}"; do [ "${layers[$i]}" = "$1" ] && { echo "$i"; return; }; done
    echo -1
}

bad=0
for folder in "${layers[@]}"; do
    own=$(rank "$folder")
    while IFS=: read -r file _ included; do
        target=${included#*\"}
        target=${target%%/*}
        if [ "$(rank "$target")" -gt "$own" ]; then
            echo "$file includes ${included#*#include } from a higher layer"
            bad=1
        fi
    done < <(grep -rn '^#include "' "$folder" --include='*.h' --include='*.cpp' || true)
done
[ "$bad" -eq 0 ] && echo "layers: ${layers[*]}: no include runs upward"
exit "$bad"
