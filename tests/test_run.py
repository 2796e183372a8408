"""run: the import scan, the install step, the interpreter, arguments and the exit status."""
import json
import pathlib
import shutil
import tempfile
import unittest

from kemb_e2e import KembTestCase, FakeToolsCase, build_wheel, manifest_json, offline_pip_env

FAILED = b"Program exited with a non-zero status.\n"
PIP_FAILED = b"pip install failed. Check package names, versions, or network access.\n"


class RunWithRealVenvTest(KembTestCase):
    """One project with a real .venv shared by these tests (only the first run creates it).
    Only the first test's script imports a package outside the standard library."""

    @classmethod
    def setUpClass(cls):
        cls._shared = tempfile.TemporaryDirectory(prefix="kemb-run-")
        shared = pathlib.Path(cls._shared.name)
        cls.project = shared / "proj"
        cls.project.mkdir()
        cls.wheels = shared / "wheels"
        cls.wheels.mkdir()
        build_wheel(cls.wheels, "kembdemo", "1.0", {"kembdemo/__init__.py": "NAME = 'demo'\n"})
        (cls.project / "kemb.json").write_text(manifest_json())

    @classmethod
    def tearDownClass(cls):
        cls._shared.cleanup()

    def run_script(self, *args):
        return self.kemb("run", *args, cwd=self.project, env=offline_pip_env(self.env, self.wheels))

    def test_third_party_import_is_recorded_installed_and_run_in_the_venv(self):
        self.write("app.py", "from __future__ import annotations\n"
                             "import platform\n"
                             "import sys\n"
                             "import kembdemo\n"
                             "print(sys.prefix, kembdemo.NAME)\n", root=self.project)
        for _ in range(2):  # the second run finds the package recorded and installed
            r = self.run_script("app.py")
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertTrue(r.stdout.endswith(f"{self.project / '.venv'} demo\n".encode()), r.stdout)
            self.assertNotIn(FAILED, r.stderr)
            self.assertEqual(self.read("kemb.json", root=self.project),
                             manifest_json(packages=[("kembdemo", "")]).encode())
            self.assertEqual(self.read("requirements.txt", root=self.project), b"kembdemo\n")

    def test_exit_status_passes_through(self):
        cases = [
            ("exit3.py", "import sys\nsys.exit(3)\n", 3),
            ("sigint.py", "import os, signal\n"
                          "signal.signal(signal.SIGINT, signal.SIG_DFL)\n"
                          "os.kill(os.getpid(), signal.SIGINT)\n", 130),
            ("missing.py", None, 2),  # the interpreter reports the missing file itself
        ]
        for name, text, code in cases:
            with self.subTest(script=name):
                if text is not None:
                    self.write(name, text, root=self.project)
                r = self.run_script(name)
                self.assertEqual(r.returncode, code, r.stderr)
                self.assertTrue(r.stderr.endswith(FAILED), r.stderr)

    def test_arguments_reach_the_script_unchanged(self):
        script = self.write("my scripts/show args.py",
                            "import json, sys\n"
                            "open('args.json', 'w').write(json.dumps(sys.argv[1:]))\n", root=self.project)
        args = ["two words", "it's \"quoted\"", "$HOME `id` $(id)", "", "--help"]
        r = self.run_script(str(script), *args)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(json.loads(self.read("args.json", root=self.project)), args)


class RunWithFakeToolsTest(FakeToolsCase):
    def test_usage_without_a_script(self):
        self.start()
        r = self.kemb("run")
        self.assertEqual((r.returncode, r.stdout, r.stderr), (2, b"", b"Usage: kemb run <file.py> [args...]\n"))
        self.assertEqual(self.read("kemb.json"), manifest_json().encode())
        self.assertFalse((self.root / "requirements.txt").exists())

    def test_install_failure_keeps_the_new_packages_and_skips_the_script(self):
        path = self.path_without("pyenv", scripts={"python3": self.interpreter("python3")})
        self.start(packages=[("cv2", "4.8")])
        self.write("app.py", "import numpy\nimport cv2\nimport yaml as y\nimport numpy\n")
        self.pip_status.write_text("1")
        r = self.run_kemb(path, "run", "app.py")
        self.assertEqual((r.returncode, r.stdout, r.stderr), (1, b"", PIP_FAILED))
        self.assertEqual(self.read("kemb.json"),
                         manifest_json(packages=[("cv2", "4.8"), ("numpy", ""), ("PyYAML", "")]).encode())
        self.assertEqual(self.read("requirements.txt"), b"opencv-python==4.8\nnumpy\nPyYAML\n")
        self.assertNotIn("app.py", "\n".join(self.calls()))

    def test_without_a_venv_python_the_pyenv_or_system_interpreter_runs_the_script(self):
        prefix = self.tmp / "py prefix"
        venv = self.root / ".venv"
        requirements = self.root / "requirements.txt"
        cases = [
            ("3.12.1", self.path_without("python3", scripts={"pyenv": self.pyenv(prefix=prefix)}), [
                "pyenv [install] [-s] [3.12.1]",
                "pyenv [prefix] [3.12.1]",
                f"python [-m] [venv] [{venv}]",
                f"pip [install] [-r] [{requirements}]",
                "pyenv [prefix] [3.12.1]",
                "python [app.py] [a b]",
            ]),
            ("", self.path_without("pyenv", scripts={"python3": self.interpreter("python3")}), [
                f"python3 [-m] [venv] [{venv}]",
                f"pip [install] [-r] [{requirements}]",
                "python3 [app.py] [a b]",
            ]),
        ]
        self.write("app.py", "print('hi')\n")
        for python, path, calls in cases:
            with self.subTest(python=python):
                shutil.rmtree(venv, ignore_errors=True)
                self.start(python=python)
                r = self.run_kemb(path, "run", "app.py", "a b")
                self.assertEqual((r.returncode, r.stdout, r.stderr), (0, b"", b""))
                self.assertEqual(self.take_calls(), calls)


if __name__ == "__main__":
    unittest.main()
