#!/usr/bin/env bash
# No function of the program reads harder than a cognitive complexity of 25, as clang-tidy counts
# it: every source of src/ that this build compiles, checked with the build's own flags.
#   complexity.sh SOURCE_FOLDER BUILD_FOLDER (the latter with compile_commands.json)
set -euo pipefail
src=$1 build=$2
config='{CheckOptions: [{key: readability-function-cognitive-complexity.Threshold, value: 25}]}'
mapfile -t sources < <(python3 - "$build/compile_commands.json" "$src" <<'PY'
import json, os, sys
commands, src = sys.argv[1], os.path.realpath(sys.argv[2])
files = {os.path.realpath(entry["file"]) for entry in json.load(open(commands))}
print("\n".join(sorted(f for f in files if f.startswith(src + os.sep))))
PY
)
[ "${#sources[@]}" -gt 0 ] || { echo "no source of $src in $build/compile_commands.json" >&2; exit 1; }
report=$(printf '%s\n' "${sources[@]}" | xargs -P "$(nproc)" -n 8 clang-tidy -p "$build" --quiet \
    -checks='-*,readability-function-cognitive-complexity' -config="$config" 2>/dev/null | grep -E 'warning:|error:' || true)
if [ -n "$report" ]; then
    echo "$report"
    exit 1
fi
echo "${#sources[@]} sources, no function above a cognitive complexity of 25"
