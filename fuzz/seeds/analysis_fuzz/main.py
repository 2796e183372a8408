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
