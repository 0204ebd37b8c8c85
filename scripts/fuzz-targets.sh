# The fuzz targets and how they run; sourced by scripts/test.sh and scripts/fuzz-long.sh.
# Each target fuzz/<name>_fuzz.cpp builds to build/fuzz/fuzz/fuzz_<name> and starts from its seeds
# in fuzz/corpus/<name>/, which it only reads: what it finds goes to a work folder of the run.
fuzz_targets=(hiddescriptor inputreport uilocal configini profile pfd macro ipc ctldev emuwire monitorreport)
fuzz_bin=build/fuzz/fuzz
# Allocation stacks are not kept: the profile targets copy records of 110 kB at every run, and a
# finding is reproduced from its saved input anyway.
export ASAN_OPTIONS="malloc_context_size=0:quarantine_size_mb=16:detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# fuzz_run <target> <work folder> <libFuzzer options...>: one run on the target's seeds.
fuzz_run() {
  local target=$1 work=$2
  shift 2
  mkdir -p "$work/corpus" "$work/artifacts"
  "$fuzz_bin/fuzz_$target" -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$work/artifacts/" \
    -print_final_stats=1 "$@" "$work/corpus" "fuzz/corpus/$target"
}
