// The page reloads itself when a tracked source changes, and only then; --no-watch turns polling off.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { SAMPLE_MAIN, openPage, withDashboard } from './harness.mjs';

const WATCH_MS = 300;

// Counts page loads and version polls from now on.
function watch(page) {
  const seen = { loads: 0, polls: 0 };
  page.on('load', () => seen.loads++);
  page.on('request', request => {
    if (new URL(request.url()).pathname === '/api/version') seen.polls++;
  });
  return seen;
}

test('editing a tracked .py file reloads the page with the change; a Markdown edit does not', async () => {
  await withDashboard({ options: ['--watch-ms', String(WATCH_MS)] }, async ({ project, server, browser }) => {
    const page = await openPage(browser, server.url);
    await page.click('.tabbar button[data-tab="components"]');
    const seen = watch(page);

    project.write('NOTES.md', '# Notes\n\nA longer note that kemb does not track.\n');
    // Several polls answer after the edit, and none of them reloads.
    const deadline = Date.now() + WATCH_MS * 40;
    while (seen.polls < 4 && Date.now() < deadline) await page.waitForTimeout(50);
    await page.waitForTimeout(WATCH_MS);
    assert.ok(seen.polls >= 4, `the page polls (${seen.polls} polls)`);
    assert.equal(seen.loads, 0, 'a Markdown edit does not reload');

    const reloaded = page.waitForEvent('load', { timeout: WATCH_MS * 20 });
    project.write('main.py', SAMPLE_MAIN.replace('def main():', 'def report(text):\n    print(text)\n\n\ndef main():'));
    await reloaded;
    // The reload reopens the stored tab and shows the new function.
    assert.ok(await page.locator('section#components').isVisible());
    assert.equal(await page.locator('.component-button b', { hasText: /^report$/ }).count(), 1);
    assert.deepEqual(page.errors, []);
  });
});

test('with --no-watch the page never polls and never reloads', async () => {
  await withDashboard({ options: ['--no-watch'] }, async ({ project, server, browser }) => {
    const page = await openPage(browser, server.url);
    const seen = watch(page);
    project.write('main.py', SAMPLE_MAIN + '\n\ndef later():\n    pass\n');
    await page.waitForTimeout(2500);
    assert.deepEqual(seen, { loads: 0, polls: 0 });
    assert.equal(await page.locator('.component-button b', { hasText: /^later$/ }).count(), 0);
    // The label is part of the header whether or not polling is on.
    assert.equal(await page.locator('header .live').textContent(), 'watching files');
    assert.deepEqual(page.errors, []);
  });
});
