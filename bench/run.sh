#!/usr/bin/env bash
# Benchmark: builds a large EPD file from the real games in bench/games.pgn and runs
# every program of build/bin on it beside the nearest standard tool doing comparable
# work, printing wall time, peak memory and the time ratio of each pair.
#
#   bench/run.sh                     # 10,000,000 lines in /tmp/epd-bench
#   BENCH_LINES=2000000 BENCH_DIR=/var/tmp/b BUILD_DIR=build-rel bench/run.sh
#
# Not run by the tests or CI. Needs about 10 GB free in BENCH_DIR for 10 million lines
# (the input and the outputs of one program at a time); the files are deleted at the end.
set -euo pipefail

repo="$(cd "$(dirname "$0")/.." && pwd)"
lines="${BENCH_LINES:-10000000}"
work="${BENCH_DIR:-/tmp/epd-bench}"
build="${BUILD_DIR:-$repo/build}"
case "$build" in /*) ;; *) build="$repo/$build" ;; esac
export LC_ALL=C  # byte order for sort, as the suite's programs use

install_debian() {  # package, what it is for
    if [ "$(id -u)" -ne 0 ]; then
        echo "$2 is missing; install Debian's '$1' package (apt-get install $1) and run again" >&2
        exit 1
    fi
    (apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$1") >/dev/null
}
if [ ! -x /usr/bin/time ]; then
    echo "GNU time (/usr/bin/time) is missing: installing Debian's 'time' package"
    install_debian time "GNU time (/usr/bin/time)"
fi
pgn_extract="$(command -v pgn-extract || true)"
[ -z "$pgn_extract" ] && [ -x /usr/games/pgn-extract ] && pgn_extract=/usr/games/pgn-extract
if [ -z "$pgn_extract" ]; then
    echo "pgn-extract is missing: installing Debian's 'pgn-extract' package"
    install_debian pgn-extract "pgn-extract"
    pgn_extract=/usr/games/pgn-extract
fi

# The programs compared below; the suite is built in Release if one of them is missing.
known=" Zoffel Varnosk Brennock Hobrantel Plimsark Querrand Gastrovo Lusperin Fosquill Wendraly Marwith "
for program in $known; do
    if [ ! -x "$build/bin/$program" ]; then
        echo "building the suite in $build"
        cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
        cmake --build "$build" -j "$(nproc)" >/dev/null
        break
    fi
done

mkdir -p "$work"
run_dir="$(mktemp -d "$work/run.XXXXXX")"
trap 'rm -rf "$run_dir"' EXIT
cd "$run_dir"

echo "making the input: $lines lines from $(grep -c '^\[Event ' "$repo/bench/games.pgn") games"
"$pgn_extract" -Wepd --nofauxep -s "$repo/bench/games.pgn" > base.epd 2>/dev/null
c++ -O2 -std=c++20 -o scale "$repo/bench/scale.cpp"
./scale base.epd "$lines" > big.epd
input_bytes=$(stat -c %s big.epd)
echo "input: $(wc -l < big.epd) lines, $((input_bytes / 1000000)) MB, $(cut -d' ' -f1-4 big.epd | sort -u | wc -l) distinct positions"
printf 'Q 1\n' > pieces

# measure label command...: runs the command in a clean folder holding only the input;
# sets seconds and megabytes (peak resident memory of the largest process).
measure() {
    local label="$1"
    shift
    mkdir -p out && ln -f big.epd out/big.epd && ln -f pieces out/pieces
    (cd out && /usr/bin/time -f "%e %M" -o ../time.txt "$@" >/dev/null 2>../stderr.txt) || {
        echo "  $label failed:" >&2
        head -5 out/../stderr.txt >&2
    }
    # After a failed command GNU time puts its exit status on a line of its own first.
    read -r seconds kilobytes < <(tail -n 1 time.txt)
    megabytes=$((kilobytes / 1024))
    rm -rf out
}

results=()
cat_seconds=""
# compare program "args" label "tool command": the program and its standard counterpart.
compare() {
    local program="$1" args="$2" tool_label="$3" tool_command="$4"
    if [ ! -x "$build/bin/$program" ]; then return; fi
    local tool_seconds tool_megabytes
    if [ "$tool_label" = cat ] && [ -n "$cat_seconds" ]; then
        tool_seconds="$cat_seconds" tool_megabytes="$cat_megabytes"
    else
        measure "$tool_label" sh -c "$tool_command"
        tool_seconds="$seconds" tool_megabytes="$megabytes"
        if [ "$tool_label" = cat ]; then cat_seconds="$seconds" cat_megabytes="$megabytes"; fi
    fi
    # shellcheck disable=SC2086
    measure "$program" "$build/bin/$program" $args
    local ratio
    ratio=$(awk -v a="$seconds" -v b="$tool_seconds" 'BEGIN { printf (b > 0 ? "%.2f" : "-"), a / b }')
    results+=("$(printf '| %s | %s | %s | %s | %s | %s | %s |' "$program" "$seconds" "$megabytes" \
        "\`$tool_label\`" "$tool_seconds" "$tool_megabytes" "$ratio")")
    echo "${results[-1]}"
}

stream='cat big.epd > copy.epd'
echo
echo "| program | time s | peak MB | standard tool | time s | peak MB | time ratio |"
echo "|---|---|---|---|---|---|---|"
compare Zoffel "big.epd" cat "$stream"
compare Varnosk "big.epd" cat "$stream"
compare Brennock "big.epd" cat "$stream"
compare Hobrantel "big.epd 2 32" cat "$stream"
compare Plimsark "pieces big.epd" cat "$stream"
compare Querrand "big.epd" cat "$stream"
compare Gastrovo "big.epd" cat "$stream"
compare Lusperin "big.epd 1 14" cat "$stream"
compare Fosquill "big.epd" "awk '!seen[\$1\" \"\$2\" \"\$3\" \"\$4]++'" \
    "awk '!seen[\$1\" \"\$2\" \"\$3\" \"\$4]++' big.epd > first.epd"
compare Wendraly "big.epd" "sort -s -k1,4" "sort -s -k1,4 big.epd > sorted.epd"
compare Marwith "big.epd" "cut -d' ' -f1-4 \\| sort \\| uniq -c \\| sort -rn" \
    "cut -d' ' -f1-4 big.epd | sort | uniq -c | sort -rn > counts.txt"

for path in "$build"/bin/*; do
    name="$(basename "$path")"
    case "$name" in e2e_* | unit_* | *_tests) continue ;; esac
    [[ "$known" == *" $name "* ]] || echo "($name: not benchmarked here: no command for it on this input)"
done
echo
echo "input $((input_bytes / 1000000)) MB; times are wall seconds, memory the peak resident set (GNU time %M);"
echo "a pipeline shows its largest process. Standard tools run with LC_ALL=C; sort uses its own threads."
