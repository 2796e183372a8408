// Times the whole project analysis (walk plus every file's analysis) over a
// synthetic tree and reports its throughput in bytes per second.
//
// The tree comes from KEMB_BENCH_TREE when set; otherwise make_project.py (next to
// this file) writes one into the temporary directory, kept for later runs (delete
// kemb-analysis-bench-tree there to get a fresh one). bench/compare_ctags.sh runs this
// against ctags on a new tree.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "analysis/analyse_file.h"
#include "analysis/line_notes.h"
#include "analysis/scan.h"
#include "cli/shell.h"

namespace fs = std::filesystem;

namespace {
fs::path bench_tree() {
    static const fs::path tree = [] {
        if (const char* given = std::getenv("KEMB_BENCH_TREE")) return fs::path(given);
        fs::path out = fs::temp_directory_path() / "kemb-analysis-bench-tree";
        if (!fs::exists(out)) {
            const fs::path generator = fs::path(__FILE__).parent_path() / "make_project.py";
            std::string command = "python3 " + shell_quote(generator.string()) + " " + shell_quote(out.string());
            if (std::system(command.c_str()) != 0) std::cerr << "could not generate " << out << "\n";
        }
        return out;
    }();
    return tree;
}

int64_t tree_bytes(const fs::path& root) {
    int64_t total = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file() && !is_skipped_path(entry.path().native()))
            total += static_cast<int64_t>(entry.file_size());
    return total;
}

void scan_tree(benchmark::State& state) {
    const fs::path root = bench_tree();
    const int64_t bytes = tree_bytes(root);
    size_t files = 0;
    for (auto _ : state) {
        std::vector<FileInsight> insights = scan_project(root);
        files = insights.size();
        benchmark::DoNotOptimize(insights);
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["files"] = static_cast<double>(files);
}

// Repeated scans, as the dashboard server does them: memory freed by one scan is reused by the next.
void BM_ScanProject(benchmark::State& state) { scan_tree(state); }
BENCHMARK(BM_ScanProject)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One scan in a fresh process, as a single command does it (run it on its own to get that).
void BM_ScanProjectFirstRun(benchmark::State& state) { scan_tree(state); }
BENCHMARK(BM_ScanProjectFirstRun)->Unit(benchmark::kMillisecond)->Iterations(1);

// One long Python line, the worst case for a per-line matcher.
void BM_AnalyseLongLine(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / "kemb-analysis-bench-line";
    fs::create_directories(dir);
    const std::string line = "def f(" + std::string(static_cast<size_t>(state.range(0)), 'a') + "):\n";
    std::ofstream(dir / "long.py", std::ios::binary) << line;
    for (auto _ : state) benchmark::DoNotOptimize(analyse_file(dir, dir / "long.py"));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(line.size()));
    fs::remove_all(dir);
}
BENCHMARK(BM_AnalyseLongLine)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

void BM_ExplainLine(benchmark::State& state) {
    const std::string_view lines[] = {"    for epoch in range(10):", "        loss.backward()",
                                      "    x = self.model(frame)  # run", "    pass"};
    for (auto _ : state)
        for (std::string_view line : lines) benchmark::DoNotOptimize(explain_line(line));
    state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(BM_ExplainLine);
}  // namespace

BENCHMARK_MAIN();
