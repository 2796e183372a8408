"""The Code Flow, Git Flow, Conflicts and Code Explorer tabs of the served page, built from
real sources and real git repositories."""
import html
import re
import subprocess
import unittest
import urllib.request

from kemb_e2e import KEMB, KembTestCase, free_port

MANIFEST = '{\n  "name": "tabs",\n  "python": "",\n  "packages": []\n}\n'


class TabsCase(KembTestCase):
    def setUp(self):
        super().setUp()
        self.write("kemb.json", MANIFEST)

    def serve(self):
        """Starts kemb track without polling; every later page() call rebuilds from disk and git."""
        self.port = free_port()
        proc = subprocess.Popen([KEMB, "track", "--port", str(self.port), "--no-watch"], cwd=self.root,
                                env=self.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                stdin=subprocess.DEVNULL)

        def stop():
            proc.kill()
            proc.wait()
            proc.stdout.close()
            proc.stderr.close()
        self.addCleanup(stop)
        self.assertIn(b"Press Ctrl+C", proc.stdout.readline() + proc.stdout.readline())

    def page(self):
        with urllib.request.urlopen(f"http://127.0.0.1:{self.port}/", timeout=120) as response:
            self.assertEqual(response.status, 200)
            return response.read().decode()

    def section(self, page, tab):
        start = page.index(f'<section id="{tab}"')
        end = page.find("<section ", start + 1)
        return page[start:end if end != -1 else len(page)]


class CodeFlowTest(TabsCase):
    def test_startup_row_board_and_warnings(self):
        self.write("a.py", "def load():\n    pass\n\n\ndef process():\n    pass\n\n\ndef save():\n    pass\n\n\n"
                           "def check(p):\n    if cv2.imread(p) is None:\n        name = 'test.jpg'\n\n\n"
                           "def main():\n    save()\n    load()\n")
        self.write("b.py", "def step():\n    pass\n\n\ndef main():\n    def inner():\n        pass\n    step()\n")
        self.serve()
        flow = self.section(self.page(), "codeflow")

        row = flow[flow.index('<div class="runtime">'):]
        self.assertEqual(re.findall(r'title="Open function explanation"[^>]*>([^<]*)</button>', row),
                         ["save", "load", "step"])
        self.assertEqual(row.count('<span class="arrow">&#8594;</span>'), 2)
        self.assertIn("onclick=\"openComponent('component-b-py-step-1')\"", row)

        board = flow[:flow.index("<h3>Startup order from main()</h3>")]
        self.assertIn("<b>process</b><small>a.py</small>", board)
        self.assertEqual(board.count("<b>main</b>"), 2)
        self.assertNotIn("inner", board)

        self.assertIn("<summary>Review 2 warnings in a.py</summary>", flow)
        self.assertIn("The image returned by cv2.imread is ignored.", flow)
        self.assertNotIn("in b.py</summary>", flow)


class GitFlowTest(TabsCase):
    def test_follows_the_repository_from_none_to_branches(self):
        self.write("app.py", "def main():\n    pass\n")
        self.serve()
        page = self.page()
        self.assertIn('<section id="gitflow" class="tab"><h2>Git Branch And Commit Flow</h2><div class="muted">'
                      'Initialize git to see branch graph, commit order, and conflict state.</div></section>', page)
        self.assertIn("No active merge conflicts detected.", self.section(page, "conflicts"))

        self.make_repo()
        flow = self.section(self.page(), "gitflow")
        self.assertIn("<div>Current: <code>main</code></div>", flow)
        self.assertIn('<div class="gitgraph"></div><h3>Raw Branch Graph</h3><pre>(no commits yet)</pre>', flow)
        self.assertNotIn("/git/checkout", flow)
        self.assertIn("<code>?? app.py</code>", flow)

        self.commit_all("first")
        self.write("app.py", "def main():\n    return 1\n")
        self.commit_all("second <edit>")
        self.git("branch", 'odd&"name')
        flow = self.section(self.page(), "gitflow")
        self.assertIn('<div class="muted">Working tree clean.</div>', flow)
        dots = re.findall(r'<div class="dot">(\d+)</div><div class="box"><code>([^<]*)</code>', flow)
        self.assertEqual([d for d, _ in dots], ["1", "2"])
        self.assertIn("second &lt;edit&gt;", dots[0][1])
        self.assertIn("first", dots[1][1])
        self.assertIn('value="odd&amp;&quot;name"><button class="primary">checkout odd&amp;&quot;name</button>', flow)
        self.assertIn("<button>merge into main</button>", flow)
        self.assertNotIn("(no commits yet)", flow)


class ConflictsTest(TabsCase):
    def test_cards_come_from_markers_and_the_abort_form_from_git(self):
        self.make_repo()
        self.write("keep.py", "value = 1\n")
        self.write("gone.py", "value = 1\n")
        self.commit_all("base")
        self.git("checkout", "-q", "-b", "feature")
        self.write("keep.py", "value = 2\n")
        self.git("rm", "-q", "gone.py")
        self.commit_all("feature")
        self.git("checkout", "-q", "main")
        self.write("keep.py", "value = 3\n")
        self.write("gone.py", "value = 3\n")
        self.commit_all("main")
        self.git("merge", "feature", check=False)
        self.serve()

        tab = self.section(self.page(), "conflicts")
        self.assertIn('<form method="post" action="/git/abort" style="margin-bottom:12px"><button>abort merge</button>'
                      '</form>', tab)
        cards = re.findall(r'<div class="file danger"><h3><code>([^<]*)</code>', tab)
        self.assertEqual(cards, ["keep.py"])  # gone.py is unmerged too, but holds no markers
        content = re.search(r'<textarea name="content"[^>]*>(.*?)</textarea>', tab, re.S).group(1)
        # The line feed after the opening tag is eaten by the browser's parser; the file follows it.
        self.assertEqual(html.unescape(content), "\n" + self.read("keep.py").decode())
        self.assertIn("&lt;&lt;&lt;&lt;&lt;&lt;&lt; HEAD", content)

        # Once git is done with the merge, only marker files keep a card: a Markdown underline counts.
        self.git("merge", "--abort")
        self.write("README.md", "Title\n=======\n")
        tab = self.section(self.page(), "conflicts")
        self.assertNotIn("/git/abort", tab)
        self.assertIn("No active merge conflicts detected.", tab)
        self.assertEqual(re.findall(r'<div class="file danger"><h3><code>([^<]*)</code>', tab), ["README.md"])


class ExplorerTest(TabsCase):
    def test_imports_calls_and_articles_from_real_sources(self):
        self.write("utils.py", "def tidy(text):\n    return text.strip()\n")
        self.write("app.py", "import os\nimport numpy as np\nimport utils\nfrom . import helpers\n\n\n"
                             "def load(path):\n    return open(path).read()\n\n\n"
                             "def main():\n    text = load(os.getcwd())\n    tidy(text)\n")
        self.write("notes.txt", "nothing to analyse\n")
        self.serve()
        tab = self.section(self.page(), "components")

        groups = re.findall(r'<div class="filegroup"><h3><code>([^<]*)</code></h3>', tab)
        self.assertEqual(groups, ["app.py", "utils.py"])
        self.assertIn('<summary>Imported modules <span class="muted">(4)</span></summary>', tab)
        tags = dict(re.findall(r'<code>([^<]*)</code> <span class="tag[^"]*">([^<]*)</span>', tab))
        self.assertEqual(tags, {"import os": "standard library", "import numpy as np": "installed package",
                                "import utils": "project module", "from . import helpers": "installed package"})

        main = tab[tab.index('<article class="component-view" id="component-app-py-main-11">'):]
        main = main[:main.index("</article>")]
        # load lives in app.py, tidy in another file: only load leads on.
        self.assertIn("<h3>Next project functions</h3><div class=\"actions\"><button class=\"primary\" "
                      "onclick=\"selectComponent('component-app-py-load-7')\">load</button></div>", main)
        library = main[main.index("<h3>Library calls</h3>"):]
        self.assertIn('<span class="pill">tidy</span>', library)
        self.assertIn('<span class="muted">lines 11-13</span></div><pre class="source">def main():\n'
                      '    text = load(os.getcwd())\n    tidy(text)\n</pre>', main)
        for name, line in (("load", 7), ("main", 11)):
            cid = f"component-app-py-{name}-{line}"
            self.assertEqual(tab.count(f'data-component="{cid}"'), 1)
            self.assertEqual(tab.count(f'id="{cid}"'), 1)


if __name__ == "__main__":
    unittest.main()
