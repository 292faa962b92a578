#!/usr/bin/env bash
# The three interactive screens of the real quillet.exe in a real terminal: tmux runs it
# under Wine, send-keys types, capture-pane reads the screen, and the stored PATH is read
# back at the end. Usage: terminal-screens.sh QUILLET.EXE
set -uo pipefail
quillet=$1
source "$(dirname "$(readlink -f "$0")")/../../scripts/wine-env"

socket="quillet-screens-$$"
work=$(mktemp -d)
failures=0
reg() { "$wine" reg.exe "$@" 2>/dev/null | tr -d '\r'; }
user_path() { reg query 'HKCU\Environment' /v Path | awk -F'    ' '/Path/ {print $4}'; }
set_user_path() { reg add 'HKCU\Environment' /v Path /t REG_EXPAND_SZ /d "$1" /f >/dev/null; }
machine_key='HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Environment'
machine_path() { reg query "$machine_key" /v Path | awk -F'    ' 'toupper($2) == "PATH" {print $4}'; }
set_machine_path() { reg add "$machine_key" /v Path /t REG_EXPAND_SZ /d "$1" /f >/dev/null; }
saved=$(user_path)
saved_machine=$(machine_path)
restore() {
  if [ -n "$saved" ]; then set_user_path "$saved"; else reg delete 'HKCU\Environment' /v Path /f >/dev/null; fi
  set_machine_path "$saved_machine"
  reg delete "$machine_key" /v QUILLET_SCREEN_JQ /f >/dev/null
  reg delete 'HKCU\Environment' /v QUILLET_SCREEN_JQ /f >/dev/null
}
trap 'restore; tmux -L "$socket" kill-server 2>/dev/null; rm -rf "$work"' EXIT

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Starts quillet with the given arguments in a fresh 100x30 terminal: a new session of the
# one tmux server, so that no start races with a server going down.
session=0
start() {
  rm -f "$work/exit"
  session=$((session + 1))
  tmux -L "$socket" new-session -d -s "s$session" -x 100 -y 30 \
    "env WINEPREFIX='$WINEPREFIX' WINEDEBUG=-all LANG=C.UTF-8 '$wine' '$quillet' $*; echo \$? > '$work/exit'; sleep 60"
}
screen() { tmux -L "$socket" capture-pane -p -t "s$session" 2>/dev/null; }
keys() { for k in "$@"; do tmux -L "$socket" send-keys -t "s$session" "$k"; sleep 0.3; done; }
# Waits until the screen shows the text (up to 20 s).
wait_for() {
  for _ in $(seq 200); do screen | grep -qF -- "$1" && return 0; sleep 0.1; done
  fail "the screen never showed '$1'"; screen; return 1
}
exit_code() {
  for _ in $(seq 200); do [ -s "$work/exit" ] && { cat "$work/exit"; return; }; sleep 0.1; done
  echo "none"
}

echo "list --interactive: Q quits with exit code 0"
set_user_path 'C:\windows;C:\windows\system32'
start list --interactive --user
wait_for 'PATH (Page 1/1):' && wait_for 'C:\windows\system32'
keys q
code=$(exit_code)
[ "$code" = 0 ] || fail "list --interactive ended with '$code'"

echo "list --interactive: Ctrl+C ends it with the cursor visible again"
start list --interactive --user
wait_for 'PATH (Page 1/1):'
[ "$(tmux -L "$socket" display -p -t "s$session" '#{cursor_flag}')" = 0 ] || fail "the pager shows the cursor"
keys C-c
code=$(exit_code)
[ "$code" != none ] || fail "Ctrl+C did not end the pager"
[ "$(tmux -L "$socket" display -p -t "s$session" '#{cursor_flag}')" = 1 ] || fail "the cursor stayed hidden after Ctrl+C"

echo "remove --interactive: a ticked entry goes after Y"
set_user_path 'C:\one;C:\two;C:\three'
start remove --interactive --user
wait_for 'Select entries to remove from PATH' && wait_for '0 of 3 selected'
keys Down Space
wait_for '1 of 3 selected'
keys Enter
wait_for 'Remove 1 entry from PATH?'
keys y
code=$(exit_code)
[ "$code" = 0 ] || fail "remove --interactive ended with '$code'"
screen | grep -qF 'Removed C:\two' || fail "no 'Removed C:\\two' line"
[ "$(user_path)" = 'C:\one;C:\three' ] || fail "PATH after remove is '$(user_path)'"

echo "move without a destination: an entry moved to the top"
set_user_path 'C:\one;C:\two;C:\three'
start move --user
wait_for 'Select the entry to move'
keys Down Down Enter
wait_for 'Select where to move C:\three (marked with *)'
keys t
code=$(exit_code)
[ "$code" = 0 ] || fail "move ended with '$code'"
screen | grep -qF 'Moved C:\three to the top.' || fail "no 'Moved' line"
[ "$(user_path)" = 'C:\three;C:\one;C:\two' ] || fail "PATH after move is '$(user_path)'"

echo "remove --interactive: a variable of both scopes is marked as each PATH means it"
# The machine's names an existing directory, the user's a missing one; the console quillet
# runs in holds the user's, as Windows gives it to a user's programs.
reg add "$machine_key" /v QUILLET_SCREEN_JQ /t REG_SZ /d 'C:\windows' /f >/dev/null
reg add 'HKCU\Environment' /v QUILLET_SCREEN_JQ /t REG_SZ /d 'C:\quillet-no-such-directory' /f >/dev/null
set_machine_path '%QUILLET_SCREEN_JQ%;C:\windows'
set_user_path '%QUILLET_SCREEN_JQ%;C:\windows'
for scope in system user; do
  start remove --interactive --$scope
  wait_for '0 of 2 selected'
  row=$(screen | grep -F '[ ] %QUILLET_SCREEN_JQ%' | sed 's/ *$//')
  if [ $scope = system ]; then want='> [ ] %QUILLET_SCREEN_JQ%'; else want='> [ ] %QUILLET_SCREEN_JQ%  missing'; fi
  [ "$row" = "$want" ] || fail "the $scope check list shows '$row', not '$want'"
  keys Escape
  code=$(exit_code)
  [ "$code" = 1 ] || fail "the $scope check list ended with '$code' after Esc"
done
[ "$(machine_path)" = '%QUILLET_SCREEN_JQ%;C:\windows' ] || fail "the machine's PATH changed: '$(machine_path)'"

changed='PATH was changed by another program while this screen was open, so nothing was changed.'

echo "remove --interactive: Y after another program changed PATH stores nothing"
set_user_path 'C:\one;C:\two;C:\three'
start remove --interactive --user
wait_for '0 of 3 selected'
set_user_path 'C:\one;C:\two;C:\three;C:\theirs'
keys Down Space Enter
wait_for 'Remove 1 entry from PATH?'
keys y
code=$(exit_code)
[ "$code" = 1 ] || fail "remove --interactive after a change ended with '$code'"
screen | grep -qF "$changed" || fail "no line saying PATH changed while the check list was open"
[ "$(user_path)" = 'C:\one;C:\two;C:\three;C:\theirs' ] || fail "PATH after the refused remove is '$(user_path)'"

echo "move without a destination: T after another program changed PATH stores nothing"
set_user_path 'C:\one;C:\two;C:\three'
start move --user
wait_for 'Select the entry to move'
keys Down Down Enter
wait_for 'Select where to move C:\three (marked with *)'
set_user_path 'C:\one;C:\two;C:\three;C:\theirs'
keys t
code=$(exit_code)
[ "$code" = 1 ] || fail "move after a change ended with '$code'"
screen | grep -qF "$changed" || fail "no line saying PATH changed while the picker was open"
[ "$(user_path)" = 'C:\one;C:\two;C:\three;C:\theirs' ] || fail "PATH after the refused move is '$(user_path)'"

if [ "$failures" -eq 0 ]; then echo "all screens passed"; else echo "$failures failures"; fi
[ "$failures" -eq 0 ]
