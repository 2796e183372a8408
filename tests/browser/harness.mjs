// Shared helpers for the browser tests: a sample project in a temporary directory, a running
// `kemb track` on a free loopback port, and headless Chromium driven through playwright-core.
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const KEMB = process.env.KEMB_BIN || path.resolve(here, '../../build/kemb');
export const ARTIFACTS = process.env.KEMB_ARTIFACTS || path.join(here, 'artifacts');

const gitEnv = {
  GIT_AUTHOR_NAME: 'kemb test',
  GIT_AUTHOR_EMAIL: 'test@example.invalid',
  GIT_COMMITTER_NAME: 'kemb test',
  GIT_COMMITTER_EMAIL: 'test@example.invalid',
  GIT_CONFIG_NOSYSTEM: '1',
};

// The sample program: a main that reaches three functions, a class, and imports from the
// standard library, an installed package and a project module.
export const SAMPLE_MAIN = `import os
import numpy as np
import helpers


def load(path):
    """Read the input file."""
    with open(path) as handle:
        return handle.read()


def process(text):
    return helpers.clean(text).upper()


def save(text, target):
    with open(target, "w") as handle:
        handle.write(text)


class Store:
    def put(self, key, value):
        self.items[key] = value


def main():
    text = load(os.environ.get("INPUT", "input.txt"))
    save(process(text), "output.txt")


if __name__ == "__main__":
    main()
`;

export const SAMPLE_HELPERS = `def clean(text):
    return text.strip()
`;

export class Project {
  constructor() {
    this.tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'kemb-browser-'));
    this.root = path.join(this.tmp, 'proj');
    this.home = path.join(this.tmp, 'home');
    fs.mkdirSync(this.root);
    fs.mkdirSync(this.home);
    this.env = { ...process.env, ...gitEnv, HOME: this.home };
  }

  write(rel, text) {
    const file = path.join(this.root, rel);
    fs.mkdirSync(path.dirname(file), { recursive: true });
    fs.writeFileSync(file, text);
  }

  read(rel) {
    return fs.readFileSync(path.join(this.root, rel), 'utf8');
  }

  git(...args) {
    return execFileSync('git', args, { cwd: this.root, env: this.env, encoding: 'utf8' });
  }

  // kemb init, the sample program, and a first commit on branch main.
  static sample() {
    const project = new Project();
    execFileSync(KEMB, ['init', 'sample'], { cwd: project.root, env: project.env, stdio: 'ignore' });
    project.write('main.py', SAMPLE_MAIN); // replaces the starter script
    project.write('helpers.py', SAMPLE_HELPERS);
    project.write('NOTES.md', '# Notes\n');
    project.git('init', '-q', '-b', 'main');
    project.git('add', '-A');
    project.git('commit', '-q', '-m', 'first version');
    return project;
  }

  remove() {
    fs.rmSync(this.tmp, { recursive: true, force: true });
  }
}

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// Starts `kemb track` in the project and resolves once its banner is printed.
export async function startTrack(project, ...options) {
  const port = await freePort();
  const child = spawn(KEMB, ['track', '--port', String(port), ...options], {
    cwd: project.root,
    env: project.env,
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let output = '';
  await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('kemb track did not start: ' + output)), 15000);
    const seen = chunk => {
      output += chunk;
      if (output.includes('Press Ctrl+C to stop.')) {
        clearTimeout(timer);
        resolve();
      }
    };
    child.stdout.on('data', seen);
    child.stderr.on('data', seen);
    child.once('exit', code => {
      clearTimeout(timer);
      reject(new Error(`kemb track exited with ${code}: ${output}`));
    });
  });
  child.removeAllListeners('exit');
  return {
    url: `http://127.0.0.1:${port}/`,
    child,
    stop() {
      if (child.exitCode === null) child.kill('SIGTERM');
    },
  };
}

export async function launchBrowser() {
  return chromium.launch({
    executablePath: '/usr/bin/chromium',
    args: [
      '--headless',
      '--no-sandbox',
      '--disable-gpu',
      '--disable-background-networking',
      '--disable-quic',
      '--no-first-run',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
}

// A page that records every console error and uncaught exception into `errors`.
export async function openPage(browser, url, viewport = { width: 1280, height: 900 }) {
  const context = await browser.newContext({ viewport });
  const page = await context.newPage();
  page.errors = [];
  page.on('console', message => {
    if (message.type() === 'error') page.errors.push(message.text());
  });
  page.on('pageerror', error => page.errors.push(String(error)));
  await page.goto(url);
  return page;
}

export async function screenshot(page, name) {
  fs.mkdirSync(ARTIFACTS, { recursive: true });
  await page.screenshot({ path: path.join(ARTIFACTS, name + '.png'), fullPage: true });
}

// Runs `body` with a sample project served by kemb track and a browser; cleans up whatever happens.
export async function withDashboard({ project = Project.sample(), options = [] } = {}, body) {
  const server = await startTrack(project, ...options);
  const browser = await launchBrowser();
  try {
    await body({ project, server, browser });
  } finally {
    await browser.close();
    server.stop();
    project.remove();
  }
}
