"""kemb init: the files it writes, its message, and what it leaves alone."""
import json
import subprocess
import tomllib
import unittest

from kemb_e2e import KembTestCase

TEMPLATE_HEAD = b'def main():\n    print("Hello from '
TEMPLATE_TAIL = b'")\n\n\nif __name__ == "__main__":\n    main()\n'


def created(name):
    return b"Created kemb project '" + name + b"' with main.py and flow.toml.\n"


class InitTest(KembTestCase):
    def system_python(self):
        return subprocess.run(["python3", "-c", "import platform; print(platform.python_version())"],
                              env=self.env, check=True, stdout=subprocess.PIPE).stdout.strip()

    def flow(self):
        with open(self.root / "flow.toml", "rb") as f:
            return tomllib.load(f)

    def test_fresh_project_named_after_its_directory(self):
        r = self.kemb("init")
        self.assertEqual((r.returncode, r.stdout, r.stderr), (0, created(b"proj"), b""))
        version = self.system_python()
        manifest = json.loads(self.read("kemb.json"))
        self.assertEqual(manifest, {"name": "proj", "python": version.decode(), "packages": []})
        self.assertEqual(self.read("requirements.txt"), b"")
        self.assertEqual(self.read(".python-version"), version + b"\n")
        self.assertEqual(self.read("main.py"), TEMPLATE_HEAD + b"proj" + TEMPLATE_TAIL)

        flow = self.flow()
        self.assertEqual((flow["schema_version"], flow["project"], flow["python"]), (1, "proj", version.decode()))
        self.assertTrue(flow["source_version"].isdigit())
        self.assertEqual([f["path"] for f in flow["files"]], ["main.py"])
        self.assertEqual([c["name"] for c in flow["files"][0]["components"]], ["main"])
        self.assertNotIn("packages", flow)

    def test_the_name_reaches_main_py_and_prints_exactly(self):
        # Names without the five escaped bytes give the template byte for byte.
        for name, verbatim in [("My App", True), ("it's $HOME `x`", True), ("café ☕", True),
                               ('say "hi"', False), ("back\\slash\\", False), ("tab\there", False),
                               ("two\nlines\r", False)]:
            with self.subTest(name=name):
                (self.root / "main.py").unlink(missing_ok=True)
                r = self.kemb("init", name, "ignored", "operands")
                self.assertEqual((r.returncode, r.stderr), (0, b""))
                self.assertEqual(r.stdout, created(name.encode()))
                self.assertEqual(json.loads(self.read("kemb.json"))["name"], name)
                script = self.read("main.py")
                if verbatim:
                    self.assertEqual(script, TEMPLATE_HEAD + name.encode() + TEMPLATE_TAIL)
                self.assertEqual(script.count(b"\n"), 6)
                run = subprocess.run(["python3", "main.py"], cwd=self.root, env=self.env,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                self.assertEqual((run.returncode, run.stderr), (0, b""))
                self.assertEqual(run.stdout, b"Hello from " + name.encode() + b"\n")
                self.assertEqual(self.flow()["project"], name)

    def test_init_again_starts_the_manifest_over_and_keeps_main_py(self):
        self.write("kemb.json", '{\n  "name": "old",\n  "python": "3.8",\n  "packages": [\n'
                                '    { "name": "requests", "version": "2.0" }\n  ]\n}\n')
        self.write("requirements.txt", "requests==2.0\n")
        own = b"print('mine')\r\n\x00"
        self.write("main.py", own)
        r = self.kemb("init", "fresh")
        self.assertEqual((r.returncode, r.stdout), (0, created(b"fresh")))
        manifest = json.loads(self.read("kemb.json"))
        self.assertEqual((manifest["name"], manifest["packages"]), ("fresh", []))
        self.assertEqual(self.read("requirements.txt"), b"")
        self.assertEqual(self.read("main.py"), own)

    def test_a_dangling_main_py_link_is_not_written_through(self):
        outside = self.tmp / "elsewhere.py"
        (self.root / "main.py").symlink_to(outside)
        r = self.kemb("init")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertTrue((self.root / "main.py").is_symlink())
        self.assertFalse(outside.exists())

    def test_without_python3_the_version_is_empty(self):
        env = self.env_with_path(self.path_without("python3"))
        r = self.kemb("init", env=env)
        self.assertEqual((r.returncode, r.stdout, r.stderr), (0, created(b"proj"), b""))
        self.assertEqual(json.loads(self.read("kemb.json"))["python"], "")
        self.assertEqual(self.read(".python-version"), b"\n")
        self.assertEqual(self.flow()["python"], "")

    def test_a_failing_python3_is_not_an_error(self):
        env = self.env_with_path(self.path_without(scripts={"python3": "#!/bin/sh\nexit 3\n"}))
        r = self.kemb("init", env=env)
        self.assertEqual(r.returncode, 0)
        self.assertEqual(self.read(".python-version"), b"\n")

    def test_write_failures_stop_with_the_path_and_keep_earlier_steps(self):
        (self.root / ".python-version").mkdir()
        r = self.kemb("init")
        self.assertEqual((r.returncode, r.stdout), (1, b""))
        self.assertEqual(r.stderr, b"Could not write " + bytes(self.root / ".python-version") + b"\n")
        self.assertTrue((self.root / "kemb.json").is_file())
        self.assertFalse((self.root / "main.py").exists())

        (self.root / ".python-version").rmdir()
        (self.root / "flow.toml").mkdir()
        r = self.kemb("init")
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stderr, b"Could not read " + bytes(self.root / "flow.toml") + b"\n")
        self.assertTrue((self.root / "main.py").is_file())

    def test_conflicted_project_gets_no_flow_toml(self):
        self.write("app.py", "import os\n<<<<<<< HEAD\na = 1\n=======\na = 2\n>>>>>>> side\n")
        r = self.kemb("init")
        self.assertEqual((r.returncode, r.stdout), (0, created(b"proj")))
        self.assertTrue((self.root / "main.py").is_file())
        self.assertFalse((self.root / "flow.toml").exists())


if __name__ == "__main__":
    unittest.main()
