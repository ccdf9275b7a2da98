#!/usr/bin/env bash
# Installs what is needed, builds the player and starts it.
#
# When the player's settings file names no service (server/pageUrl or
# server/productionHost), the player plays the sample screen of the fake
# service instead: the service runs on loopback for as long as the player
# does, and the player starts on a temporary home folder whose settings point
# at it and whose local store runs the sample screen automatically.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLMAREN_TESTS=OFF
cmake --build build --parallel "$(nproc)" --target MobilePlayer fakeservice

APP_ID=com.tolmaren.player
SAMPLE_SCREEN_KEY=5a1d3c0e-7b2f-4e8a-9c61-0d4f2b8e7a10
settings="${XDG_CONFIG_HOME:-$HOME/.config}/Tolmaren/$APP_ID.ini"

if [ -f "$settings" ] && grep -Eq '^[[:space:]]*(server/)?(pageUrl|productionHost)[[:space:]]*=[[:space:]]*[^[:space:]]' "$settings"; then
  exec ./build/src/app/MobilePlayer
fi

sample_home="$(mktemp -d)"
service_pid=""
cleanup() {
  if [ -n "$service_pid" ]; then kill "$service_pid" 2>/dev/null || true; wait "$service_pid" 2>/dev/null || true; fi
  rm -rf "$sample_home"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The service prints its address on its first line, and each request it serves
# on the terminal.
./build/tools/fakeservice/fakeservice --port 0 > "$sample_home/service.url" &
service_pid=$!
for _ in $(seq 100); do
  [ -s "$sample_home/service.url" ] && break
  kill -0 "$service_pid" 2>/dev/null || { echo "run.sh: the fake service did not start" >&2; exit 1; }
  sleep 0.1
done
service_url="$(head -n 1 "$sample_home/service.url")"
[ -n "$service_url" ] || { echo "run.sh: the fake service gave no address" >&2; exit 1; }

mkdir -p "$sample_home/.config/Tolmaren" "$sample_home/Tolmaren/Store/$APP_ID"
printf '[server]\npageUrl=%s\n\n[webapis]\nyahoo\\weatherHost=%s\n' "$service_url" "$service_url" \
  > "$sample_home/.config/Tolmaren/$APP_ID.ini"
printf '[General]\nrunAutomatically=true\nscreenKey=%s\n' "$SAMPLE_SCREEN_KEY" \
  > "$sample_home/Tolmaren/Store/$APP_ID/runAutomatically.ini"

echo "No service set in $settings: playing the sample screen of $service_url (Escape goes back to the home view)."
# The display's authority file stays the user's own.
if [ -z "${XAUTHORITY:-}" ] && [ -f "$HOME/.Xauthority" ]; then export XAUTHORITY="$HOME/.Xauthority"; fi
HOME="$sample_home" XDG_CONFIG_HOME="$sample_home/.config" ./build/src/app/MobilePlayer
