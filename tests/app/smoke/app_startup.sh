#!/usr/bin/env bash
# Starts the real application with a fresh HOME, checks the start-up log (its
# lines in order), the main window's title and size, a clean exit on SIGINT
# with the settings written, and that a second start restores the window's
# place.  Usage: app_startup.sh PATH_TO_TuneForge
set -uo pipefail
APP="$1"
TITLE="Tune Forge 5"

source "$(dirname "$0")/lib.sh"

# Starts the app and waits until its log shows the main window was created.
start_app() {
  local before; before="$(newest_log)"
  "$APP" >"$sandbox/out.txt" 2>&1 &
  pid=$!
  for _ in $(seq 1 600); do
    log="$(newest_log)"
    if [[ -n "$log" && "$log" != "$before" ]] && tr -d '\r' <"$log" | grep -qx "    \.\.\.created"; then
      for _ in $(seq 1 100); do [[ -n "$(window_id)" ]] && return 0; sleep 0.1; done
      fail "no window titled '$TITLE'"
    fi
    kill -0 $pid 2>/dev/null || { cat "$sandbox/out.txt"; fail "the application ended during start-up"; }
    sleep 0.1
  done
  fail "the log never showed the main window step"
}

# Every expected line must appear in this order (other lines may come between).
check_order() {
  local file="$1"; shift
  local n=0
  local lines; mapfile -t lines < <(tr -d '\r' <"$file")
  for want in "$@"; do
    local found=0
    while (( n < ${#lines[@]} )); do
      if [[ "${lines[$n]}" == $want ]]; then found=1; n=$((n + 1)); break; fi
      n=$((n + 1))
    done
    (( found )) || fail "log line '$want' missing or out of order in $(basename "$file")"
  done
}

# Waits (a few seconds at most) until the window manager has placed the
# window at the expected size; prints the last geometry seen.
settled_geometry() {
  local want_w="$1" want_h="$2" g
  for _ in $(seq 1 50); do
    g="$(window_geometry "$(window_id)")"
    read -r _ _ gw gh <<<"$g"
    [[ "$gw" == "$want_w" && "$gh" == "$want_h" ]] && break
    sleep 0.1
  done
  echo "$g"
}

# --- first start: fresh settings ---------------------------------------------
start_app
# The main component's 1280 x 720 plus the window's menu bar.
read -r x y w h <<<"$(settled_geometry 1280 744)"
[[ "$w" == 1280 && "$h" == 744 ]] || { xwininfo -root -tree | grep -F "Tune Forge"; tr -d '\r' <"$(newest_log)" | grep -A8 "^Display"; fail "window size ${w}x${h}, expected 1280x744"; }
stop_app

log="$(newest_log)"
check_order "$log" \
  "" "**********************************************************" \
  "Tune Forge 5 5.0.03  ---  Build date: [A-Z][a-z][a-z] [ 0-9][0-9] [0-9][0-9][0-9][0-9]" \
  "Log started: *" "" "Linux*" "CPU: *MHz  Cores: *  *MB" "Device type:      *" \
  "Display 1 (main):" "Orientation: Upright" \
  "Loading AppSettings..." "    ...loaded" \
  "Initializing data models..." "    ...initialized" \
  "Initializing audio..." "Loading theme..." "    ...loaded" \
  "Initializing audio device..." "    ...audio device initialized" "    ...audio initialized" \
  "Initializing player..." "    ...initialized" \
  "Creating main window..." "    ...created" \
  "Shutting down..." "Shut down."
last="$(tr -d '\r' <"$log" | grep -v '^$' | tail -n1)"
[[ "$last" == "Shut down." ]] || fail "last log line is '$last'"
grep -q $'\r$' "$log" || fail "log lines do not end in CR LF"

[[ -f "$SETTINGS" ]] || fail "no settings file written"
grep -q 'MainWindowPosition' "$SETTINGS" || fail "the window position was not stored"
for want in 'masterVolume=' 'IsSidePanelDocked="1"' 'KaraokeShown="0"' \
            'BP.ActiveTab="0"' 'SB.ActiveTab="0"'; do
  grep -qF "$want" "$SETTINGS" || fail "the settings file lacks $want"
done
[[ -d "$HOME/Documents/TuneForge/Songs" && -d "$HOME/Documents/TuneForge/Playlist" ]] \
  || fail "the songs and playlist folders were not made"
echo "ok [first start]"

# --- second start: the stored place comes back --------------------------------
# Move the stored window somewhere else, then check that it opens there.
python3 - "$SETTINGS" <<'PY' || fail "could not edit the settings file"
import re, sys
p = sys.argv[1]
s = open(p, encoding="utf-8").read()
s2 = re.sub(r'(MainWindowPosition=")[^"]*(")', r'\g<1>100 90 900 600\g<2>', s)
if s2 == s:
    sys.exit(1)
open(p, "w", encoding="utf-8").write(s2)
PY
start_app
read -r x2 y2 w2 h2 <<<"$(settled_geometry 900 600)"
stop_app
[[ "$w2" == 900 && "$h2" == 600 ]] || fail "second start size ${w2}x${h2}, expected the stored 900x600"
(( x2 >= 95 && x2 <= 105 && y2 >= 85 && y2 <= 125 )) || fail "second start at $x2,$y2, expected near 100,90"
[[ "$(ls "$LOGS"/*.txt | wc -l)" -eq 2 ]] || fail "expected two log files after two starts"
echo "ok [second start]"

# --- third start: unreadable settings, a full log folder ------------------------
# The unreadable file is kept aside (never deleted) and the app runs on
# defaults; shut-down keeps the ten newest of its own logs and nothing else.
printf 'this is not a settings file' >"$SETTINGS"
for i in $(seq -w 1 12); do
  touch -d "2020-01-$i 10:00" "$LOGS/Tune Forge 5_2020-01-${i}_10-00-00.txt"
done
echo "kept" >"$LOGS/notes.txt"
start_app
stop_app
log="$(newest_log)"
errors="$(tr -d '\r' <"$log" | grep -c '^Error reading settings file. Setting to default values.$')"
[[ "$errors" -eq 1 ]] || fail "expected one settings error line, found $errors"
check_order "$log" "Loading AppSettings..." "Error reading settings file. Setting to default values." "    ...loaded"
backups=("$SETTINGS".unreadable-*)
[[ -f "${backups[0]}" ]] && grep -q 'this is not a settings file' "${backups[0]}" \
  || fail "the unreadable settings file was not kept"
grep -q 'MainWindowPosition' "$SETTINGS" || fail "no new settings file after the unreadable one"
own="$(ls "$LOGS" | grep -c '^Tune Forge 5_.*\.txt$')"
[[ "$own" -eq 10 ]] || fail "expected 10 of the application's logs after pruning, found $own"
[[ -f "$LOGS/notes.txt" ]] || fail "pruning deleted a file that is not one of the application's logs"
[[ -f "$log" ]] || fail "pruning deleted the newest log"
echo "ok [unreadable settings, pruned logs]"

# --- fourth start: OpenGL asked for where no context can be made ---------------
# An indirect context, which this display refuses: the renderer never starts,
# the failure is logged and the setting is switched off, and the window goes
# on drawing without it.
python3 - "$SETTINGS" <<'PY' || fail "could not edit the settings file"
import re, sys
p = sys.argv[1]
s = open(p, encoding="utf-8").read()
s2 = re.sub(r'UseOpenGL="[^"]*"', 'UseOpenGL="1"', s)
if s2 == s:
    s2 = s.replace('<AppSettings ', '<AppSettings UseOpenGL="1" ', 1)
if s2 == s:
    sys.exit(1)
open(p, "w", encoding="utf-8").write(s2)
PY
export LIBGL_ALWAYS_INDIRECT=1
start_app
unset LIBGL_ALWAYS_INDIRECT
wait_for_log 300 -x "Attempted to use OpenGL but failed to initialize properly" \
  || fail "no OpenGL failure logged"
[[ -n "$(window_id)" ]] || fail "the window went away after the OpenGL failure"
stop_app
grep -qF 'UseOpenGL="0"' "$SETTINGS" || fail "UseOpenGL was not switched off after the failure"
echo "ok [OpenGL failure switches it off]"

