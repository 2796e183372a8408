#!/usr/bin/env bash
# Times kemb's project analysis against Universal Ctags indexing the same synthetic tree.
#
#   bench/compare_ctags.sh [BUILD_DIR] [make_project.py options...]
#
# Builds analysis_bench in BUILD_DIR (default: build) if needed, writes a synthetic project
# with make_project.py, times scan_project (repeated; repeated with the allocator keeping
# freed memory; once in a fresh process) and `ctags -R` (best of five runs), all
# single-threaded, and prints the ratios kemb/ctags and the peak memory of both.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
build=${1:-$repo/build}
[ $# -gt 0 ] && shift

command -v ctags >/dev/null || { echo "ctags (Universal Ctags) is not installed" >&2; exit 1; }
if [ ! -f "$build/build.ninja" ] && [ ! -f "$build/Makefile" ]; then
    cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target analysis_bench >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$here/make_project.py" "$work/tree" "$@"

KEMB_BENCH_TREE="$work/tree" BENCH="$build/bench/analysis_bench" TREE="$work/tree" TAGS="$work/tags" python3 - <<'PY'
import json, os, subprocess, time

bench, tree, tags = os.environ["BENCH"], os.environ["TREE"], os.environ["TAGS"]

def run_bench(name, tunables=None):
    env = dict(os.environ)
    if tunables:
        env["GLIBC_TUNABLES"] = tunables
    out = subprocess.run([bench, f"--benchmark_filter=^{name}/", "--benchmark_format=json"],
                         check=True, capture_output=True, text=True, env=env).stdout
    result = json.loads(out)["benchmarks"][0]
    return result["real_time"] / 1000.0, result["cpu_time"] / 1000.0, result["bytes_per_second"]

def timed(argv):
    start = time.perf_counter()
    child = subprocess.Popen(argv)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        raise SystemExit(f"{argv[0]} failed")
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024

def peak_memory(argv, env):
    child = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL)
    _, _, usage = os.wait4(child.pid, 0)
    return usage.ru_maxrss / 1024

warm_wall, warm_cpu, rate = run_bench("BM_ScanProject")
# The same with freed memory kept by the allocator instead of handed back to the system.
KEEP = "glibc.malloc.trim_threshold=4294967295:glibc.malloc.mmap_threshold=33554432"
kept_wall, kept_cpu, kept_rate = run_bench("BM_ScanProject", KEEP)
first = min((run_bench("BM_ScanProjectFirstRun") for _ in range(5)), key=lambda r: r[0])
first_memory = peak_memory([bench, "--benchmark_filter=^BM_ScanProjectFirstRun/"], dict(os.environ))
ctags = min((timed(["ctags", "-R", "-f", tags, tree]) for _ in range(5)), key=lambda r: r[0])

size = sum(os.path.getsize(os.path.join(d, f)) for d, _, fs in os.walk(tree) for f in fs)
print(f"tree: {size / 1e6:.1f} MB")
print(f"kemb scan_project, repeated:   {warm_wall * 1000:8.1f} ms wall {warm_cpu * 1000:8.1f} ms cpu  ({rate / 1e6:.1f} MB/s)")
print(f"  ... memory kept between runs:{kept_wall * 1000:8.1f} ms wall {kept_cpu * 1000:8.1f} ms cpu  ({kept_rate / 1e6:.1f} MB/s)")
print(f"kemb scan_project, first run:  {first[0] * 1000:8.1f} ms wall {first[1] * 1000:8.1f} ms cpu")
print(f"ctags -R:                      {ctags[0] * 1000:8.1f} ms wall {ctags[1] * 1000:8.1f} ms cpu")
print(f"peak memory: kemb first run {first_memory:.0f} MB (whole process), ctags -R {ctags[2]:.0f} MB")
print(f"ratio kemb/ctags (wall): repeated {warm_wall / ctags[0]:.2f}, memory kept {kept_wall / ctags[0]:.2f}, "
      f"first run {first[0] / ctags[0]:.2f}")
print(f"ratio kemb/ctags (cpu):  repeated {warm_cpu / ctags[1]:.2f}, memory kept {kept_cpu / ctags[1]:.2f}, "
      f"first run {first[1] / ctags[1]:.2f}")
PY
