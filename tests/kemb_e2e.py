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
