// The dashboard's per-request work that does not touch disk: page rendering, request
// parsing and form decoding, over growing inputs.
#include <benchmark/benchmark.h>

#include <string>

#include "track/actions.h"
#include "track/http.h"
#include "track/page.h"

namespace {
ProjectModel synthetic_model(int files, int components_per_file) {
    ProjectModel model;
    model.name = "bench";
    model.git.is_repo = true;
    model.git.branch = "main";
    for (int f = 0; f < files; ++f) {
        FileInsight file;
        file.path = "pkg/module_" + std::to_string(f) + ".py";
        file.imports = {"import os", "import numpy as np", "from . import helpers"};
        for (int c = 0; c < components_per_file; ++c) {
            Component component;
            component.kind = "def";
            component.name = "step_" + std::to_string(c);
            component.start_line = c * 10 + 1;
            component.end_line = c * 10 + 9;
            component.stage = "Processing";
            component.source = std::string(400, 'x') + "\n";
            component.calls = {"print", "len", "step_0"};
            file.components.push_back(component);
        }
        model.files.push_back(file);
    }
    return model;
}

void render_page(benchmark::State& state) {
    const ProjectModel model = synthetic_model(static_cast<int>(state.range(0)), 20);
    size_t bytes = 0;
    for (auto _ : state) {
        std::string page = render_dashboard_page("/home/user/project", model, 1200, "123456789");
        bytes = page.size();
        benchmark::DoNotOptimize(page);
    }
    state.counters["page_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(render_page)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void decode_form_body(benchmark::State& state) {
    std::string body;
    while (body.size() < static_cast<size_t>(state.range(0))) body += "line+%3Cb%3E+%26+more%0D%0A";
    for (auto _ : state) benchmark::DoNotOptimize(decode_form_value(body));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(body.size()));
}
BENCHMARK(decode_form_body)->Arg(1 << 16)->Arg(1 << 20)->Arg(1 << 24);

void scan_request_head(benchmark::State& state) {
    std::string raw = "POST /file/save HTTP/1.1\r\nHost: 127.0.0.1:8000\r\n";
    while (raw.size() < static_cast<size_t>(state.range(0))) raw += "X-Content-Lengthy: content-length:x\r\n";
    raw += "Content-Length: 5\r\n\r\nhello";
    for (auto _ : state) {
        HttpRequest request = parse_request(raw);
        benchmark::DoNotOptimize(announced_length(request.raw));
        benchmark::DoNotOptimize(sender_refusal(request, true));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(raw.size()));
}
BENCHMARK(scan_request_head)->Arg(1 << 12)->Arg(1 << 16)->Arg(1 << 20);
}  // namespace

BENCHMARK_MAIN();
