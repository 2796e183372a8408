"""The project walk and the source analysis as the real binary does them, seen through
flow.toml (which lists the files that have imports or components)."""
import os
import tomllib
import unittest

from kemb_e2e import KembTestCase


class AnalysisTest(KembTestCase):
    def flow_files(self):
        with open(self.root / "flow.toml", "rb") as f:
            return tomllib.load(f)["files"]

    def test_walk_keeps_project_files_in_byte_order(self):
        for name in ["src/a.py", "src.py", "Zeta.py", "venv/keep.py", "build.py/x.py", ".venv/lib/site.py",
                     "pkg/__pycache__/m.py", "cmake-build-debug/gen.h", "tools/cmake-build-x.py"]:
            self.write(name, "import os\n")
        os.symlink(self.root / "src" / "a.py", self.root / "alias.py")
        r = self.kemb("init", "demo")
        self.assertEqual(r.returncode, 0, r.stderr)
        paths = [f["path"] for f in self.flow_files()]
        self.assertEqual(paths, ["Zeta.py", "build.py/x.py", "main.py", "src.py", "src/a.py", "src/a.py",
                                 "venv/keep.py"])

    def test_project_inside_a_build_directory_lists_no_files(self):
        root = self.tmp / "build" / "proj"
        root.mkdir(parents=True)
        self.write("app.py", "def f():\n    pass\n", root=root)
        r = self.kemb("init", "demo", cwd=root)
        self.assertEqual(r.returncode, 0, r.stderr)
        with open(root / "flow.toml", "rb") as f:
            self.assertNotIn("files", tomllib.load(f))

    def test_pathological_files_are_analysed(self):
        self.write("long.py", "def f(" + "a" * (10 * 1024 * 1024) + "):")
        self.write("run.py", "def g():\n    " + "x" * (1024 * 1024) + "\n")
        self.write("zeros.bin", b"\x00" * (2 * 1024 * 1024))
        self.write("zeros.py", b"\x00" * (1024 * 1024))
        r = self.kemb("init", "demo", timeout=120)
        self.assertEqual(r.returncode, 0, r.stderr)
        files = {f["path"]: f for f in self.flow_files()}
        self.assertEqual(sorted(files), ["long.py", "main.py", "run.py"])  # the zero files have no components
        long_f = files["long.py"]["components"]
        self.assertEqual([(c["name"], c["start_line"], c["end_line"]) for c in long_f], [("f", 1, 1)])
        self.assertEqual(files["long.py"]["warnings"], [
            "This is a large single-file system. Splitting configuration, data models, I/O, inference, event "
            "logic, and orchestration into modules would make changes easier to isolate."])
        self.assertEqual(files["run.py"]["components"][0]["calls"], [])


if __name__ == "__main__":
    unittest.main()
