#!/usr/bin/env bash
# install_test.sh <build folder> <shipped data folder> <scratch folder>
set -euo pipefail
build="$1" data="$2" scratch="$3"
rm -rf "$scratch"
mkdir -p "$scratch"
failures=0
check() {  # check <what> <command...>
  local what="$1"
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
same() { cmp -s "$1" "$2"; }

# A whole program folder from the install rules.
app="$scratch/app"
cmake --install "$build" --component kelvbook --prefix "$app" >/dev/null
check "the program is installed" test -x "$app/kelvbook"
check "the language file is installed" same "$app/langs/english.xml" "$data/langs/english.xml"
check "the first settings are installed" same "$app/src/drawGrid.xml" "$data/src/drawGrid.xml"
for d in layouts banners img; do check "the $d folder is made" test -d "$app/$d"; done
check "the shipped layout is installed" same "$app/layouts/clearview/js/page.js" "$data/layouts/clearview/js/page.js"
check "the shipped banner is installed" same "$app/banners/clearview_banner.png" "$data/banners/clearview_banner.png"
check "the shipped layout is listed" same "$app/src/layouts.xml" "$data/src/layouts.xml"
check "the shipped banner is listed" same "$app/src/banners.xml" "$data/src/banners.xml"
check "the icon is installed" same "$app/kelvbook.png" "$data/kelvbook.png"

# The desktop entry names the program and the icon where they were installed, also in a folder
# whose path has a blank.
entry_names() {  # entry_names <folder>
  local folder="$1" entry="$1/kelvbook.desktop"
  desktop-file-validate "$entry" && grep -qxF "Exec=\"$folder/kelvbook\" %f" "$entry" &&
    grep -qxF "Icon=$folder/kelvbook.png" "$entry" && grep -qxF "Path=$folder" "$entry"
}
check "the desktop entry is valid and names the program" entry_names "$app"
blank="$scratch/my programs/kelvbook"
cmake --install "$build" --component kelvbook --prefix "$blank" >/dev/null
check "the entry of a folder with a blank quotes the program" entry_names "$blank"

# The settings the user's program wrote stay; a changed language file is refreshed.
printf '<drawGrid>\r\n\t<col1>99</col1>\r\n</drawGrid>\r\n' >"$app/src/drawGrid.xml"
printf '<options>\r\n</options>\r\n' >"$app/src/options.xml"
printf 'old words' >"$app/langs/english.xml"
cmake --install "$build" --component kelvbook --prefix "$app" >/dev/null
check "a settings file the program wrote is kept" grep -q '<col1>99</col1>' "$app/src/drawGrid.xml"
check "settings files that do not ship are kept" test -s "$app/src/options.xml"
check "a shipped file is refreshed" same "$app/langs/english.xml" "$data/langs/english.xml"
check "an untouched shipped settings file is left alone" same "$app/src/languages.xml" "$data/src/languages.xml"

# A folder laid out before installs kept their record, holding the widths shipped then.
old="$scratch/old"
mkdir -p "$old/src"
printf '<drawGrid>\r\n' >"$old/src/drawGrid.xml"
n=0
for w in 40 80 260 90 50 45 40 40 70 90 60 40 90 45 45; do
  n=$((n + 1))
  printf '\t<col%d>%d</col%d>\r\n' "$n" "$w" "$n" >>"$old/src/drawGrid.xml"
done
printf '</drawGrid>\r\n' >>"$old/src/drawGrid.xml"
cmake --install "$build" --component kelvbook --prefix "$old" >/dev/null
check "widths shipped by an earlier version are replaced" same "$old/src/drawGrid.xml" "$data/src/drawGrid.xml"

# A new version of a shipped settings file replaces the copy an earlier install left
# untouched, not one the user's settings changed.
shipped="$scratch/shipped"
mkdir -p "$shipped"
folder="$scratch/folder"
install_settings() {
  cmake -DKELVBOOK_SHIPPED_SETTINGS="$shipped" -DCMAKE_INSTALL_PREFIX="$folder" \
    -P "$data/install_settings.cmake" >/dev/null
}
echo one >"$shipped/a.xml"
echo one >"$shipped/b.xml"
install_settings
echo users >"$folder/src/b.xml"
echo two >"$shipped/a.xml"
echo two >"$shipped/b.xml"
install_settings
check "a new shipped version replaces the untouched copy" grep -qx two "$folder/src/a.xml"
check "a new shipped version leaves the user's file" grep -qx users "$folder/src/b.xml"
echo three >"$shipped/a.xml"
install_settings
check "and so again at the next version" grep -qx three "$folder/src/a.xml"

# A copy that cannot be made stops the install with a message.
blocked="$scratch/blocked"
mkdir -p "$blocked"
echo 'a file where the folder src belongs' >"$blocked/src"
if out=$(cmake -DKELVBOOK_SHIPPED_SETTINGS="$shipped" -DCMAKE_INSTALL_PREFIX="$blocked" \
  -P "$data/install_settings.cmake" 2>&1); then
  check "a blocked install fails" false
else
  check "a blocked install fails with a message" grep -q "src" <<<"$out"
fi

rm -rf "$scratch"
exit "$failures"
