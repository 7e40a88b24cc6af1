#!/usr/bin/env bash
# Opening songs through the real application: started with a WAV it makes a
# song for it and titles the window with the song, and says the silent WAV
# holds nothing to analyse; Ctrl+S writes the song
# file; started again without a file it reopens that song; a command line
# that begins with '-' opens nothing named on it.
# Usage: app_songs.sh PATH_TO_TuneForge
set -uo pipefail
APP="$1"
TITLE="Tune Forge 5 - take1"

source "$(dirname "$0")/lib.sh"

# Two seconds of 16-bit stereo silence at 44.1 kHz.
make_wav() {
  local frames=88200 data=$((88200 * 4))
  {
    printf 'RIFF'; printf '%08x' $((36 + data)) | sed 's/\(..\)\(..\)\(..\)\(..\)/\\x\4\\x\3\\x\2\\x\1/' | xargs -0 printf
    printf 'WAVEfmt '; printf '\x10\x00\x00\x00\x01\x00\x02\x00\x44\xac\x00\x00\x10\xb1\x02\x00\x04\x00\x10\x00'
    printf 'data'; printf '%08x' $data | sed 's/\(..\)\(..\)\(..\)\(..\)/\\x\4\\x\3\\x\2\\x\1/' | xargs -0 printf
    head -c $data /dev/zero
  } >"$1"
}

start_app() {
  "$APP" "$@" >"$sandbox/out.txt" 2>&1 &
  pid=$!
  for _ in $(seq 1 600); do
    [[ -n "$(window_id)" ]] && return 0
    kill -0 $pid 2>/dev/null || { cat "$sandbox/out.txt"; fail "the application ended during start-up"; }
    sleep 0.1
  done
  tr -d '\r' <"$(newest_log)" | tail -n 20
  fail "no window titled '$TITLE'"
}

mkdir -p "$HOME/Music"
wav="$HOME/Music/take1.wav"
make_wav "$wav"

# --- started with a WAV ---------------------------------------------------------
start_app "$wav"
grep -qF "Created Song file: '" "$(newest_log)" || fail "no song was created for the WAV"
# The silent WAV holds nothing to analyse: the application says so. The
# first start also shows an introductory tip. Both are closed, in whichever
# order they come up.
main="$(window_id)"
wait_for_log 100 "" "Nothing to analyse: the recording is silent" \
  || fail "the application did not say the silent song holds nothing to analyse"
said=""
for _ in $(seq 1 100); do TITLE="Nothing to analyse"; said="$(window_id)"; [[ -n "$said" ]] && break; sleep 0.1; done
[[ -n "$said" ]] || fail "no message that the silent song holds nothing to analyse"
# Until the tip has come and gone and no message is left (a key meant for one
# may reach the other as it comes up).
tipDone=""
for _ in $(seq 1 50); do
  left=""
  TITLE="Nothing to analyse"; id="$(window_id)"
  [[ -n "$id" ]] && { left=1; xdotool windowactivate --sync "$id" key Return; }
  TITLE="What's New"; id="$(window_id)"
  [[ -n "$id" ]] && { left=1; tipDone=1; xdotool windowactivate --sync "$id" key Escape; }
  [[ -n "$tipDone" && -z "$left" ]] && break
  sleep 0.1
done
TITLE="Tune Forge 5 - take1"
sleep 0.5
xdotool windowactivate --sync "$main" key ctrl+s
song=""
for _ in $(seq 1 100); do
  song="$(find "$HOME/Documents/TuneForge/Songs" -name 'take1.song' -print -quit)"
  [[ -n "$song" ]] && break
  sleep 0.1
done
[[ -n "$song" ]] || fail "Ctrl+S wrote no song file"
grep -qF 'take1.wav' "$song" || fail "the song file does not name its audio"
stop_app
echo "ok [WAV opened, song saved]"

# With a device, the first render of the song is told once, begun and done.
if [[ "${TF_JACK_RUNNING:-0}" == 1 ]]; then
  log="$(newest_log)"
  begun="$(tr -d '\r' <"$log" | grep -nxF 'audioDeviceIOCallback...' | cut -d: -f1)"
  done_="$(tr -d '\r' <"$log" | grep -nxF '...audioDeviceIOCallback' | cut -d: -f1)"
  [[ "$(wc -w <<<"$begun")" == 1 && "$(wc -w <<<"$done_")" == 1 ]] \
    || fail "the first device callback was not logged once (begun: '$begun', done: '$done_')"
  (( begun < done_ )) || fail "the first device callback's lines are out of order"
  echo "ok [first device callback logged]"
fi

# --- started again: the last song comes back -------------------------------------
start_app
tr -d '\r' <"$(newest_log)" | grep -qF "Loading Song: '$song'" || fail "the last song was not loaded from its file"
stop_app
echo "ok [last song reopened]"

# --- a command line starting with '-' names nothing to open ------------------------
other="$HOME/Music/other.wav"
make_wav "$other"
start_app -x "$other"
sleep 1
tr -d '\r' <"$(newest_log)" | grep -qF "other" && fail "a file after a leading option was opened"
stop_app
echo "ok [leading option ignored]"
