"""The entry point: usage text, unknown words, exit codes."""
import unittest

from kemb_e2e import KembTestCase, HERE

USAGE = (HERE / "fixtures" / "usage.txt").read_bytes()


class UsageTest(KembTestCase):
    def test_usage_is_exact_on_stdout(self):
        self.assertEqual(len(USAGE), 998)
        for args in [(), ("--help",), ("-h",)]:
            with self.subTest(args=args):
                r = self.kemb(*args)
                self.assertEqual(r.returncode, 0)
                self.assertEqual(r.stdout, USAGE + b"\n")
                self.assertEqual(r.stderr, b"")

    def test_unknown_word_exits_2_with_usage_on_stderr(self):
        for word in ["Init", "LIST", "frobnicate", ""]:
            with self.subTest(word=word):
                r = self.kemb(word)
                self.assertEqual(r.returncode, 2)
                self.assertEqual(r.stdout, b"")
                self.assertEqual(r.stderr, b"Unknown command: " + word.encode() + b"\n\n" + USAGE + b"\n")

    def test_help_after_a_command_word_is_an_operand(self):
        r = self.kemb("list", "--help")
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stderr, b"No kemb.json found. Run 'kemb init' first.\n")


if __name__ == "__main__":
    unittest.main()
