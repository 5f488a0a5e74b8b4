#!/usr/bin/env bash
# install_test.sh <build folder> <source folder of the program> <scratch folder>
# The program folder laid out with the install rules: the program, its icon and its desktop
# entry, which names both where they were installed.
set -euo pipefail
build="$1" source="$2" scratch="$3"
rm -rf "$scratch"
mkdir -p "$scratch"
failures=0
check() {  # check <what> <command...>
  local what="$1"
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}

app="$scratch/program folder"
cmake --install "$build" --component pelagor --prefix "$app" >/dev/null
entry="$app/pelagor.desktop"
check "the program is installed" test -x "$app/pelagor"
check "the icon is installed" cmp -s "$app/pelagor.png" "$source/pelagor.png"
check "the desktop entry is valid" desktop-file-validate "$entry"
check "the entry starts the installed program" grep -qxF "Exec=\"$app/pelagor\"" "$entry"
check "the entry starts it in its folder" grep -qxF "Path=$app" "$entry"
check "the entry shows the installed icon" grep -qxF "Icon=$app/pelagor.png" "$entry"

rm -rf "$scratch"
exit "$failures"
