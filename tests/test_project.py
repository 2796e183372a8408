"""add, remove, use, python (its frame), list: messages, exit codes and file effects."""
import json
import os
import unittest

from kemb_e2e import KembTestCase, manifest_json as manifest_text

NO_MANIFEST = b"No kemb.json found. Run 'kemb init' first.\n"


class ProjectCommandsTest(KembTestCase):
    def start(self, **kw):
        self.write("kemb.json", manifest_text(**kw))

    def expect(self, args, code, out=b"", err=b""):
        r = self.kemb(*args)
        self.assertEqual((r.returncode, r.stdout, r.stderr), (code, out, err), args)
        return r

    def test_every_command_but_init_needs_the_manifest_before_its_operands(self):
        for args in [("add",), ("add", "x"), ("remove",), ("use",), ("python", "3.12"), ("list",),
                     ("install",), ("run",), ("track",)]:
            with self.subTest(args=args):
                self.expect(args, 1, err=NO_MANIFEST)
        self.assertEqual(os.listdir(self.root), [])

    def test_usage_messages(self):
        self.start()
        before = self.read("kemb.json")
        self.expect(("add",), 2, err=b"Usage: kemb add <package> [version]\n")
        self.expect(("add", ""), 2, err=b"Usage: kemb add <package> [version]\n")
        self.expect(("remove",), 2, err=b"Usage: kemb remove <package>\n")
        for word in ("use", "python"):
            self.expect((word,), 2, err=b"Usage: kemb python <version> OR kemb use <version>\n")
        self.assertEqual(self.read("kemb.json"), before)
        self.assertFalse((self.root / "requirements.txt").exists())

    def test_add_records_updates_and_exports(self):
        self.start()
        self.expect(("add", "requests", "2.31.0"), 0, out=b"Added requests==2.31.0.\n")
        self.assertEqual(self.read("kemb.json"), manifest_text(packages=[("requests", "2.31.0")]).encode())
        self.assertEqual(self.read("requirements.txt"), b"requests==2.31.0\n")
        self.expect(("add", "cv2"), 0, out=b"Added opencv-python.\n")
        self.expect(("add", "requests"), 0, out=b"Added requests.\n")   # unpins in place
        self.expect(("add", "Requests", "1"), 0, out=b"Added Requests==1.\n")
        self.expect(("add", "--help"), 0, out=b"Added --help.\n")
        self.assertEqual(self.read("kemb.json"), manifest_text(
            packages=[("requests", ""), ("cv2", ""), ("Requests", "1"), ("--help", "")]).encode())
        self.assertEqual(self.read("requirements.txt"), b"requests\nopencv-python\nRequests==1\n--help\n")

    def test_remove_every_entry_of_that_name_and_not_aliases(self):
        self.start(packages=[("requests", "1"), ("cv2", ""), ("requests", "2")])
        self.expect(("remove", "opencv-python"), 0, out=b"Package was not configured: opencv-python\n")
        self.assertEqual(self.read("requirements.txt"), b"requests==1\nopencv-python\nrequests==2\n")
        self.expect(("remove", "requests"), 0, out=b"Removed requests.\n")
        self.assertEqual(self.read("kemb.json"), manifest_text(packages=[("cv2", "")]).encode())
        self.expect(("remove", "cv2"), 0, out=b"Removed cv2.\n")
        self.assertEqual(self.read("requirements.txt"), b"")
        self.assertEqual(self.read("kemb.json"), manifest_text().encode())

    def test_use_records_the_version_only(self):
        self.start(packages=[("numpy", "")])
        self.write("requirements.txt", "hand edited\n")
        self.expect(("use", "3.11"), 0, out=b"Project Python version set to 3.11.\n")
        self.assertEqual(self.read(".python-version"), b"3.11\n")
        self.assertEqual(self.read("kemb.json"), manifest_text(python="3.11", packages=[("numpy", "")]).encode())
        self.assertEqual(self.read("requirements.txt"), b"hand edited\n")
        self.expect(("use", " 3.12 "), 0, out=b"Project Python version set to  3.12 .\n")
        self.assertEqual(self.read(".python-version"), b" 3.12 \n")

    def test_list(self):
        self.start()
        self.expect(("list",), 0, out=b"Project: proj\nPython: (not set)\nPackages:\n  (none)\n\n")
        self.start(name="demo", python="3.12.1", packages=[("cv2", "4.8.0.76"), ("numpy", "")])
        self.expect(("list", "extra"), 0,
                    out=b"Project: demo\nPython: 3.12.1\nPackages:\n  - opencv-python==4.8.0.76\n  - numpy\n\n")

    def test_values_with_json_special_bytes_survive_every_save(self):
        self.start()
        tricky = ['q"uote', "back\\slash", "tab\tx", "line\nfeed", "cr\rx", "ctl\x01x"]
        for name in tricky:
            self.expect(("add", name, name), 0, out=b"Added " + (name + "==" + name).encode() + b".\n")
        self.expect(("use", 'v"1\\'), 0, out=b'Project Python version set to v"1\\.\n')
        self.expect(("add", "plain"), 0, out=b"Added plain.\n")   # one more save of everything
        data = json.loads(self.read("kemb.json"))
        self.assertEqual([p["name"] for p in data["packages"]], tricky + ["plain"])
        self.assertEqual(data["python"], 'v"1\\')
        listing = self.kemb("list").stdout
        self.assertIn(b'Python: v"1\\\n', listing)
        for name in tricky:
            self.assertIn(b"  - " + (name + "==" + name).encode() + b"\n", listing)

    def test_unwritable_requirements_fail_after_the_manifest_is_saved(self):
        self.start()
        os.symlink("/dev/full", self.root / "requirements.txt")
        path = str(self.root / "requirements.txt").encode()
        self.expect(("add", "requests"), 1, err=b"Could not write " + path + b"\n")
        self.assertIn(b'"requests"', self.read("kemb.json"))

    def test_unreadable_manifest(self):
        (self.root / "kemb.json").mkdir()
        path = str(self.root / "kemb.json").encode()
        self.expect(("list",), 1, err=b"Could not read " + path + b"\n")


if __name__ == "__main__":
    unittest.main()
