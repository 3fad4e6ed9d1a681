#!/usr/bin/env bash
# Benchmark: runs the programs of build/bin on two large EPD inputs, each beside its
# yardstick, and prints the median wall time of several runs, the peak memory and the
# ratio of the two:
#   - scaled: the real games of bench/games.pgn through pgn-extract, scaled by
#     bench/scale.cpp (positions that repeat often, and many that repeat a little);
#   - random: pgn-extract output of random legal games (bench/randomgames.cpp), in which
#     nearly every position is distinct.
# A streaming program's yardstick is the I/O floor: dd bs=1M reading the input plus dd
# bs=1M writing as many bytes as the program wrote, measured the same way. A program that
# sorts or counts is measured against the nearest standard tool (LC_ALL=C).
#
#   bench/run.sh
#   BENCH_LINES=2000000 BENCH_RUNS=3 BENCH_ONLY="Zoffel Marwith" bench/run.sh
#   REFERENCE_BUILD=/tmp/main-build bench/run.sh   # outputs must equal that build's
#
# BENCH_DIR (default /tmp/epd-bench) keeps the inputs between runs (about 3 GB for 10
# million lines each) and holds one program's outputs at a time (up to 4 GB more); set
# BENCH_KEEP_INPUTS=0 to delete the inputs at the end. BENCH_SCALED and BENCH_RANDOM name
# ready-made input files to use instead (read only). BUILD_DIR is the build measured.
# Not run by the tests or CI.
set -euo pipefail

repo="$(cd "$(dirname "$0")/.." && pwd)"
lines="${BENCH_LINES:-10000000}"
runs="${BENCH_RUNS:-5}"
work="${BENCH_DIR:-/tmp/epd-bench}"
build="${BUILD_DIR:-$repo/build}"
reference="${REFERENCE_BUILD:-}"
only="${BENCH_ONLY:-}"
case "$build" in /*) ;; *) build="$repo/$build" ;; esac
export LC_ALL=C  # byte order for sort and awk, as the suite's programs use

# The rows: program | its arguments | its yardstick: "floor", or a standard tool's command.
# In both, in.epd is the input; the folder also holds "pieces" (Plimsark's list: Q 1).
# A program that is not built is left out, so a row can be added before its program lands.
rows=(
    "Varnosk|in.epd|floor"
    "Brennock|in.epd|floor"
    "Zoffel|in.epd|floor"
    "Plimsark|pieces in.epd|floor"
    "Hobrantel|in.epd 2 32|floor"
    "Wendraly|in.epd|sort -s -k1,4 in.epd > sorted.epd"
    "Wendraly|in.epd down|sort -s -r -k1,4 in.epd > sorted.epd"
    "Marwith|in.epd|cut -d' ' -f1-4 in.epd | sort | uniq -c | sort -rn > counts.txt"
    "Fosquill|in.epd|awk '!seen[\$1\" \"\$2\" \"\$3\" \"\$4]++' in.epd > first.epd"
    "Querrand|in.epd|floor"
    "Gastrovo|in.epd|floor"
    "Lusperin|in.epd 1 14|floor"
)
# Programs that the rows leave out, and why (others are listed as having no row).
declare -A left_out=(
    [Pavrolt]="holds at most 1,000,000 lines"
    [Ruddigan]="holds at most 1,000,000 lines"
    [Yomberk]="reads an engine log"
)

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

for row in "${rows[@]}"; do
    if [ ! -x "$build/bin/${row%%|*}" ]; then
        echo "building the suite in $build"
        cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
        cmake --build "$build" -j "$(nproc)" >/dev/null
        break
    fi
done

mkdir -p "$work"
run_dir="$(mktemp -d "$work/run.XXXXXX")"
trap 'rm -rf "$run_dir"' EXIT
printf 'Q 1\n' > "$run_dir/pieces"

# The inputs, made once for a line count and kept in $work.
make_scaled() {
    "$pgn_extract" -Wepd --nofauxep -s "$repo/bench/games.pgn" > "$run_dir/base.epd" 2>/dev/null
    c++ -O2 -std=c++20 -o "$run_dir/scale" "$repo/bench/scale.cpp"
    "$run_dir/scale" "$run_dir/base.epd" "$lines" > "$1.part" && mv "$1.part" "$1"
}
make_random() {
    c++ -O2 -std=c++20 -o "$run_dir/randomgames" "$repo/bench/randomgames.cpp"
    "$run_dir/randomgames" "$lines" > "$run_dir/random.pgn"
    "$pgn_extract" -Wepd --nofauxep -s "$run_dir/random.pgn" > "$1.part" 2>/dev/null && mv "$1.part" "$1"
    rm -f "$run_dir/random.pgn"
}
input_file() {  # name: prints the path of that input, making it when needed
    local given path
    if [ "$1" = scaled ]; then given="${BENCH_SCALED:-}"; else given="${BENCH_RANDOM:-}"; fi
    if [ -n "$given" ]; then realpath "$given"; return; fi
    path="$work/$1-$lines.epd"
    if [ ! -s "$path" ]; then
        echo "making the $1 input ($lines lines) in $path" >&2
        "make_$1" "$path"
    fi
    echo "$path"
}

# measure command...: runs the command in a fresh folder holding the input (in.epd) and
# pieces; sets seconds, megabytes (peak resident set of the largest process), bytes
# (what it wrote into the folder) and digest (of its console and its files).
measure() {
    local out="$run_dir/out"
    rm -rf "$out" && mkdir "$out"
    ln "$input" "$out/in.epd" 2>/dev/null || ln -s "$input" "$out/in.epd"
    cp "$run_dir/pieces" "$out/pieces"
    if ! (cd "$out" && /usr/bin/time -f "%e %M" -o "$run_dir/time.txt" "$@" >"$run_dir/console.txt" 2>"$run_dir/stderr.txt"); then
        echo "  failed: $*" >&2
        head -5 "$run_dir/stderr.txt" >&2
    fi
    # After a failed command GNU time puts its exit status on a line of its own first.
    read -r seconds kilobytes < <(tail -n 1 "$run_dir/time.txt")
    megabytes=$((kilobytes / 1024))
    rm -f "$out/in.epd" "$out/pieces"
    bytes=$(find "$out" -type f -printf '%s\n' | awk '{ n += $1 } END { printf "%.0f\n", n }')
    digest=$( (cat "$run_dir/console.txt"; cd "$out" && find . -type f | sort | xargs -r sha256sum) | sha256sum | cut -c1-16)
    rm -rf "$out"
}

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf (b > 0 ? "%.2f" : "-"), a / b }'; }

echo "$runs runs each, the median; $(nproc) cores; times in wall seconds, memory the peak resident set"
echo "(a pipeline shows its largest process); standard tools with LC_ALL=C, sort with its own threads."
mismatches=0
for name in scaled random; do
    input="$(input_file "$name")"
    input_mb=$(($(stat -L -c %s "$input") / 1000000))
    echo
    echo "$name input: $input, $(wc -l < "$input") lines, $input_mb MB," \
        "$(cut -d' ' -f1-4 "$input" | grep -c ' ') records, $(cut -d' ' -f1-4 "$input" | grep ' ' | sort -u | wc -l) distinct positions"
    echo
    echo "| program | time s | peak MB | yardstick | time s | peak MB | ratio |"
    echo "|---|---|---|---|---|---|---|"
    for row in "${rows[@]}"; do
        IFS='|' read -r program args yardstick <<< "$row"
        [ -x "$build/bin/$program" ] || continue
        [ -z "$only" ] || [[ " $only " == *" $program "* ]] || continue
        program_times=() yard_times=() program_mb=0 yard_mb=0 label="" first_digest=""
        for ((r = 0; r < runs; r++)); do
            # shellcheck disable=SC2086
            measure "$build/bin/$program" $args
            program_times+=("$seconds")
            ((megabytes > program_mb)) && program_mb=$megabytes
            [ -z "$first_digest" ] && first_digest=$digest
            [ "$digest" = "$first_digest" ] || echo "  $program: outputs differ between runs" >&2
            written=$bytes
            if [ "$yardstick" = floor ]; then
                label="floor: dd in + dd out $((written / 1000000)) MB"
                measure sh -c "dd if=in.epd of=/dev/null bs=1M 2>/dev/null &&
                    dd if=/dev/zero of=floor.out bs=1M count=$written iflag=count_bytes 2>/dev/null"
            else
                label="\`${yardstick% > *}\`"
                measure sh -c "$yardstick"
            fi
            yard_times+=("$seconds")
            ((megabytes > yard_mb)) && yard_mb=$megabytes
        done
        if [ -n "$reference" ]; then
            # shellcheck disable=SC2086
            measure "$reference/bin/$program" $args
            if [ "$digest" != "$first_digest" ]; then
                echo "  $program: outputs differ from $reference" >&2
                mismatches=$((mismatches + 1))
            fi
        fi
        program_time=$(median "${program_times[@]}")
        yard_time=$(median "${yard_times[@]}")
        name=$(echo "$program ${args//in.epd/}" | tr -s ' ')
        printf '| %s | %s | %s | %s | %s | %s | %s |\n' "${name% }" "$program_time" "$program_mb" \
            "${label//|/\\|}" "$yard_time" "$yard_mb" "$(ratio "$program_time" "$yard_time")"
    done
done

for path in "$build"/bin/*; do
    name="$(basename "$path")"
    case "$name" in e2e_* | unit_* | *_tests) continue ;; esac
    listed=0
    for row in "${rows[@]}"; do [ "${row%%|*}" = "$name" ] && listed=1; done
    if [ "$listed" = 0 ]; then
        echo "($name: not benchmarked: ${left_out[$name]:-no row for it in bench/run.sh})"
    fi
done
if [ "${BENCH_KEEP_INPUTS:-1}" = 0 ]; then rm -f "$work"/scaled-*.epd "$work"/random-*.epd; fi
if [ -n "$reference" ]; then
    if [ "$mismatches" -gt 0 ]; then
        echo "$mismatches outputs differ from the reference build" >&2
        exit 1
    fi
    echo "every output equals the reference build's"
fi
