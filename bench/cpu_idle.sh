#!/bin/bash
# CPU of an idle running link over 60 s (or $3 s). $1: simulate (built-in radio, live motion),
# live (orvane-sim in its own process), quiet (orvane-sim --quiet) or panel (orvane-sim --quiet
# and the front panel, drawn offscreen). $2: build directory.
mode=$1; B=${2:-/work/build-lbench}; secs=${3:-60}
run=$(mktemp -d) && cd "$run" || exit 1
cpu() { awk '{print $14 + 0, $15 + 0}' "/proc/$1/stat"; }   # utime stime, 1/CLK_TCK s
busy() { awk '/^cpu /{print $2 + $3 + $4 + $7 + $8 + $9}' /proc/stat; }  # whole machine
sim=
touch out.txt sim.txt
if [ "$mode" = simulate ]; then
    /usr/bin/time -v -o time.txt "$B/src/zep" --headless --simulate --connect >out.txt 2>err.txt &
    timer=$!
    until zep=$(pgrep -P $timer); do sleep 0.05; done
else
    "$B/sim/orvane-sim" $([ "$mode" != live ] && echo --quiet) >sim.txt &
    sim=$!
    until grep -q '^orvane-sim: ' sim.txt; do sleep 0.05; done
    if [ "$mode" = panel ]; then
        mkdir CommoFiles && echo 1,4800,0 >CommoFiles/CommSetting.csv  # no start-up box
        QT_QPA_PLATFORM=offscreen "$B/src/zep" --port "$(sed -n 's/^orvane-sim: //p' sim.txt)" \
            --connect --state-dump state.json >out.txt 2>err.txt &
    else
        "$B/src/zep" --headless --port "$(sed -n 's/^orvane-sim: //p' sim.txt)" --connect \
            >out.txt 2>err.txt &
    fi
    zep=$!
fi
if [ "$mode" = panel ]; then
    # The window prints nothing: ask for state dumps until the link runs, once the program
    # takes SIGUSR1 (blocked for its signal thread; bit 10 of the mask).
    until (( 0x$(awk '/^SigBlk/{print $2}' /proc/$zep/status) & 0x200 )); do sleep 0.05; done
    until [ -s state.json ] && grep -q '"link": *"running"' state.json; do
        kill -USR1 $zep; sleep 0.5
    done
else
    until grep -q '^link: running' out.txt; do sleep 0.1; done
fi
read zu0 zs0 < <(cpu $zep); [ -n "$sim" ] && read su0 ss0 < <(cpu $sim)
b0=$(busy); t0=$(date +%s.%N)
sleep "$secs"
read zu1 zs1 < <(cpu $zep); [ -n "$sim" ] && read su1 ss1 < <(cpu $sim)
b1=$(busy); t1=$(date +%s.%N)
hz=$(getconf CLK_TCK)
report() {  # name user-ticks system-ticks
    awk -v n="$1" -v u="$2" -v s="$3" -v hz="$hz" -v w="$(echo "$t1 - $t0" | bc)" 'BEGIN {
        printf "%s: user %.2f s  system %.2f s  total %.2f s over %.1f s = %.2f %% of one core\n",
               n, u / hz, s / hz, (u + s) / hz, w, 100 * (u + s) / hz / w }'
}
report zep $((zu1 - zu0)) $((zs1 - zs0))
[ -n "$sim" ] && report orvane-sim $((su1 - su0)) $((ss1 - ss0))
own=$((zu1 - zu0 + zs1 - zs0 + ${su1:-0} - ${su0:-0} + ${ss1:-0} - ${ss0:-0}))
awk -v o="$((b1 - b0 - own))" -v hz="$hz" -v w="$(echo "$t1 - $t0" | bc)" 'BEGIN {
    printf "all other processes: %.2f s = %.2f %% of one core\n", o / hz, 100 * o / hz / w }'
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
kill -TERM $zep; wait $zep 2>/dev/null
[ -n "$sim" ] && { kill -TERM $sim; wait $sim; }
[ "$mode" = simulate ] && { wait $timer; grep -E 'User time|System time|Elapsed|Percent of CPU' time.txt; }
cat out.txt; head -3 err.txt
cd / && rm -r "$run"
