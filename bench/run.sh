#!/usr/bin/env bash
# Benchmark: runs every program of build/bin on two large EPD inputs, each beside the
# nearest standard tool doing comparable work and, for a streaming program, beside the
# I/O floor, and prints the median wall time of several runs, the peak memory and the
# ratios. The inputs:
#   - scaled: the real games of bench/games.pgn through pgn-extract, scaled by
#     bench/scale.cpp (positions that repeat often, and many that repeat a little);
#   - random: pgn-extract output of random legal games (bench/randomgames.cpp), in which
#     nearly every position is distinct.
# The I/O floor is dd bs=1M reading what the program reads plus dd bs=1M writing as many
# bytes as it wrote, measured the same way. Standard tools run with LC_ALL=C.
#
#   bench/run.sh
#   BENCH_LINES=2000000 BENCH_RUNS=3 BENCH_ONLY="Zoffel Marwith" bench/run.sh
#   REFERENCE_BUILD=/tmp/main-build bench/run.sh   # outputs must equal that build's
#   BENCH_TOOLS=0 BENCH_INPUTS=scaled bench/run.sh  # the programs and floors only, one input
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

# The rows: program :: its arguments :: the nearest standard tool doing comparable work ::
# for a streaming program, the files its floor reads (one name per pass over a file).
# Every row runs in a folder holding in.epd (the input) and the files made from it:
# pieces (Plimsark's list, Q 1), head.epd (its first 1,000,000 lines, each record with a
# "ce" operation, for the programs that hold at most 1,000,000 lines), inlist (an id for
# each line of head.epd), Analyses.log (an engine log of its first 24,000 records) and
# in.pgn (bench/games.pgn repeated). A program that is not built is left out.
rows=(
    "Varnosk :: in.epd :: awk '{ \$4 = \"-\"; print }' in.epd > out.epd :: in.epd"
    "Brennock :: in.epd :: awk '{ \$3 = \"KQkq\"; print }' in.epd > out.epd :: in.epd"
    "Zoffel :: in.epd :: awk 'NF { print \$1, (\$2 == \"w\" ? \"b\" : \"w\"), \$3, \$4 }' in.epd | tr a-zA-Z A-Za-z > out.epd :: in.epd"
    "Kelthorn :: in.epd :: awk '{ p = \$1; n = gsub(/[QRBNPqrbnp]/, \"\", p) } NF && n <= 1' in.epd > out.epd :: in.epd"
    "Plimsark :: pieces in.epd :: awk '{ p = \$1; n = gsub(/Q/, \"\", p) } NF && n == 1' in.epd > out.epd :: in.epd"
    "Nobrisk :: in.epd :: awk '{ p = \$1; n = gsub(/[Qq]/, \"\", p); print > (n > 1 ? \"x1.epd\" : \"x0.epd\") }' in.epd :: in.epd"
    "Culvaret :: in.epd -2 2 :: awk 'NF { p = \$1; d = gsub(/[QRBN]/, \"\", p) - gsub(/[qrbn]/, \"\", p); print > (d >= -2 && d <= 2 ? \"m.epd\" : \"x.epd\"); print \$0 \" smd \" d \";\" > \"smd.epd\" }' in.epd :: in.epd"
    "Hobrantel :: in.epd 2 32 :: awk 'NF { p = \$1; n = gsub(/[A-Za-z]/, \"\", p); print > (n >= 2 && n <= 32 ? \"p.epd\" : \"x.epd\") }' in.epd :: in.epd"
    "Fennadok :: in.epd 1 :: awk 'NF { p = \$1; d = gsub(/P/, \"\", p) - gsub(/p/, \"\", p); print > (d >= 1 || d <= -1 ? \"pd.epd\" : \"x.epd\") }' in.epd :: in.epd"
    "Stofferil :: in.epd :: awk 'NF { p = \$1; q = p; print > (gsub(/[PNBRQ]/, \"\", p) != gsub(/[pnbrq]/, \"\", q) ? \"im.epd\" : \"x.epd\") }' in.epd :: in.epd"
    "Jaskerel :: in.epd :: awk 'NF { p = \$1; print > (gsub(/P/, \"\", p) >= 3 ? \"tp.epd\" : \"x.epd\") }' in.epd :: in.epd"
    "Balvendro :: in.epd :: awk 'NF { print > (index(\$1, \"k\") > index(\$1, \"K\") ? \"g.epd\" : \"x.epd\") }' in.epd :: in.epd"
    "Wistrel :: in.epd :: awk '\$2 == \"w\" { print > \"w.epd\" } \$2 == \"b\" { print > \"b.epd\" }' in.epd :: in.epd"
    "Tollenby :: in.epd in.epd :: paste -d '\n' in.epd in.epd > mg.epd :: in.epd in.epd in.epd in.epd"
    "Wendraly :: in.epd :: sort -s -k1,4 in.epd > sorted.epd :: "
    "Wendraly :: in.epd down :: sort -s -r -k1,4 in.epd > sorted.epd :: "
    "Skelmira :: in.epd :: shuf in.epd > rn.epd :: "
    "Skelmira :: in.epd 1000 :: shuf -n 1000 in.epd > rn.epd :: "
    "Marwith :: in.epd :: cut -d' ' -f1-4 in.epd | sort | uniq -c | sort -rn > counts.txt :: "
    "Fosquill :: in.epd :: awk '!seen[\$1\" \"\$2\" \"\$3\" \"\$4]++' in.epd > first.epd :: "
    "Ruddigan :: head.epd :: awk '{ v = -40000; for (i = 1; i < NF; i++) if (\$i == \"ce\") { v = \$(i + 1) + 0; break }; print v, \$0 }' head.epd | sort -s -k1,1nr | cut -d' ' -f2- > d.epd :: "
    "Drasselt :: in.epd :: awk '!NF { delete c; next } { k = \$1 \" \" \$2 \" \" \$3 \" \" \$4; if (++c[k] > 2) print NR, k }' in.epd > 3f.txt :: in.epd in.epd"
    "Yarnebel :: in.epd :: awk 'NF { l = \$0; next } l != \"\" { print l; l = \"\" } END { if (l != \"\") print l }' in.epd > f.epd :: in.epd"
    "Mendravo :: in.epd 10 :: awk 'NF { if (++n == 11) print; next } { n = 0 }' in.epd > y.epd :: in.epd"
    "Corrinth :: in.epd rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR :: grep -n '^rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR ' in.epd > s.epd :: in.epd"
    "Yomberk :: Analyses.log :: awk '/^Best move/ { print \"bm \" \$3 \";\" }' Analyses.log > bm.txt :: Analyses.log Analyses.log"
    "Quiraft :: in.pgn :: grep -v '^\\[' in.pgn | tr -s ' ' '\n' | grep -v '\\.' > moves.txt :: in.pgn"
    "Querrand :: in.epd :: awk '{ print (NF > 3 ? \"id \\\"\" NR \"\\\";\" : \"\") }' in.epd > idlist.txt :: in.epd"
    "Mistrawl :: in.epd 3 7 :: cut -d' ' -f3-7 in.epd > tk.txt :: in.epd"
    "Groventa :: in.epd id :: sed -E 's/ id [^;]*;//' in.epd > r.epd :: in.epd"
    "Pavrolt :: inlist head.epd :: paste -d ' ' head.epd inlist > n.epd :: head.epd inlist"
    "Gastrovo :: in.epd :: awk 'NF { print \"[FEN \\\"\" \$1 \" \" \$2 \" \" \$3 \" \" \$4 \" 0 1\\\"]\"; print \"\"; print \"*\"; print \"\" }' in.epd > g.pgn :: in.epd"
    "Hulvent :: in.epd :: tr -d '\\011\\012\\015\\040-\\176' < in.epd > chars.txt :: in.epd"
    "Ombrevin :: in.epd :: awk '!seen[\$0]++' in.epd > a.epd :: "
    "Lusperin :: in.epd 1 14 :: cut -c1-14 in.epd > t.txt :: in.epd"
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
    if [ ! -x "$build/bin/${row%% :: *}" ]; then
        echo "building the suite in $build"
        cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
        cmake --build "$build" -j "$(nproc)" >/dev/null
        break
    fi
done

mkdir -p "$work"
run_dir="$(mktemp -d "$work/run.XXXXXX")"
trap 'rm -rf "$run_dir"' EXIT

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

# The files made from an input for the rows, in $run_dir/files (in.epd links the input).
make_files() {
    local files="$run_dir/files"
    rm -rf "$files" && mkdir "$files"
    ln "$input" "$files/in.epd" 2>/dev/null || ln -s "$input" "$files/in.epd"
    printf 'Q 1\n' > "$files/pieces"
    head -n 1000000 "$input" |
        awk 'NF { printf "%s ce %d;\n", $0, (NR * 7919) % 2001 - 1000; next } { print }' > "$files/head.epd"
    awk '{ print "id \"" NR "\";" }' "$files/head.epd" > "$files/inlist"
    # An analysis of each of the first 24,000 records, laid out as an engine writes it:
    # the position, nine lines of output, the result, the best move and a blank line.
    awk 'NF > 3 && n < 24000 {
            n++
            print "Analyzing " n ": " $1 " " $2 " " $3 " " $4
            for (d = 1; d <= 9; d++) printf " %d/%d 00:00 %dk 900k +0.%02d Nf3 d5 g3\n", d, d + 4, d * 37, d
            printf "20/31 00:04 6120k 1530k %+.2f Nf3 d5 g3 Bg4 Bg2\n", (n % 400 - 200) / 100
            print "Best move: Nf3"
            print ""
        }' "$input" > "$files/Analyses.log"
    for ((i = 0; i < ${BENCH_PGN_COPIES:-50000}; i++)); do cat "$repo/bench/games.pgn"; done > "$files/in.pgn"
}

# measure command...: runs the command in a fresh folder holding the files of the rows;
# sets seconds, megabytes (peak resident set of the largest process), bytes (what it wrote
# into the folder) and digest (of its console and its files).
measure() {
    local out="$run_dir/out"
    rm -rf "$out" && mkdir "$out"
    for f in "$run_dir/files"/*; do ln "$f" "$out/" 2>/dev/null || cp "$f" "$out/"; done
    # The wall time to the microsecond around GNU time, whose own is in hundredths: the
    # short runs (Yomberk's, their floors) are a few of those.
    local started ended
    started=$EPOCHREALTIME
    if ! (cd "$out" && /usr/bin/time -f "%e %M" -o "$run_dir/time.txt" "$@" >"$run_dir/console.txt" 2>"$run_dir/stderr.txt"); then
        echo "  failed: $*" >&2
        head -5 "$run_dir/stderr.txt" >&2
    fi
    ended=$EPOCHREALTIME
    seconds=$(awk -v a="$started" -v b="$ended" 'BEGIN { printf "%.4f", b - a }')
    # After a failed command GNU time puts its exit status on a line of its own first.
    read -r _ kilobytes < <(tail -n 1 "$run_dir/time.txt")
    megabytes=$((kilobytes / 1024))
    for f in "$run_dir/files"/*; do rm -f "$out/$(basename "$f")"; done
    bytes=$(find "$out" -type f -printf '%s\n' | awk '{ n += $1 } END { printf "%.0f\n", n }')
    digest=$( (cat "$run_dir/console.txt"; cd "$out" && find . -type f | sort | xargs -r sha256sum) | sha256sum | cut -c1-16)
    rm -rf "$out"
}

# Sets program, args, tool and floor_reads from a row.
parse_row() {
    local rest="$1"
    program="${rest%% :: *}" rest="${rest#* :: }"
    args="${rest%% :: *}" rest="${rest#* :: }"
    tool="${rest%% :: *}" floor_reads="${rest#* :: }"
}

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf (b > 0 ? "%.2f" : "-"), a / b }'; }
# Seconds in hundredths, below a tenth in thousandths.
shown() { awk -v s="$1" 'BEGIN { if (s == "-") print s; else printf (s < 0.1 ? "%.3f" : "%.2f"), s }'; }

echo "$runs runs each, the median; $(nproc) cores; times in wall seconds, memory the peak resident set"
echo "(a pipeline shows its largest process); standard tools with LC_ALL=C, sort with its own threads."
mismatches=0
for name in ${BENCH_INPUTS:-scaled random}; do
    input="$(input_file "$name")"
    input_mb=$(($(stat -L -c %s "$input") / 1000000))
    echo
    echo "$name input: $input, $(wc -l < "$input") lines, $input_mb MB," \
        "$(cut -d' ' -f1-4 "$input" | grep -c ' ') records, $(cut -d' ' -f1-4 "$input" | grep ' ' | sort -u | wc -l) distinct positions"
    echo
    make_files
    # The input read into the page cache afresh, as writing or reading it with ordinary
    # tools leaves it: how a mapped file's pages were brought in changes what mapping costs.
    dd if="$input" iflag=nocache count=0 2>/dev/null || true
    dd if="$input" of=/dev/null bs=1M 2>/dev/null
    echo "| program | time s | peak MB | standard tool | time s | peak MB | ratio | floor s | ratio to floor |"
    echo "|---|---|---|---|---|---|---|---|---|"
    for row in "${rows[@]}"; do
        parse_row "$row"
        [ -x "$build/bin/$program" ] || continue
        [ -z "$only" ] || [[ " $only " == *" $program "* ]] || continue
        program_times=() tool_times=() floor_times=() program_mb=0 tool_mb=0 first_digest=""
        for ((r = 0; r < runs; r++)); do
            # shellcheck disable=SC2086
            measure "$build/bin/$program" $args
            program_times+=("$seconds")
            ((megabytes > program_mb)) && program_mb=$megabytes
            [ -z "$first_digest" ] && first_digest=$digest
            [ "$digest" = "$first_digest" ] || [ "$program" = Skelmira ] || echo "  $program: outputs differ between runs" >&2
            written=$bytes
            if [ "${BENCH_TOOLS:-1}" != 0 ]; then
                measure sh -c "$tool"
                tool_times+=("$seconds")
                ((megabytes > tool_mb)) && tool_mb=$megabytes
            fi
            if [ -n "$floor_reads" ]; then
                # The floor: dd reading what the program reads (a file once for each pass over
                # it) and writing as many bytes as the program wrote.
                reads=""
                for f in $floor_reads; do reads+="dd if=$f of=/dev/null bs=1M 2>/dev/null && "; done
                measure sh -c "${reads}dd if=/dev/zero of=floor.out bs=1M count=$written iflag=count_bytes 2>/dev/null"
                floor_times+=("$seconds")
            fi
        done
        # Skelmira's order is drawn anew on every run: nothing to compare.
        if [ -n "$reference" ] && [ "$program" != Skelmira ]; then
            # shellcheck disable=SC2086
            measure "$reference/bin/$program" $args
            if [ "$digest" != "$first_digest" ]; then
                echo "  $program: outputs differ from $reference" >&2
                mismatches=$((mismatches + 1))
            fi
        fi
        program_time=$(median "${program_times[@]}")
        tool_time="-"
        [ "${#tool_times[@]}" -gt 0 ] && tool_time=$(median "${tool_times[@]}")
        floor_time="-" floor_ratio="-"
        if [ -n "$floor_reads" ]; then
            floor_time=$(median "${floor_times[@]}")
            floor_ratio=$(ratio "$program_time" "$floor_time")
        fi
        label="\`$(sed -E 's/ > [^ ]+$//' <<< "$tool")\`"
        name=$(echo "$program ${args//in.epd/}" | tr -s ' ')
        printf '| %s | %s | %s | %s | %s | %s | %s | %s | %s |\n' "${name% }" "$(shown "$program_time")" "$program_mb" \
            "${label//|/\\|}" "$(shown "$tool_time")" "$tool_mb" "$(ratio "$program_time" "$tool_time")" \
            "$(shown "$floor_time")" "$floor_ratio"
    done
done

for path in "$build"/bin/*; do
    name="$(basename "$path")"
    case "$name" in e2e_* | unit_* | *_tests | SkelmiraSeed0) continue ;; esac
    listed=0
    for row in "${rows[@]}"; do [ "${row%% :: *}" = "$name" ] && listed=1; done
    [ "$listed" = 1 ] || echo "($name: not benchmarked: no row for it in bench/run.sh)"
done
if [ "${BENCH_KEEP_INPUTS:-1}" = 0 ]; then rm -f "$work"/scaled-*.epd "$work"/random-*.epd; fi
if [ -n "$reference" ]; then
    if [ "$mismatches" -gt 0 ]; then
        echo "$mismatches outputs differ from the reference build" >&2
        exit 1
    fi
    echo "every output equals the reference build's"
fi
