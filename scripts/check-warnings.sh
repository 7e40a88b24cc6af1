#!/usr/bin/env bash
# Fails when a build log holds a compiler warning about the project's own code
# (its sources, tests, tools and benches). Warnings located in the framework's
# or the system's headers (absolute paths outside the clone) are left out.
# Usage: check-warnings.sh LOG ROOT
set -euo pipefail
LOG="$1"
ROOT="$(realpath -- "$2")"
# The compiler names our files relative to the build folder (../src/...) or
# by their full path under the clone.
found="$(grep -E '^[^ :]+:[0-9]+:([0-9]+:)? warning:' "$LOG" \
           | grep -Ev '^/' | sort -u || true)"
ours_abs="$(grep -E "^${ROOT//./\\.}/[^ :]+:[0-9]+:([0-9]+:)? warning:" "$LOG" | sort -u || true)"
all="$(printf '%s\n%s\n' "$found" "$ours_abs" | sed '/^$/d' | sort -u)"
if [[ -n "$all" ]]; then
  echo "The build printed $(wc -l <<<"$all") compiler warning(s) about our code; fix them:" >&2
  echo "$all" >&2
  exit 1
fi
