"""install and python: interpreter choice through pyenv, .venv creation and reuse, pip, messages."""
import re
import shutil
import subprocess
import tempfile
import unittest

from kemb_e2e import FakeToolsCase, build_wheel, manifest_json, offline_pip_env

INSTALLED = b"Installed packages into .venv.\n"
PIP_FAILED = b"pip install failed. Check package names, versions, or network access.\n"
ODD_VERSION = "3.12'$HOME x"  # a quote, a dollar sign and a space must reach pyenv as one word


def notice(version):
    return (f"pyenv is not installed; creating .venv with system python3 instead of Python {version}.\n"
            .encode())


def installed_pyenv_version():
    """A Python version that pyenv has installed and that differs from the default python3."""
    if not shutil.which("pyenv"):
        return None
    listed = subprocess.run(["pyenv", "versions", "--bare"], stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, text=True).stdout.split()
    current = subprocess.run(["python3", "-c", "import platform; print(platform.python_version())"],
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout.strip()
    for version in listed:
        m = re.fullmatch(r"3\.(\d+)\.\d+", version)
        if m and int(m.group(1)) >= 8 and version != current:
            return version
    return None


class InstallTest(FakeToolsCase):
    def test_pyenv_interpreter_makes_the_venv_and_pip_runs_every_time(self):
        self.root = self.tmp / "it's a $dir"  # every path on the command lines is one word
        self.root.mkdir()
        prefix = self.tmp / "py prefix"
        path = self.path_without("python3", scripts={"pyenv": self.pyenv(prefix=prefix)})
        self.start(python=ODD_VERSION, packages=[("cv2", "4.8"), ("numpy", "")])
        self.write("requirements.txt", "edited by hand\n")
        venv = str(self.root / ".venv")
        pip_line = f"pip [install] [-r] [{self.root / 'requirements.txt'}]"

        r = self.run_kemb(path, "install")
        self.assertEqual((r.returncode, r.stdout, r.stderr), (0, INSTALLED, b""))
        self.assertEqual(self.take_calls(), [
            f"pyenv [install] [-s] [{ODD_VERSION}]",
            f"pyenv [prefix] [{ODD_VERSION}]",
            f"python [-m] [venv] [{venv}]",
            pip_line,
        ])
        self.assertEqual(self.read("requirements.txt"), b"opencv-python==4.8\nnumpy\n")

        # The second install reuses .venv, but still asks pyenv and rewrites requirements.txt.
        self.write("requirements.txt", "edited again\n")
        r = self.run_kemb(path, "install")
        self.assertEqual((r.returncode, r.stdout, r.stderr), (0, INSTALLED, b""))
        self.assertEqual(self.take_calls(), [
            f"pyenv [install] [-s] [{ODD_VERSION}]",
            f"pyenv [prefix] [{ODD_VERSION}]",
            pip_line,
        ])
        self.assertEqual(self.read("requirements.txt"), b"opencv-python==4.8\nnumpy\n")

    def test_python3_makes_the_venv_when_no_version_or_no_pyenv_prefix(self):
        venv = str(self.root / ".venv")
        for python, pyenv_calls in [("", []), ("3.12.1", ["pyenv [install] [-s] [3.12.1]",
                                                           "pyenv [prefix] [3.12.1]"])]:
            with self.subTest(python=python):
                shutil.rmtree(self.root / ".venv", ignore_errors=True)
                path = self.path_without(scripts={"pyenv": self.pyenv(prefix=None),
                                                  "python3": self.interpreter("python3")})
                self.start(python=python)
                r = self.run_kemb(path, "install")
                self.assertEqual((r.returncode, r.stdout, r.stderr), (0, INSTALLED, b""))
                self.assertEqual(self.take_calls(), pyenv_calls + [
                    f"python3 [-m] [venv] [{venv}]",
                    f"pip [install] [-r] [{self.root / 'requirements.txt'}]",
                ])
                self.assertEqual(self.read("requirements.txt"), b"")

    def test_without_pyenv_the_notice_comes_first_and_only_while_venv_is_missing(self):
        path = self.path_without("pyenv", scripts={"python3": self.interpreter("python3")})
        self.start(python="3.12.1")

        self.pip_status.write_text("1")
        r = self.run_kemb(path, "install")
        self.assertEqual((r.returncode, r.stdout, r.stderr), (1, notice("3.12.1"), PIP_FAILED))

        self.pip_status.write_text("0")
        r = self.run_kemb(path, "install")
        self.assertEqual((r.returncode, r.stdout, r.stderr), (0, INSTALLED, b""))

    def test_pyenv_install_failure_stops_before_anything_is_written(self):
        path = self.path_without(scripts={"pyenv": self.pyenv(install_status=1),
                                          "python3": self.interpreter("python3")})
        self.start(python=ODD_VERSION, packages=[("numpy", "")])
        self.write("requirements.txt", "kept\n")
        r = self.run_kemb(path, "install")
        self.assertEqual((r.returncode, r.stdout, r.stderr),
                         (1, b"", f"pyenv could not install Python {ODD_VERSION}.\n".encode()))
        self.assertEqual(self.calls(), [f"pyenv [install] [-s] [{ODD_VERSION}]"])
        self.assertEqual(self.read("requirements.txt"), b"kept\n")
        self.assertFalse((self.root / ".venv").exists())

    def test_venv_creation_failures_leave_no_venv_behind(self):
        prefix = self.tmp / "py prefix"
        cases = [
            # no python3 at all
            ("", self.path_without("python3", "pyenv"), "python3"),
            # an interpreter that leaves a half-made .venv and fails
            ("", self.path_without("pyenv", scripts={"python3": self.interpreter("python3", 1)}), "python3"),
            # pyenv's interpreter, named unquoted in the message
            ("3.12.1", self.path_without("python3", scripts={"pyenv": self.pyenv(prefix=prefix)}),
             str(prefix / "bin" / "python")),
        ]
        (prefix / "bin" / "python").write_text(self.interpreter("python", 1))
        for python, path, interpreter in cases:
            with self.subTest(interpreter=interpreter, python=python):
                self.start(python=python)
                self.write("requirements.txt", "kept\n")
                r = self.run_kemb(path, "install")
                # The shell's own complaint, if any, comes first.
                self.assertEqual((r.returncode, r.stdout), (1, b""))
                self.assertTrue(r.stderr.endswith(f"\nCould not create .venv with {interpreter}.\n".encode())
                                or r.stderr == f"Could not create .venv with {interpreter}.\n".encode(), r.stderr)
                self.assertFalse((self.root / ".venv").exists())
                self.assertEqual(self.read("requirements.txt"), b"kept\n")
                self.assertNotIn("pip", " ".join(self.take_calls()))

    def test_real_venv_is_created_once_and_filled_offline(self):
        wheels = self.tmp / "wheels"
        wheels.mkdir()
        build_wheel(wheels, "kembdemo", "1.0", {"kembdemo.py": "NAME = 'demo'\n"})
        build_wheel(wheels, "kembextra", "2.0", {"kembextra.py": "NAME = 'extra'\n"})
        env = offline_pip_env(self.env, wheels)
        # A pyenv that would log any call: none may happen without a version.
        env["PATH"] = self.path_without(scripts={"pyenv": self.pyenv()})
        self.start(packages=[("kembdemo", "1.0")])

        r = self.kemb("install", env=env)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertTrue(r.stdout.endswith(INSTALLED), r.stdout)
        self.assertEqual(self.read("requirements.txt"), b"kembdemo==1.0\n")
        python = self.root / ".venv" / "bin" / "python"
        marker = self.root / ".venv" / "made-once"
        marker.write_text("")

        self.start(packages=[("kembdemo", "1.0"), ("kembextra", "")])
        r = self.kemb("install", env=env)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertTrue(r.stdout.endswith(INSTALLED), r.stdout)
        self.assertTrue(marker.exists())
        check = subprocess.run([str(python), "-c", "import kembdemo, kembextra; print(kembdemo.NAME, kembextra.NAME)"],
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.assertEqual(check.stdout, b"demo extra\n", check.stderr)
        self.assertEqual(self.calls(), [])

    @unittest.skipUnless(installed_pyenv_version(), "needs pyenv with an installed Python 3 version")
    def test_real_pyenv_version_is_recorded_then_used_for_the_venv(self):
        version = installed_pyenv_version()
        # The tests' HOME is a fresh directory: keep pyenv looking at its real root.
        env = dict(self.env, PYENV_ROOT=subprocess.run(["pyenv", "root"], stdout=subprocess.PIPE,
                                                        text=True).stdout.strip())
        self.start()
        r = self.kemb("python", version, env=env)
        self.assertEqual((r.returncode, r.stderr), (0, b""))
        self.assertTrue(r.stdout.endswith(f"Project Python version set to {version}.\n".encode()), r.stdout)
        self.assertEqual(self.read("kemb.json"), manifest_json(python=version).encode())
        self.assertEqual(self.read(".python-version"), f"{version}\n".encode())
        self.assertFalse((self.root / ".venv").exists())

        r = self.kemb("install", env=offline_pip_env(env, tempfile.mkdtemp(dir=self.tmp)))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertTrue(r.stdout.endswith(INSTALLED), r.stdout)
        self.assertNotIn(b"pyenv is not installed", r.stdout)
        made_with = subprocess.run([str(self.root / ".venv" / "bin" / "python"), "-c",
                                    "import platform; print(platform.python_version())"],
                                   stdout=subprocess.PIPE, text=True).stdout.strip()
        self.assertEqual(made_with, version)


class PythonWordTest(FakeToolsCase):
    def test_python_installs_through_pyenv_or_records_nothing(self):
        no_pyenv = (f"pyenv is not installed. Install pyenv, then run kemb python {ODD_VERSION}, "
                    f"or use 'kemb use {ODD_VERSION}' to only record the version.\n").encode()
        cases = [
            (self.path_without("pyenv"), 1, no_pyenv, []),
            (self.path_without(scripts={"pyenv": self.pyenv(install_status=1)}), 1,
             f"pyenv could not install Python {ODD_VERSION}.\n".encode(),
             [f"pyenv [install] [-s] [{ODD_VERSION}]"]),
        ]
        for path, code, err, calls in cases:
            with self.subTest(err=err):
                self.start(python="3.11")
                self.write(".python-version", "3.11\n")
                r = self.run_kemb(path, "python", ODD_VERSION)
                self.assertEqual((r.returncode, r.stdout, r.stderr), (code, b"", err))
                self.assertEqual(self.take_calls(), calls)
                self.assertEqual(self.read("kemb.json"), manifest_json(python="3.11").encode())
                self.assertEqual(self.read(".python-version"), b"3.11\n")

        # Success records the version and neither asks for a prefix nor makes .venv.
        path = self.path_without(scripts={"pyenv": self.pyenv(prefix=self.tmp / "prefix")})
        r = self.run_kemb(path, "python", ODD_VERSION)
        self.assertEqual((r.returncode, r.stdout, r.stderr),
                         (0, f"Project Python version set to {ODD_VERSION}.\n".encode(), b""))
        self.assertEqual(self.calls(), [f"pyenv [install] [-s] [{ODD_VERSION}]"])
        self.assertEqual(self.read(".python-version"), f"{ODD_VERSION}\n".encode())
        self.assertFalse((self.root / ".venv").exists())


if __name__ == "__main__":
    unittest.main()
