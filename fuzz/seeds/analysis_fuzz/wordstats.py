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
