"""kemb track: start-up, options, routing, HTTP framing, and staying up through bad requests."""
import shutil
import socket
import subprocess
import time
import unittest

from kemb_e2e import KEMB, KembTestCase, free_port

MANIFEST = '{\n  "name": "demo",\n  "python": "3.11",\n  "packages": [\n    {"name": "requests", "version": "2.31"}\n  ]\n}\n'


class TrackCase(KembTestCase):
    """Runs `kemb track` on a free loopback port and speaks raw HTTP to it."""

    def make_project(self, files=None):
        self.write("kemb.json", MANIFEST)
        self.write("app.py", "import os\n\n\ndef load():\n    return os.getcwd()\n\n\ndef main():\n    load()\n")
        for rel, text in (files or {}).items():
            self.write(rel, text)

    def start(self, *args, env=None):
        self.port = free_port()
        # The server's terminal output (git's notes for commits and saves) goes to a file, so
        # that no pipe can fill up and stall it.
        errors = self.tmp / f"server-{self.port}.err"
        with open(errors, "wb") as stderr:
            proc = subprocess.Popen([KEMB, "track", "--port", str(self.port), *args], cwd=self.root,
                                    env=env or self.env, stdout=subprocess.PIPE, stderr=stderr,
                                    stdin=subprocess.DEVNULL)
        self.server = proc

        def stop():
            if proc.poll() is None:
                proc.kill()
            proc.wait()
            proc.stdout.close()
        self.addCleanup(stop)
        self.banner = proc.stdout.readline() + proc.stdout.readline()
        if proc.poll() is not None:
            self.fail(errors.read_text())
        return proc

    def exchange(self, data, timeout=60):
        """Sends raw bytes on a new connection and returns everything the server answers."""
        with socket.create_connection(("127.0.0.1", self.port), timeout=timeout) as s:
            s.sendall(data)
            chunks = []
            while True:
                chunk = s.recv(65536)
                if not chunk:
                    return b"".join(chunks)
                chunks.append(chunk)

    def request(self, method, target, body=b"", headers=None, host=True):
        head = f"{method} {target} HTTP/1.1\r\n"
        if host:
            head += f"Host: 127.0.0.1:{self.port}\r\n"
        for name, value in (headers or {}).items():
            head += f"{name}: {value}\r\n"
        if body or method == "POST":
            head += f"Content-Length: {len(body)}\r\n"
        return self.exchange(head.encode() + b"\r\n" + body)

    def parse(self, response):
        head, _, body = response.partition(b"\r\n\r\n")
        lines = head.split(b"\r\n")
        status = int(lines[0].split()[1])
        headers = {}
        for line in lines[1:]:
            name, _, value = line.partition(b":")
            headers[name.decode().lower()] = value.strip().decode()
        return status, headers, body

    def post(self, target, body, headers=None):
        return self.parse(self.request("POST", target, body.encode() if isinstance(body, str) else body, headers))

    def get(self, target, headers=None):
        return self.parse(self.request("GET", target, headers=headers))

    def assert_serving(self):
        status, _, body = self.get("/api/version")
        self.assertEqual(status, 200)
        self.assertRegex(body, rb"^[0-9]+$")
        self.assertIsNone(self.server.poll())

    def redirect_message(self, response):
        status, headers, body = self.parse(response)
        self.assertEqual(status, 303, response[:300])
        self.assertEqual(headers["location"], "/")
        prefix = b'<!doctype html><meta http-equiv="refresh" content="1; url=/"><body>'
        self.assertTrue(body.startswith(prefix) and body.endswith(b"</body>"), body)
        return body[len(prefix):-len(b"</body>")]


class StartupTest(TrackCase):
    def run_track(self, *args):
        return self.kemb("track", *args, timeout=30)

    def test_without_manifest_fails_before_reading_options(self):
        for args in [(), ("--port", "0"), ("--bogus",)]:
            r = self.run_track(*args)
            self.assertEqual((r.returncode, r.stdout), (1, b""))
            self.assertEqual(r.stderr, b"No kemb.json found. Run 'kemb init' first.\n")

    def test_bad_options_exit_2_and_bad_numbers_exit_1(self):
        self.make_project()
        cases = [
            (("--port",), 2, b"Unknown or incomplete track option: --port\n"),
            (("now",), 2, b"Unknown or incomplete track option: now\n"),
            (("--port", "65536", "--watch-ms", "10"), 2, b"Port must be between 1 and 65535.\n"),
            (("--watch-ms", "249"), 2, b"--watch-ms must be 0 or at least 250.\n"),
        ]
        for args, code, text in cases:
            with self.subTest(args=args):
                r = self.run_track(*args)
                self.assertEqual((r.returncode, r.stdout, r.stderr), (code, b"", text))
        r = self.run_track("--port", "http")
        self.assertEqual((r.returncode, r.stdout), (1, b""))
        self.assertIn(b"--port", r.stderr)

    def test_start_up_errors(self):
        self.make_project()
        with socket.socket() as busy:
            busy.bind(("127.0.0.1", 0))
            busy.listen(1)
            port = busy.getsockname()[1]
            r = self.run_track("--port", str(port))
        self.assertEqual((r.returncode, r.stdout), (1, b""))
        self.assertEqual(r.stderr, f"Could not bind to port {port}: Address already in use\n".encode())
        r = self.run_track("--host", "localhost")
        self.assertEqual((r.returncode, r.stdout, r.stderr), (1, b"", b"Invalid IPv4 host address: localhost\n"))

    def test_banner_with_defaults(self):
        with socket.socket() as probe:
            try:
                probe.bind(("127.0.0.1", 8000))
            except OSError:
                self.skipTest("port 8000 is busy")
        self.make_project()
        proc = subprocess.Popen([KEMB, "track"], cwd=self.root, env=self.env, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE)
        try:
            banner = proc.stdout.readline() + proc.stdout.readline()
            if not banner and b"Could not bind to port 8000" in proc.stderr.read():
                self.skipTest("port 8000 was taken meanwhile")
            self.assertEqual(banner,
                             b"kemb track is running at http://127.0.0.1:8000\nPress Ctrl+C to stop.\n")
            with socket.create_connection(("127.0.0.1", 8000), timeout=30) as s:
                s.sendall(b"GET /api/version HTTP/1.1\r\n\r\n")
                self.assertTrue(s.recv(100).startswith(b"HTTP/1.1 200 OK\r\n"))
        finally:
            proc.kill()
            proc.wait()
            proc.stdout.close()
            proc.stderr.close()

    def test_all_interfaces_are_shown_as_localhost(self):
        self.make_project()
        self.start("--host", "0.0.0.0")
        self.assertEqual(self.banner,
                         f"kemb track is running at http://localhost:{self.port}\nPress Ctrl+C to stop.\n".encode())
        # Not bound to loopback alone: names other than localhost are expected in Host.
        status, _, _ = self.get("/", headers={"X-Probe": "1"})
        self.assertEqual(status, 200)
        status, _, _ = self.parse(self.request("GET", "/", headers={"Host": "my-laptop.lan"}, host=False))
        self.assertEqual(status, 200)


class RoutingTest(TrackCase):
    def setUp(self):
        super().setUp()
        self.make_project()
        self.start()

    def test_banner_names_the_address(self):
        self.assertEqual(self.banner,
                         f"kemb track is running at http://127.0.0.1:{self.port}\nPress Ctrl+C to stop.\n".encode())

    def test_version_is_bare_digits_and_follows_source_changes(self):
        response = self.request("GET", "/api/version")
        status, headers, body = self.parse(response)
        self.assertEqual(response.split(b"\r\n\r\n")[0],
                         b"HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\nCache-Control: no-store\r\n"
                         b"Content-Length: " + str(len(body)).encode() + b"\r\nConnection: close")
        self.assertRegex(body, rb"^[0-9]+$")
        _, _, page = self.get("/")
        self.assertIn(b"const kembSourceVersion='" + body + b"'", page)
        self.write("app.py", "def main():\n    pass\n")
        _, _, changed = self.get("/api/version")
        self.assertNotEqual(changed, body)
        self.assertTrue((self.root / "flow.toml").exists())

    def test_every_other_request_gets_the_page(self):
        for method, target in [("GET", "/"), ("GET", "/api/version?x=1"), ("GET", "/git/checkout"),
                               ("HEAD", "/anything"), ("GET", "")]:
            with self.subTest(target=target):
                status, headers, body = self.parse(self.request(method, target))
                self.assertEqual(status, 200)
                self.assertEqual(headers["content-type"], "text/html; charset=utf-8")
                self.assertEqual(headers["cache-control"], "no-store")
                self.assertEqual(headers["connection"], "close")
                self.assertEqual(int(headers["content-length"]), len(body))
                self.assertTrue(body.startswith(b"<!doctype html>") and body.endswith(b"</body></html>"))
                self.assertIn(b"<b>demo</b>", body)
                self.assertIn(b'<span class="pill">requests==2.31</span>', body)
                self.assertIn(b"}, 1200);\n});</script>", body)

    def test_post_to_an_unknown_path_is_not_understood(self):
        for target in ["/", "/git/push", "/git/checkout?branch=main"]:
            with self.subTest(target=target):
                self.assertEqual(self.redirect_message(self.request("POST", target, b"branch=main")),
                                 b"Action was not understood.")

    def test_empty_connection_is_a_page_request(self):
        with socket.create_connection(("127.0.0.1", self.port)):
            pass
        self.assert_serving()


class NoWatchTest(TrackCase):
    def test_page_has_no_polling_without_watch(self):
        self.make_project()
        for args in [("--no-watch",), ("--watch-ms", "0")]:
            with self.subTest(args=args):
                self.start(*args)
                _, _, page = self.get("/")
                self.assertNotIn(b"/api/version", page)
                self.assertIn(b"watching files", page)
                self.assertTrue(page.split(b"</script>")[0].endswith(b"});"))
                self.server.kill()
                self.server.wait()

    def test_interval_is_written_into_the_poll(self):
        self.make_project()
        self.start("--watch-ms", "700")
        _, _, page = self.get("/")
        self.assertIn(b"fetch('/api/version', {cache: 'no-store'})", page)
        self.assertIn(b"}, 700);\n});</script>", page)


class PageScriptTest(TrackCase):
    def test_script_parses_with_and_without_polling(self):
        if shutil.which("node") is None:
            self.skipTest("node is not installed")
        self.make_project()
        for args in [(), ("--no-watch",)]:
            with self.subTest(args=args):
                self.start(*args)
                _, _, page = self.get("/")
                script = page.split(b"<script>", 1)[1].split(b"</script>", 1)[0]
                path = self.write("page-script.js", script)
                r = subprocess.run(["node", "--check", str(path)], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.server.kill()
                self.server.wait()


class BadRequestTest(TrackCase):
    """No request ends the server: each failure answers with a status and a plain-text reason."""

    def setUp(self):
        super().setUp()
        self.make_project()
        self.start()

    def assert_error(self, response, status, text, still_serving=True):
        got_status, headers, body = self.parse(response)
        self.assertEqual(got_status, status, response[:300])
        self.assertEqual(headers["content-type"], "text/plain; charset=utf-8")
        self.assertIn(text, body)
        if still_serving:
            self.assert_serving()

    def test_malformed_escape_and_oversized_bodies(self):
        self.assert_error(self.request("POST", "/git/checkout", b"branch=%zz"), 400, b"percent escape")
        self.assert_error(self.exchange(b"POST /git/commit HTTP/1.1\r\nContent-Length: 99999999999999999999999\r\n\r\n"),
                          413, b"64 MiB")
        self.assert_error(self.exchange(b"POST /file/save HTTP/1.1\r\nContent-Length: 67108865\r\n\r\npath=x"),
                          413, b"64 MiB")

    def test_body_shorter_than_announced_runs_nothing(self):
        with socket.create_connection(("127.0.0.1", self.port), timeout=30) as s:
            s.sendall(b"POST /file/save HTTP/1.1\r\nContent-Length: 100\r\n\r\npath=new.txt&content=half")
            s.shutdown(socket.SHUT_WR)
            response = s.makefile("rb").read()
        self.assert_error(response, 400, b"shorter")
        self.assertFalse((self.root / "new.txt").exists())

    def test_failed_saves(self):
        self.assert_error(self.request("POST", "/file/save", b"path=missing/dir/a.py&content=x"), 500,
                          b"Could not write " + str(self.root).encode() + b"/missing/dir/a.py")
        self.assert_error(self.request("POST", "/file/save", b"path=&content=x"), 500, b"Could not write")

    def test_failed_model_build(self):
        (self.root / "flow.toml").unlink(missing_ok=True)
        (self.root / "flow.toml").mkdir()
        self.assert_error(self.request("GET", "/"), 500, b"Could not read", still_serving=False)
        self.assert_error(self.request("GET", "/api/version"), 500, b"Could not read", still_serving=False)
        (self.root / "flow.toml").rmdir()
        status, _, _ = self.get("/")
        self.assertEqual(status, 200)
        self.assert_serving()

    def test_silent_connection_is_dropped_and_others_are_served(self):
        silent = socket.create_connection(("127.0.0.1", self.port))
        self.addCleanup(silent.close)
        started = time.monotonic()
        self.assert_serving()
        self.assertLess(time.monotonic() - started, 15)
        silent.settimeout(5)
        self.assertEqual(silent.recv(100), b"")

    def test_client_that_stops_reading_is_dropped(self):
        line = "    x = '" + "a" * 70 + "'\n"
        self.write("big.py", "def big():\n" + line * 60000)
        stalled = socket.socket()
        self.addCleanup(stalled.close)
        stalled.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
        stalled.connect(("127.0.0.1", self.port))
        stalled.sendall(f"GET / HTTP/1.1\r\nHost: 127.0.0.1:{self.port}\r\n\r\n".encode())
        started = time.monotonic()
        self.assert_serving()
        self.assertLess(time.monotonic() - started, 25)

    def test_foreign_host_names_are_refused(self):
        for host in ["evil.example", "evil.example:%d" % self.port, "localhost.evil.example"]:
            with self.subTest(host=host):
                response = self.request("GET", "/", headers={"Host": host}, host=False)
                self.assert_error(response, 403, b"Refused request for host")
        for host in ["localhost:%d" % self.port, "127.0.0.1", "[::1]:1"]:
            with self.subTest(host=host):
                status, _, _ = self.parse(self.request("GET", "/api/version", headers={"Host": host}, host=False))
                self.assertEqual(status, 200)
        status, _, _ = self.parse(self.request("GET", "/api/version", host=False))
        self.assertEqual(status, 200)


if __name__ == "__main__":
    unittest.main()
