"""kemb track's form actions against real git repositories."""
import unittest

from test_track import TrackCase


class GitActionTest(TrackCase):
    def setUp(self):
        super().setUp()
        self.make_project({".gitignore": "flow.toml\n"})
        self.make_repo()
        self.commit_all("first")
        self.git("branch", "feature/x")
        self.start()

    def head(self):
        return self.git("rev-parse", "--abbrev-ref", "HEAD").stdout.decode().strip()

    def test_checkout_decodes_the_branch_and_returns_gits_text(self):
        message = self.redirect_message(self.request("POST", "/git/checkout", b"branch=feature%2Fx"))
        self.assertEqual(message, b"Switched to branch 'feature/x'\n")
        self.assertEqual(self.head(), "feature/x")

    def test_checkout_never_restores_a_file_of_that_name(self):
        self.write("app.py", "edited = True\n")
        message = self.redirect_message(self.request("POST", "/git/checkout", b"branch=app.py"))
        self.assertIn(b"invalid reference: app.py", message)
        self.assertEqual(self.read("app.py"), b"edited = True\n")
        self.assertEqual(self.head(), "main")

    def test_unusable_branch_values_run_nothing(self):
        for target in ["/git/checkout", "/git/branch", "/git/merge"]:
            for body in [b"", b"branch=", b"branch=-b", b"branch=--orphan", b"name=x"]:
                with self.subTest(target=target, body=body):
                    self.assertEqual(self.redirect_message(self.request("POST", target, body)),
                                     b"Action was not understood.")
        self.assertEqual(self.git("branch", "--format=%(refname:short)").stdout, b"feature/x\nmain\n")

    def test_create_branch(self):
        message = self.redirect_message(self.request("POST", "/git/branch", b"branch=topic"))
        self.assertEqual(message, b"Switched to a new branch 'topic'\n")
        self.assertEqual(self.head(), "topic")
        message = self.redirect_message(self.request("POST", "/git/branch", b"branch=my+branch"))
        self.assertIn(b"'my branch' is not a valid branch name", message)

    def test_conflicting_merge_then_abort(self):
        self.git("checkout", "-q", "feature/x")
        self.write("app.py", "value = 'feature'\n")
        self.commit_all("feature side")
        self.git("checkout", "-q", "main")
        self.write("app.py", "value = 'main'\n")
        self.commit_all("main side")

        message = self.redirect_message(self.request("POST", "/git/merge", b"branch=feature%2Fx"))
        self.assertIn(b"CONFLICT (content): Merge conflict in app.py", message)
        self.assertIn(b"<<<<<<<", self.read("app.py"))
        status, _, page = self.get("/")
        self.assertEqual(status, 200)
        self.assertIn(b"Current branch <code>main</code>", page)

        # A successful abort prints nothing, so the post is answered with the page itself.
        status, _, page = self.parse(self.request("POST", "/git/abort", b""))
        self.assertEqual(status, 200)
        self.assertTrue(page.startswith(b"<!doctype html>"))
        self.assertEqual(self.read("app.py"), b"value = 'main'\n")
        self.assertEqual(self.git("status", "--porcelain").stdout, b"")

        message = self.redirect_message(self.request("POST", "/git/abort", b""))
        self.assertIn(b"There is no merge to abort", message)

    def test_merge_takes_the_value_as_a_revision_only(self):
        message = self.redirect_message(self.request("POST", "/git/merge", b"branch=app.py"))
        self.assertIn(b"app.py - not something we can merge", message)
        self.git("checkout", "-q", "feature/x")
        self.write("extra.py", "x = 1\n")
        self.commit_all("extra")
        self.git("checkout", "-q", "main")
        message = self.redirect_message(self.request("POST", "/git/merge", b"branch=feature%2Fx"))
        self.assertIn(b"Fast-forward", message)
        self.assertEqual(self.read("extra.py"), b"x = 1\n")

    def test_commit_stages_everything(self):
        self.write("new.py", "y = 2\n")
        message = self.redirect_message(self.request("POST", "/git/commit", b"message=add+new+file"))
        self.assertEqual(message, b"Commit request sent.")
        self.assertEqual(self.git("log", "-1", "--format=%s").stdout, b"add new file\n")
        self.assertEqual(self.git("status", "--porcelain").stdout, b"")
        # Nothing to commit, or a blank message git refuses: the answer is the same.
        for body in [b"message=again", b"message=+++"]:
            self.assertEqual(self.redirect_message(self.request("POST", "/git/commit", body)),
                             b"Commit request sent.")
        self.assertEqual(self.git("rev-list", "--count", "HEAD").stdout, b"2\n")

    def test_commit_without_message_runs_nothing(self):
        self.write("new.py", "y = 2\n")
        for body in [b"message=", b""]:
            self.assertEqual(self.redirect_message(self.request("POST", "/git/commit", body)),
                             b"Commit was not created because the message was empty.")
        self.assertEqual(self.git("status", "--porcelain").stdout, b"?? new.py\n")

    def test_cross_site_posts_are_refused_and_run_nothing(self):
        here = f"http://127.0.0.1:{self.port}"
        for headers in [{"Origin": "http://evil.example"}, {"Origin": "null"},
                        {"Referer": "http://evil.example/page"}, {"Origin": f"http://localhost:{self.port}"}]:
            with self.subTest(headers=headers):
                status, _, body = self.parse(self.request("POST", "/git/branch", b"branch=evil", headers=headers))
                self.assertEqual(status, 403)
                self.assertIn(b"Refused form post from another site", body)
        status, _, _ = self.parse(self.request("POST", "/git/branch", b"branch=evil",
                                               headers={"Host": "attacker.example"}, host=False))
        self.assertEqual(status, 403)
        self.assertEqual(self.head(), "main")
        for headers in [{"Origin": here}, {"Referer": here + "/"}]:
            message = self.redirect_message(self.request("POST", "/git/checkout", b"branch=feature%2Fx", headers=headers))
            self.assertIn(b"feature/x", message)
        self.assertEqual(self.head(), "feature/x")


class SaveActionTest(TrackCase):
    def setUp(self):
        super().setUp()
        self.make_project()
        self.make_repo()
        self.write("lf.py", "<<<<<<< HEAD\na\n=======\nb\n>>>>>>> other\n")
        self.write("crlf.txt", "old\r\n")
        self.commit_all("first")

    def save(self, path, content):
        body = b"path=" + path + b"&content=" + content
        return self.redirect_message(self.request("POST", "/file/save", body))

    def test_save_keeps_line_endings_and_stages_the_file(self):
        self.start()
        self.assertEqual(self.save(b"lf.py", b"a%0D%0Ab+%26+c%0D%0A"), b"Saved resolved file.")
        self.assertEqual(self.read("lf.py"), b"a\nb & c\n")
        self.assertEqual(self.save(b"crlf.txt", b"new%0D%0A"), b"Saved resolved file.")
        self.assertEqual(self.read("crlf.txt"), b"new\r\n")
        self.assertEqual(self.save(b".%2Fsub.py", b"x"), b"Saved resolved file.")
        self.assertEqual(self.read("sub.py"), b"x")
        self.assertEqual(self.git("diff", "--cached", "--name-only").stdout, b"crlf.txt\nlf.py\nsub.py\n")

    def test_unsafe_paths_are_refused(self):
        self.start()
        for path in [b"..%2Fescape.py", b"%2Ftmp%2Fescape.py", b"sub%2F..%2F..%2Fescape.py"]:
            with self.subTest(path=path):
                self.assertEqual(self.save(path, b"x"), b"Refused unsafe file path.")
        self.assertFalse((self.tmp / "escape.py").exists())

    def test_save_without_git_installed(self):
        self.start(env=self.env_with_path(self.path_without("git")))
        self.assertEqual(self.save(b"lf.py", b"done%0A"), b"Saved resolved file.")
        self.assertEqual(self.read("lf.py"), b"done\n")
        self.assertEqual(self.git("diff", "--cached", "--name-only").stdout, b"")


if __name__ == "__main__":
    unittest.main()
