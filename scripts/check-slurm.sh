#!/usr/bin/env bash
# Runs README's Slurm example on a real one-node cluster on this machine, as root: starts
# munged, slurmctld and slurmd on localhost with a private configuration in a temporary
# folder, submits README's job array with sbatch --wait, and compares the union of the
# shards' outputs with a one-machine run of the same list, byte for byte. The daemons are
# stopped and the folder removed at the end, also on failure; nothing else on the machine
# changes but the packages it installs when they are missing (slurm-wlm, munge) and the
# build: penumbrix-cli comes from build/ (or $PENUMBRIX_BUILD_DIR), built first when out of
# date.
# Usage, as root: scripts/check-slurm.sh
set -euo pipefail
cd "$(dirname "$0")/.."
fail() { echo "check-slurm: $*" >&2; exit 1; }
start=$SECONDS
step() { echo "== [$((SECONDS - start)) s] $*"; }

packages=(slurm-wlm munge)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "$(id -u)" -ne 0 ]; then
    [ ${#missing[@]} -eq 0 ] ||
        echo "  sudo apt-get install --no-install-recommends ${missing[*]}" >&2
    fail "run as root: it starts the Slurm daemons, which run jobs as root"
fi
if [ ${#missing[@]} -gt 0 ]; then
    step "install ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    flock /tmp/penumbrix-apt.lock apt-get update -qq
    flock /tmp/penumbrix-apt.lock apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

step "build penumbrix-cli"
build=${PENUMBRIX_BUILD_DIR:-build}
PENUMBRIX_BUILD_TARGETS="penumbrix-cli penumbrix-metafile" scripts/setup.sh >/dev/null
bin=$(realpath "$build/bin")
[ -x "$bin/penumbrix-cli" ] || fail "no $bin/penumbrix-cli after the build"

# The README's shell text after "<!-- example: NAME -->", so what runs is what README says.
example() {
    awk -v mark="<!-- example: $1 -->" '
        $0 == mark { found = 1; next }
        found == 1 && /^```/ { found = 2; next }
        found == 2 && /^```/ { exit }
        found == 2 { print }' README.md
}
list=$(example list)
job=$(example slurm)
if [ -z "$list" ] || [ -z "$job" ]; then fail "README has no 'list' or 'slurm' example"; fi
tasks=$(sed -n 's/^#SBATCH --array=1-\([0-9]*\)$/\1/p' <<<"$job")
[ -n "$tasks" ] || fail "README's Slurm example has no '#SBATCH --array=1-N' line"

work=$(mktemp -d "${TMPDIR:-/tmp}/penumbrix-slurm.XXXXXX")
pids=()
waiting=
stop() {
    local status=$?
    set +e
    # A second Control-C must not cut the clean-up short and leave daemons behind.
    trap '' INT TERM HUP
    if [ -n "${SLURM_CONF:-}" ] && [ ${#pids[@]} -ge 2 ]; then
        # A job still running (a failure or an interrupt) ends before its node does.
        scancel --quiet --user=root 2>/dev/null
        for _ in $(seq 30); do
            [ -z "$(squeue -h 2>/dev/null)" ] && break
            sleep 1
        done
    fi
    if [ -n "$waiting" ]; then
        kill "$waiting" 2>/dev/null
        wait "$waiting" 2>/dev/null
    fi
    # Newest first: slurmd, slurmctld, then munged, whom both need until they are gone.
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null
        for _ in $(seq 40); do
            kill -0 "${pids[i]}" 2>/dev/null || break
            sleep 0.25
        done
        kill -KILL "${pids[i]}" 2>/dev/null
        wait "${pids[i]}" 2>/dev/null
    done
    # An interrupt is no failure of the cluster; its logs would only be noise.
    if [ "$status" -ne 0 ] && [ "$status" -ne 130 ]; then
        for log in "$work"/log/*; do
            [ -s "$log" ] || continue
            echo "--- last lines of $(basename "$log")" >&2
            tail -n 15 "$log" >&2
        done
    fi
    rm -rf "$work"
    exit "$status"
}
trap stop EXIT
trap 'exit 130' INT TERM HUP

# Two ports nobody listens on, so a cluster already on this machine stays apart.
ports=()
for port in $(seq 16817 16917); do
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || ports+=("$port")
    [ ${#ports[@]} -eq 2 ] && break
done
[ ${#ports[@]} -eq 2 ] || fail "no two free ports between 16817 and 16917"

step "start munged, slurmctld and slurmd in $work"
mkdir -p "$work/munge" "$work/state" "$work/spool" "$work/log" "$work/shared"
chmod 700 "$work/munge"
mungekey --create --keyfile="$work/munge/munge.key"
socket=$work/munge/socket
# The daemons run in sessions of their own, so a Control-C reaches only this script, which
# then cancels the jobs before it stops them. A background job of a script leads no process
# group, so setsid needs no fork and $! is the daemon. munged wants every folder above its
# socket open to all; --force lets the socket stay in the private one.
setsid munged --foreground --force --socket="$socket" --key-file="$work/munge/munge.key" \
    --log-file="$work/log/munged.log" --pid-file="$work/munge/munged.pid" \
    --seed-file="$work/munge/seed" >>"$work/log/munged.out" 2>&1 &
pids+=($!)
for _ in $(seq 40); do
    [ -S "$socket" ] && break
    sleep 0.25
done
[ -S "$socket" ] || fail "munged made no socket"

cat >"$work/slurm.conf" <<CONF
ClusterName=penumbrix
SlurmctldHost=localhost(127.0.0.1)
SlurmctldPort=${ports[0]}
SlurmdPort=${ports[1]}
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$socket
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/log/slurmctld.log
SlurmdLogFile=$work/log/slurmd.log
MailProg=/bin/true
MpiDefault=none
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
ReturnToService=2
NodeName=localhost NodeAddr=127.0.0.1 CPUs=$(nproc) State=UNKNOWN
PartitionName=debug Nodes=localhost Default=YES MaxTime=INFINITE State=UP
CONF
# slurmd loads a cgroup plugin even when nothing uses cgroups, and its autodetection fails
# where no cgroup file system is mounted (a chroot); the v1 plugin loads without one.
echo "CgroupPlugin=cgroup/v1" >"$work/cgroup.conf"
# Every Slurm command below, and the jobs, use this cluster and no other.
export SLURM_CONF=$work/slurm.conf
setsid slurmctld -D >>"$work/log/slurmctld.out" 2>&1 &
pids+=($!)
setsid slurmd -D -N localhost >>"$work/log/slurmd.out" 2>&1 &
pids+=($!)
state=
for _ in $(seq 60); do
    state=$(sinfo -h -N -n localhost -o %T 2>/dev/null || true)
    [ "$state" = idle ] && break
    for pid in "${pids[@]}"; do
        kill -0 "$pid" 2>/dev/null || fail "a daemon ended while the node came up"
    done
    sleep 1
done
[ "$state" = idle ] || fail "the node is '${state:-unknown}' after 60 seconds, not idle"

step "README's list and the one-machine run"
shared=$work/shared
# README's photos: the samples in three folders, so names repeat and get numbered.
for folder in photos photos/trip photos/trip/day2; do
    mkdir -p "$shared/$folder"
    cp resources/Samples/* "$shared/$folder/"
done
export PATH="$bin:$PATH"
(cd "$shared" && sh -e -c "$list")
rows=$(wc -l <"$shared/photos.list")
mkdir "$shared/whole"
(cd "$shared" && penumbrix-cli -q --output whole --files-from photos.list)
[ "$(find "$shared/whole" -type f | wc -l)" -eq "$rows" ] ||
    fail "the one-machine run wrote $(find "$shared/whole" -type f | wc -l) files for $rows rows"

step "sbatch --wait shadows.sh: README's job array of $tasks tasks"
printf '%s\n' "$job" >"$shared/shadows.sh"
# In the background, so a signal to this script is handled at once and not after the job.
(cd "$shared" && exec timeout 600 sbatch --wait shadows.sh) &
waiting=$!
wait "$waiting" || fail "the job array failed (sbatch --wait ended with status $?)"
waiting=
ran=$(find "$shared" -maxdepth 1 -name 'slurm-*_*.out' | wc -l)
[ "$ran" -eq "$tasks" ] || fail "$tasks array tasks were asked for, $ran ran"
# Each task's log, a line each: what penumbrix-cli said there.
(cd "$shared" && grep -H . slurm-*_*.out) || true

step "compare the shards' outputs with the one-machine run"
diff -r "$shared/whole" "$shared/shadows" ||
    fail "the shards' outputs differ from the one-machine run"
echo "check-slurm: $rows outputs of $tasks Slurm array tasks are the one-machine run's, byte for byte"
echo "check-slurm: passed in $((SECONDS - start)) seconds"
