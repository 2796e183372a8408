#!/usr/bin/env bash
# Builds kemb, creates a small sample Python project in a git repository with a second
# branch, runs `kemb init` there and serves its dashboard with `kemb track`.
#   scripts/demo.sh [directory] [track options...]   (default directory: /tmp/kemb-demo)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/setup.sh"
"$here/scripts/build.sh"
kemb="$here/build/kemb"

demo="${1:-/tmp/kemb-demo}"
shift || true
rm -rf "$demo"
mkdir -p "$demo"
cd "$demo"

cat > main.py <<'PY'
"""Counts the words of a text file and prints the most common ones."""
import argparse
import json
from collections import Counter

import requests

from wordstats import WordCounter, load_text


def parse_args():
    parser = argparse.ArgumentParser(description="Word statistics")
    parser.add_argument("path", help="text file to read")
    parser.add_argument("--top", type=int, default=5)
    return parser.parse_args()


def report(counts, top):
    # Show the most frequent words first.
    for word, count in counts.most_common(top):
        print(f"{word}: {count}")
    return json.dumps(dict(counts.most_common(top)))


def main():
    args = parse_args()
    text = load_text(args.path)
    counter = WordCounter()
    counter.feed(text)
    summary = report(Counter(counter.counts), args.top)
    if requests is None:
        return
    print(summary)


if __name__ == "__main__":
    main()
PY

cat > wordstats.py <<'PY'
"""Reading text and counting words."""
import re


def load_text(path):
    with open(path, encoding="utf-8") as handle:
        return handle.read()


class WordCounter:
    """Keeps a running count of the words it was fed."""

    def __init__(self):
        self.counts = {}

    def feed(self, text):
        for word in re.findall(r"[a-z']+", text.lower()):
            self.counts[word] = self.counts.get(word, 0) + 1
        return self.counts
PY

printf '# Word statistics\n\nA small sample project for kemb.\n' > README.md

export GIT_AUTHOR_NAME="kemb demo" GIT_AUTHOR_EMAIL="demo@example.invalid"
export GIT_COMMITTER_NAME="kemb demo" GIT_COMMITTER_EMAIL="demo@example.invalid"
git init -q -b main
"$kemb" init wordstats
"$kemb" add requests 2.31.0
git add -A
git commit -qm "Word statistics script"
git checkout -q -b feature/top-words
sed -i 's/default=5/default=10/' main.py
git commit -qam "Show ten words by default"
git checkout -q main

echo "Sample project: $demo"
exec "$kemb" track "$@"
