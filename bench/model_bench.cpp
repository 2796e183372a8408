// Times what the dashboard does on every request and poll: the source version and
// the whole model refresh, over a synthetic project with and without a git repository.
//
// The project comes from make_project.py (next to this file), written into a temporary
// directory; the git variant is the same tree committed into a fresh repository.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "cli/shell.h"
#include "model/flow_toml.h"
#include "model/model.h"
#include "model/source_version.h"

namespace fs = std::filesystem;

namespace {
void run_or_warn(const std::string& command) {
    if (std::system(command.c_str()) != 0) std::cerr << "failed: " << command << "\n";
}

fs::path make_tree(bool with_git) {
    const fs::path out = fs::temp_directory_path() / (with_git ? "kemb-model-bench-git" : "kemb-model-bench-plain");
    if (fs::exists(out)) return out;
    const fs::path generator = fs::path(__FILE__).parent_path() / "make_project.py";
    run_or_warn("python3 " + shell_quote(generator.string()) + " " + shell_quote(out.string()));
    if (with_git)
        run_or_warn(in_directory(out,
                                 "git init -q -b main && git add -A && git -c user.name=bench "
                                 "-c user.email=bench@example.invalid commit -q -m tree"));
    return out;
}

const fs::path& tree(bool with_git) {
    static const fs::path plain = make_tree(false);
    static const fs::path git = make_tree(true);
    return with_git ? git : plain;
}

void BM_SourceVersion(benchmark::State& state) {
    const fs::path& root = tree(state.range(0) != 0);
    for (auto _ : state) benchmark::DoNotOptimize(source_version(root));
}
BENCHMARK(BM_SourceVersion)->ArgName("git")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Steady state: flow.toml already holds the model, so the writer only compares.
void BM_RefreshModel(benchmark::State& state) {
    const fs::path& root = tree(state.range(0) != 0);
    refresh_model(root);
    size_t files = 0;
    for (auto _ : state) {
        ProjectModel model = refresh_model(root);
        files = model.files.size();
        benchmark::DoNotOptimize(model);
    }
    state.counters["files"] = static_cast<double>(files);
}
BENCHMARK(BM_RefreshModel)->ArgName("git")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_RenderFlowModel(benchmark::State& state) {
    const ProjectModel model = refresh_model(tree(false));
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = render_flow_model(model, "1234567890");
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_RenderFlowModel)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
