"""Shared harness for kemb's end-to-end tests: runs the real binary in a temporary project."""
import os
import pathlib
import shutil
import socket
import subprocess
import tempfile
import unittest

HERE = pathlib.Path(__file__).resolve().parent
KEMB = os.path.abspath(os.environ.get("KEMB_BIN") or str(HERE.parent / "build" / "kemb"))

GIT_ENV = {
    "GIT_AUTHOR_NAME": "kemb test",
    "GIT_AUTHOR_EMAIL": "test@example.invalid",
    "GIT_COMMITTER_NAME": "kemb test",
    "GIT_COMMITTER_EMAIL": "test@example.invalid",
    "GIT_CONFIG_NOSYSTEM": "1",
}


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class KembTestCase(unittest.TestCase):
    """Each test gets an empty project directory `self.root` (its name: `proj`)."""

    maxDiff = None

    def setUp(self):
        self._tmp = tempfile.TemporaryDirectory(prefix="kemb-e2e-")
        self.addCleanup(self._tmp.cleanup)
        self.tmp = pathlib.Path(self._tmp.name)
        self.root = self.tmp / "proj"
        self.root.mkdir()
        self.home = self.tmp / "home"
        self.home.mkdir()
        self.env = dict(os.environ)
        self.env.update(GIT_ENV)
        self.env["HOME"] = str(self.home)

    # --- running -------------------------------------------------------
    def kemb(self, *args, cwd=None, env=None, timeout=300, stdin=subprocess.DEVNULL):
        """Runs kemb; returns CompletedProcess with bytes stdout/stderr."""
        return subprocess.run([KEMB, *args], cwd=cwd or self.root, env=env or self.env,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              stdin=stdin, timeout=timeout)

    def git(self, *args, cwd=None, check=True):
        return subprocess.run(["git", *args], cwd=cwd or self.root, env=self.env, check=check,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE)

    def make_repo(self, cwd=None, branch="main"):
        self.git("init", "-q", "-b", branch, cwd=cwd)

    def commit_all(self, message="commit", cwd=None):
        self.git("add", "-A", cwd=cwd)
        self.git("commit", "-q", "-m", message, cwd=cwd)

    # --- files ---------------------------------------------------------
    def write(self, rel, data, root=None):
        path = (root or self.root) / rel
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data.encode() if isinstance(data, str) else data)
        return path

    def read(self, rel, root=None):
        return ((root or self.root) / rel).read_bytes()

    # --- search path ---------------------------------------------------
    def path_without(self, *excluded, scripts=None):
        """A PATH value that offers every program of the current PATH except `excluded`,
        plus the given fake `scripts` ({name: shell script text})."""
        bindir = pathlib.Path(tempfile.mkdtemp(prefix="bin-", dir=self.tmp))
        seen = set(excluded)
        for name, text in (scripts or {}).items():
            p = bindir / name
            p.write_text(text)
            p.chmod(0o755)
            seen.add(name)
        for d in os.environ.get("PATH", "").split(os.pathsep):
            if not d or not os.path.isdir(d):
                continue
            for entry in os.scandir(d):
                if entry.name in seen:
                    continue
                if entry.is_file() and os.access(entry.path, os.X_OK):
                    seen.add(entry.name)
                    os.symlink(entry.path, bindir / entry.name)
        return str(bindir)

    def env_with_path(self, path):
        env = dict(self.env)
        env["PATH"] = path
        return env


# --- Python packaging fixtures ---------------------------------------------
def manifest_json(name="proj", python="", packages=()):
    """kemb.json in kemb's own layout; `packages` is a sequence of (name, version)."""
    lines = ["{", f'  "name": "{name}",', f'  "python": "{python}",', '  "packages": [']
    for i, (n, v) in enumerate(packages):
        comma = "," if i + 1 < len(packages) else ""
        lines.append(f'    {{ "name": "{n}", "version": "{v}" }}{comma}')
    lines += ["  ]", "}"]
    return "\n".join(lines) + "\n"


def build_wheel(directory, name, version, files):
    """Writes a minimal pure-Python wheel `name-version-py3-none-any.whl` into `directory`
    holding `files` ({path inside the wheel: text}) and its dist-info, so pip can install it
    offline with PIP_NO_INDEX=1 and PIP_FIND_LINKS=directory."""
    import base64
    import hashlib
    import zipfile

    dist_info = f"{name}-{version}.dist-info"
    entries = dict(files)
    entries[f"{dist_info}/METADATA"] = f"Metadata-Version: 2.1\nName: {name}\nVersion: {version}\n"
    entries[f"{dist_info}/WHEEL"] = ("Wheel-Version: 1.0\nGenerator: kemb-tests\n"
                                     "Root-Is-Purelib: true\nTag: py3-none-any\n")
    record = []
    for path, text in entries.items():
        data = text.encode()
        digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
        record.append(f"{path},sha256={digest},{len(data)}")
    record.append(f"{dist_info}/RECORD,,")
    entries[f"{dist_info}/RECORD"] = "\n".join(record) + "\n"
    wheel = pathlib.Path(directory) / f"{name}-{version}-py3-none-any.whl"
    with zipfile.ZipFile(wheel, "w") as z:
        for path, text in entries.items():
            z.writestr(path, text)
    return wheel


def offline_pip_env(env, wheel_dir):
    """A copy of `env` in which pip installs only from `wheel_dir` and never reaches a network."""
    env = dict(env)
    env.update({"PIP_NO_INDEX": "1", "PIP_FIND_LINKS": str(wheel_dir),
                "PIP_DISABLE_PIP_VERSION_CHECK": "1", "PIP_NO_INPUT": "1"})
    return env


def logging_script(name, log, body=""):
    """A shell script that appends `name [arg1] [arg2] ...` to `log`, then runs `body`."""
    return (f"#!/bin/sh\n"
            f"{{ printf '%s' {shell_word(name)}; for a in \"$@\"; do printf ' [%s]' \"$a\"; done; echo; }}"
            f" >> {shell_word(str(log))}\n{body}")


def shell_word(text):
    return "'" + text.replace("'", "'\\''") + "'"


class FakeToolsCase(KembTestCase):
    """Fake pyenv, interpreters and pip that log their arguments to `self.log`, one call a line."""

    def setUp(self):
        super().setUp()
        self.log = self.tmp / "calls.log"
        self.pip_status = self.tmp / "pip_status"  # the fake pip exits with this file's number
        self.pip = self.tmp / "fake-pip"
        self.pip.write_text(logging_script(
            "pip", self.log, f'exit "$(cat {shell_word(str(self.pip_status))} 2>/dev/null || echo 0)"\n'))
        self.pip.chmod(0o755)

    def interpreter(self, name, venv_status=0):
        """A fake interpreter whose `-m venv DIR` makes DIR/bin/pip (the fake pip)."""
        return logging_script(name, self.log, (
            'if [ "$1" = -m ] && [ "$2" = venv ]; then\n'
            f'  mkdir -p "$3/bin" && cp {shell_word(str(self.pip))} "$3/bin/pip"\n'
            f"  exit {venv_status}\n"
            "fi\n"))

    def pyenv(self, install_status=0, prefix=None):
        """A fake pyenv; `prefix` is a directory that gets a fake bin/python, or None for no prefix."""
        answer = ""
        if prefix is not None:
            (prefix / "bin").mkdir(parents=True, exist_ok=True)
            python = prefix / "bin" / "python"
            python.write_text(self.interpreter("python"))
            python.chmod(0o755)
            answer = f"echo {shell_word(str(prefix))}"
        return logging_script("pyenv", self.log, (
            'case "$1" in\n'
            f"  install) exit {install_status};;\n"
            f"  prefix) {answer or ':'};;\n"
            "esac\n"))

    def calls(self):
        return self.log.read_text().splitlines() if self.log.exists() else []

    def take_calls(self):
        calls = self.calls()
        self.log.unlink(missing_ok=True)
        return calls

    def run_kemb(self, path, *args):
        return self.kemb(*args, env=self.env_with_path(path))

    def start(self, **manifest):
        self.write("kemb.json", manifest_json(**manifest))
