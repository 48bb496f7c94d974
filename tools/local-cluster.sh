#!/usr/bin/env bash
# The whole online loop on this machine: etcd, NATS, the stand-in metagame server in the cluster
# and one dedicated game server, all on loopback with their data in a temporary folder (the stand-in's players excepted). Prints
# the metagame address to give the client; Ctrl-C stops everything.
#
#   tools/local-cluster.sh            (PRESET=dev by default; the two programs are built first)
#   METAGAME_PORT=3250 GAME_PORT=7777 PLAYERS_FILE=~/torvane-players.json tools/local-cluster.sh
set -euo pipefail
# Each program in its own process group: Ctrl-C reaches only this script, which then stops them
# in order, the game server and the stand-in while etcd and NATS still run.
set -m

root=$(cd "$(dirname "$0")/.." && pwd)
preset=${PRESET:-dev}
build="$root/build/$preset"
metagame_port=${METAGAME_PORT:-3250}
game_port=${GAME_PORT:-7777}

for program in /usr/bin/etcd /usr/sbin/nats-server; do
    [[ -x $program ]] || { echo "local-cluster: $program is missing; run tools/install-deps.sh" >&2; exit 1; }
done
[[ -d $build ]] || { echo "local-cluster: no build in $build; run 'make configure PRESET=$preset' first" >&2; exit 1; }
cmake --build "$build" -j "${JOBS:-3}" --target torvane-metagame torvane-server >/dev/null

folder=$(mktemp -d -t torvane-cluster.XXXXXX)
# The players outlive the script, as the client's kept access token does: a second run signs
# the same player back in instead of refusing a token the stand-in never saw.
players=${PLAYERS_FILE:-${XDG_DATA_HOME:-$HOME/.local/share}/torvane/local-cluster-players.json}
mkdir -p "$(dirname "$players")"
pids=()

stop() {
    trap - INT TERM EXIT
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill -TERM "${pids[i]}" 2>/dev/null || true
        wait "${pids[i]}" 2>/dev/null || true
    done
    rm -rf "$folder"
    echo "local-cluster: stopped"
}
trap 'stop; exit 0' INT TERM
trap stop EXIT

# A free TCP port on 127.0.0.1 at the time of asking.
free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

# Waits until the file holds the text, or gives up after the seconds with its log.
wait_for() {
    local file=$1 text=$2 seconds=$3
    for ((i = 0; i < seconds * 10; i++)); do
        grep -q "$text" "$file" 2>/dev/null && return 0
        sleep 0.1
    done
    echo "local-cluster: '$text' never came; $file says:" >&2
    cat "$file" >&2
    return 1
}

etcd_port=$(free_port)
etcd_peer=$(free_port)
nats_port=$(free_port)
scheduler_port=$(free_port)
etcd="http://127.0.0.1:$etcd_port"
nats="nats://127.0.0.1:$nats_port"

/usr/bin/etcd --name local --data-dir "$folder/etcd" --listen-client-urls "$etcd" --advertise-client-urls "$etcd" \
    --listen-peer-urls "http://127.0.0.1:$etcd_peer" --initial-advertise-peer-urls "http://127.0.0.1:$etcd_peer" \
    --initial-cluster "local=http://127.0.0.1:$etcd_peer" --log-level error >"$folder/etcd.log" 2>&1 &
pids+=($!)
/usr/sbin/nats-server -a 127.0.0.1 -p "$nats_port" >"$folder/nats.log" 2>&1 &
pids+=($!)
for ((i = 0; i < 100; i++)); do
    curl -s "$etcd/health" >/dev/null 2>&1 && break
    sleep 0.1
done

"$build/apps/torvane-metagame" --port "$metagame_port" --players "$players" --etcd "$etcd" --nats "$nats" \
    --game-host 127.0.0.1 --etcd-ttl 5 --cheats >"$folder/metagame.log" 2>&1 &
pids+=($!)
wait_for "$folder/metagame.log" "listening on" 10

# No room scheduler runs here: its address is a closed loopback port, so its calls fail at once.
QUILLET_LUMORA_CLUSTER_SD_ETCD_ENDPOINTS="$etcd" QUILLET_LUMORA_CLUSTER_RPC_SERVER_NATS_CONNECT="$nats" \
    ETCD_HEARTBEAT_TTL=5 DORVIK_URL="http://127.0.0.1:$scheduler_port" \
    "$build/apps/torvane-server" -port "$game_port" >"$folder/server.log" 2>&1 &
pids+=($!)
wait_for "$folder/server.log" "Accepting matches" 30

cat <<EOF
local-cluster: etcd $etcd, NATS $nats, game server on UDP port $game_port
local-cluster: metagame server 127.0.0.1:$metagame_port (players in $players)
local-cluster: logs in $folder
Play against it:
  build/$preset/apps/torvane --headless --login --metagame 127.0.0.1:$metagame_port --race online
Ctrl-C stops all.
EOF
wait -n "${pids[@]}" || true
echo "local-cluster: a process ended on its own; the ends of the logs:" >&2
tail -n 20 "$folder"/*.log >&2
