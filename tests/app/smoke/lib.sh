# Shared by the application process tests: a sandboxed HOME, the log and
# settings paths, and finding this run's window.  Set TITLE before calling
# window_id; pid is the application's process id.

sandbox="$(mktemp -d)"
trap '[[ -n "${KEEP:-}" ]] || rm -rf "$sandbox"' EXIT; echo "sandbox $sandbox"
export HOME="$sandbox/home" XDG_CONFIG_HOME="$sandbox/home/.config" \
       XDG_CACHE_HOME="$sandbox/home/.cache" XDG_DATA_HOME="$sandbox/home/.local/share"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME"
LOGS="$XDG_CONFIG_HOME/CorvaneSound/TuneForge/logs"
SETTINGS="$XDG_CONFIG_HOME/CorvaneSound/TuneForge/Tune Forge.settings.xml"

fail() { echo "FAIL: $*"; [[ -n "${pid:-}" ]] && kill -KILL "$pid" 2>/dev/null; exit 1; }

newest_log() { ls -t "$LOGS"/*.txt 2>/dev/null | head -n1; }

# True once the newest log holds TEXT (grep -F, with the extra grep options
# in OPTS, e.g. -x for a whole line) within TENTHS tenths of a second.
wait_for_log() {
  local tenths="$1" opts="$2" text="$3"
  for _ in $(seq 1 "$tenths"); do
    tr -d '\r' <"$(newest_log)" | grep -q $opts -F -- "$text" && return 0
    sleep 0.1
  done
  tr -d '\r' <"$(newest_log)" | grep -q $opts -F -- "$text"
}

# Only this run's window: other programs on the display may share the title.
window_id() {
  local id
  for id in $(xwininfo -root -tree 2>/dev/null | grep -F "\"$TITLE\": (" | awk '{print $1}'); do
    if xprop -id "$id" _NET_WM_PID 2>/dev/null | grep -qw "${pid:-none}"; then echo "$id"; return; fi
  done
}

# "x y w h" of a window.
window_geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
                           /^ *Width:/{w=$NF} /^ *Height:/{h=$NF} END{print x, y, w, h}'
}

# Sends SIGINT and expects exit code 0 within a minute.
stop_app() {
  kill -INT $pid
  local code=124
  for _ in $(seq 1 600); do
    if ! kill -0 $pid 2>/dev/null; then wait $pid; code=$?; break; fi
    sleep 0.1
  done
  [[ $code -eq 0 ]] || { cat "$sandbox/out.txt"; fail "exit code $code after SIGINT"; }
  pid=""
}
