#!/usr/bin/env python3
"""Writes a synthetic project tree for timing kemb's analysis.

The mix is meant to look like a real small project: Python modules with imports,
classes, methods, nested functions, comments, docstrings, blank and long lines;
C++ sources and headers with includes, structs, classes and functions; Markdown
notes; and a few binary files.

    make_project.py OUT [--python N] [--cpp N] [--markdown N] [--binary N] [--seed S]
"""
import argparse
import pathlib
import random

PY_IMPORTS = [
    "import os", "import sys", "import json", "import time", "import logging", "import cv2",
    "import torch", "import numpy as np", "from pathlib import Path", "from typing import Optional, List",
    "from collections import defaultdict", "import multiprocessing as mp", "import threading",
    "from queue import Queue, Empty", "from . import utils", "from .models import Detector",
]
WORDS = ["frame", "item", "person", "event", "queue", "buffer", "model", "config", "path", "result",
         "batch", "worker", "state", "record", "stream", "clip", "score", "box", "index", "value"]
VERBS = ["load", "read", "write", "update", "reset", "compute", "draw", "save", "fetch", "convert",
         "start", "stop", "process", "handle", "build", "parse", "merge", "check", "emit", "scan"]


def name(rng, parts=2):
    return "_".join(rng.choice(WORDS) for _ in range(parts))


def func_name(rng):
    return rng.choice(VERBS) + "_" + name(rng, rng.randint(1, 2))


def class_name(rng):
    return "".join(w.capitalize() for w in (rng.choice(WORDS), rng.choice(WORDS), rng.choice(["Manager", "State", "Buffer", "Reader", "Model"])))


def py_statement(rng, indent, depth):
    pad = " " * indent
    a, b = name(rng), name(rng)
    choices = [
        f"{pad}{a} = {b} + {rng.randint(0, 99)}",
        f"{pad}{a} = self.{func_name(rng)}({b}, timeout={rng.random():.2f})",
        f"{pad}if {a} is None:",
        f"{pad}for {a} in {b}:",
        f"{pad}print(f\"{a}={{{a}}} {b}={{{b}}}\")",
        f"{pad}logging.info(\"%s processed\", {a})",
        f"{pad}# {' '.join(rng.choice(WORDS) for _ in range(rng.randint(3, 12)))}",
        "",
        f"{pad}return {a}",
        f"{pad}{a}.put({b})",
        f"{pad}with open({a}, \"rb\") as handle:",
        f"{pad}try:",
        f"{pad}{a} = [{b}[i] * 2 for i in range(len({b})) if {b}[i] > 0]",
        f"{pad}{a} = cv2.resize({b}, (640, 480))",
        f"{pad}{a} = torch.tensor({b}).to(device)",
    ]
    line = rng.choice(choices)
    if rng.random() < 0.03:  # the occasional very long line
        line = f"{pad}{a} = [" + ", ".join(f"\"{rng.choice(WORDS)}_{i}\"" for i in range(rng.randint(40, 120))) + "]"
    out = [line]
    if line.endswith(":"):
        out.append(" " * (indent + 4) + f"{name(rng)} = {rng.randint(0, 9)}")
    return out


def py_function(rng, indent, depth, method):
    pad = " " * indent
    params = ", ".join(name(rng, 1) + ("=None" if rng.random() < 0.3 else "") for _ in range(rng.randint(0, 4)))
    if method:
        params = "self" + (", " + params if params else "")
    lines = []
    if rng.random() < 0.2:
        lines.append(f"{pad}@staticmethod" if not method else f"{pad}@property")
    lines.append(f"{pad}def {func_name(rng)}({params}):")
    if rng.random() < 0.5:
        lines.append(f"{pad}    \"\"\"{' '.join(rng.choice(WORDS) for _ in range(rng.randint(4, 14)))}.\"\"\"")
    for _ in range(rng.randint(3, 18)):
        if depth < 2 and rng.random() < 0.05:
            lines += py_function(rng, indent + 4, depth + 1, False)
        else:
            lines += py_statement(rng, indent + 4, depth)
    lines.append("")
    return lines


def python_module(rng):
    lines = ["#!/usr/bin/env python3", f"\"\"\"{' '.join(rng.choice(WORDS) for _ in range(10))}.\"\"\"", ""]
    lines += rng.sample(PY_IMPORTS, rng.randint(2, 9))
    lines += ["", f"{name(rng).upper()} = {rng.randint(1, 100)}", ""]
    for _ in range(rng.randint(2, 8)):
        if rng.random() < 0.45:
            base = rng.choice(["", "(object)", "(nn.Module)", "(Base)"])
            lines += [f"class {class_name(rng)}{base}:", f"    \"\"\"{' '.join(rng.choice(WORDS) for _ in range(8))}.\"\"\"", ""]
            for _ in range(rng.randint(2, 7)):
                lines += py_function(rng, 4, 1, True)
        else:
            lines += py_function(rng, 0, 0, False)
        lines.append("")
    lines += ["def main():", "    " + func_name(rng) + "()", "", "if __name__ == \"__main__\":", "    main()"]
    return "\n".join(lines) + "\n"


def cpp_source(rng, header):
    lines = ["// " + " ".join(rng.choice(WORDS) for _ in range(10))]
    lines += [f"#include <{h}>" for h in rng.sample(["vector", "string", "map", "memory", "algorithm", "cstdint", "mutex", "thread"], 4)]
    lines += ["", "namespace app {", ""]
    for _ in range(rng.randint(2, 8)):
        kind = rng.random()
        if kind < 0.3:
            lines += [f"struct {class_name(rng)} {{"]
            lines += [f"    {rng.choice(['int', 'double', 'std::string', 'bool'])} {name(rng)} = {{}};" for _ in range(rng.randint(2, 8))]
            lines += ["};", ""]
        elif kind < 0.6:
            lines += [f"class {class_name(rng)} : public Base {{", "public:"]
            for _ in range(rng.randint(2, 6)):
                lines.append(f"    void {func_name(rng)}(const std::string& {name(rng, 1)});")
            lines += ["private:", f"    std::vector<int> {name(rng)}_;", "};", ""]
        if not header:
            fn = func_name(rng)
            lines += [f"int {fn}(int {name(rng, 1)}, const std::vector<int>& {name(rng, 1)}) {{"]
            for _ in range(rng.randint(4, 30)):
                a, b = name(rng), name(rng)
                lines.append(rng.choice([
                    f"    int {a} = {b} * {rng.randint(1, 9)};",
                    f"    if ({a} > {b}) {{ return {a}; }}",
                    f"    for (int i = 0; i < {a}; ++i) {b} += i;",
                    f"    // {' '.join(rng.choice(WORDS) for _ in range(rng.randint(3, 10)))}",
                    "",
                    f"    {func_name(rng)}({a}, {b});",
                ]))
            lines += ["    return 0;", "}", ""]
    lines += ["}  // namespace app"]
    return "\n".join(lines) + "\n"


def markdown(rng):
    out = [f"# {class_name(rng)}", ""]
    for _ in range(rng.randint(5, 40)):
        out.append(" ".join(rng.choice(WORDS) for _ in range(rng.randint(5, 30))) + ".")
        out.append("")
    return "\n".join(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("out")
    parser.add_argument("--python", type=int, default=600)
    parser.add_argument("--cpp", type=int, default=300)
    parser.add_argument("--markdown", type=int, default=40)
    parser.add_argument("--binary", type=int, default=10)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    root = pathlib.Path(args.out)
    total = 0

    def put(rel, data):
        nonlocal total
        path = root / rel
        path.parent.mkdir(parents=True, exist_ok=True)
        data = data.encode() if isinstance(data, str) else data
        path.write_bytes(data)
        total += len(data)

    for i in range(args.python):
        put(f"pkg{i % 12}/mod_{i}.py", python_module(rng))
    for i in range(args.cpp):
        header = i % 3 == 0
        put(f"native/lib{i % 8}/unit_{i}.{'h' if header else 'cpp'}", cpp_source(rng, header))
    for i in range(args.markdown):
        put(f"docs/note_{i}.md", markdown(rng))
    for i in range(args.binary):
        put(f"assets/blob_{i}.bin", bytes(rng.getrandbits(8) if rng.random() < 0.5 else 0 for _ in range(rng.randint(1000, 200000))))
    put("kemb.json", "{\n  \"name\": \"synthetic\",\n  \"python\": \"3.11\",\n  \"packages\": []\n}\n")
    files = args.python + args.cpp + args.markdown + args.binary + 1
    print(f"{files} files, {total} bytes in {root}")


if __name__ == "__main__":
    main()
