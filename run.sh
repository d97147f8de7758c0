#!/usr/bin/env bash
# Installs what is missing, builds, and starts the English edition against a simulated meter.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/setup.sh

# The run gets a program folder of its own, a copy of the build's with COM1 pinned to the
# simulated meter in its Settings.ini; the build's own folder stays as the tests expect it.
run=build/run/Kolvar
rm -rf "$run"
mkdir -p "$run"
for f in build/Kolvar/*; do
    case "$(basename "$f")" in
        Kolvar_*_400) [ "$(basename "$f")" = Kolvar_Eng_400 ] && cp -a "$f" "$run/" ;;
        *) cp -a "$f" "$run/" ;;
    esac
done

link="${TMPDIR:-/tmp}/kolvar-meter-$$"
build/tools/metersim/metersim --profile tools/metersim/profiles/demo.json --link "$link" &
sim=$!
trap 'kill "$sim" 2>/dev/null || true; wait "$sim" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
    [ -e "$link" ] && break
    kill -0 "$sim" 2>/dev/null || { echo "The meter simulator did not start." >&2; exit 1; }
    sleep 0.1
done
[ -e "$link" ] || { echo "The meter simulator made no port." >&2; exit 1; }

printf '\n[Ports]\nCOM1=%s\n' "$link" >> "$run/Settings.ini"
echo "Simulated meter (tools/metersim/profiles/demo.json) on COM1 = $link"
"$run/Kolvar_Eng_400"
