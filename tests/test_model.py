"""The model file flow.toml as the real binary writes it: TOML validity, conflicts, rewrites, versions."""
import os
import subprocess
import tomllib
import unittest
import urllib.request

from kemb_e2e import KEMB, KembTestCase, free_port

OLD = 1_000_000_000  # a modification time far in the past


class ModelFileTest(KembTestCase):
    def flow(self):
        with open(self.root / "flow.toml", "rb") as f:  # binary: tomllib insists on valid UTF-8
            return tomllib.load(f)

    def init(self):
        r = self.kemb("init", "demo")
        self.assertEqual(r.returncode, 0, r.stderr)

    def test_odd_bytes_still_give_valid_toml(self):
        self.write("crlf.py", b"import sys\r\n\r\ndef run():\r\n    print('del\x7f')\r\n")
        self.write("caf\xe9.py".encode("latin-1").decode("utf-8", "surrogateescape"), b"import os\n")
        self.write("legacy.py", b"import os  # caf\xe9\n\nclass Old:\n    name = '\xe9t\xe9'\n")
        self.write("utf8.py", "import os  # café ☕\n")
        self.init()
        files = {f["path"]: f for f in self.flow()["files"]}
        self.assertEqual(sorted(files), ["caf\ufffd.py", "crlf.py", "legacy.py", "main.py", "utf8.py"])

        run = files["crlf.py"]["components"][0]
        self.assertTrue(run["source"].startswith("def run():\r\n    print('del\x7f')\r\n"), run["source"])
        self.assertTrue(all("\r" not in line["code"] for line in run["lines"]))
        self.assertEqual(files["legacy.py"]["imports"], ["import os  # caf\ufffd"])
        self.assertIn("'\ufffdt\ufffd'", files["legacy.py"]["components"][0]["source"])
        self.assertEqual(files["utf8.py"]["imports"], ["import os  # café ☕"])
        self.assertIn(b"print('del\\u007F')\\r\\n", self.read("flow.toml"))

    def test_merge_conflict_holds_back_flow_toml_until_resolved(self):
        self.make_repo()
        self.write("app.py", "import os\nvalue = 0\n")
        self.commit_all("base")
        self.git("checkout", "-q", "-b", "side")
        self.write("app.py", "import os\nvalue = 1\n")
        self.commit_all("side")
        self.git("checkout", "-q", "main")
        self.write("app.py", "import os\nvalue = 2\n")
        self.commit_all("main")
        self.assertNotEqual(self.git("merge", "side", check=False).returncode, 0)
        self.assertIn(b"UU app.py", self.git("status", "--short").stdout)

        self.init()
        self.assertFalse((self.root / "flow.toml").exists())

        self.write("app.py", "import os\nvalue = 3\n")
        self.commit_all("resolved")
        self.init()
        self.assertIn("app.py", [f["path"] for f in self.flow()["files"]])

    def test_rewritten_only_when_its_text_changes(self):
        self.write("app.py", "import os\n")
        self.init()
        first = self.read("flow.toml")
        os.utime(self.root / "flow.toml", (OLD, OLD))

        self.init()  # same manifest, same sources
        self.write("README.md", "# Demo\n")
        self.write(".venv/lib/x.py", "import sys\n")
        self.init()
        self.assertEqual(os.stat(self.root / "flow.toml").st_mtime, OLD)

        self.write("app.py", "import os\nimport sys\n")
        self.init()
        second = self.flow()
        self.assertNotEqual(self.read("flow.toml"), first)
        self.assertNotEqual(second["source_version"], tomllib.loads(first.decode())["source_version"])
        self.assertEqual([f["imports"] for f in second["files"] if f["path"] == "app.py"],
                         [["import os", "import sys"]])


class ServedVersionTest(KembTestCase):
    """The dashboard's reload check and flow.toml carry the same source version."""

    def fetch(self, target):
        with urllib.request.urlopen(f"http://127.0.0.1:{self.port}{target}", timeout=60) as response:
            return response.read()

    def test_version_follows_tracked_sources_only(self):
        self.write("app.py", "import os\n")
        self.assertEqual(self.kemb("init").returncode, 0)
        self.port = free_port()
        proc = subprocess.Popen([KEMB, "track", "--port", str(self.port)], cwd=self.root, env=self.env,
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
        self.addCleanup(lambda: (proc.kill(), proc.wait(), proc.stdout.close()))
        proc.stdout.readline()

        def flow_version():
            self.fetch("/")  # a page request refreshes the model and flow.toml
            with open(self.root / "flow.toml", "rb") as f:
                return tomllib.load(f)["source_version"]

        start = self.fetch("/api/version").decode()
        self.assertEqual(flow_version(), start)
        self.write("notes.md", "# notes\n")
        self.write("__pycache__/app.py", "stale\n")
        self.assertEqual(self.fetch("/api/version").decode(), start)
        self.write("app.py", "import os\n\n")
        changed = self.fetch("/api/version").decode()
        self.assertNotEqual(changed, start)
        self.assertEqual(flow_version(), changed)


if __name__ == "__main__":
    unittest.main()
