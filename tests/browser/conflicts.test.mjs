// The whole merge-conflict round trip through the dashboard: merge, resolve, save, commit.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { Project, SAMPLE_MAIN, openPage, screenshot, withDashboard } from './harness.mjs';

// Starts with an empty line, which the editable card must not lose.
const BASE = '\n' + SAMPLE_MAIN;
const OURS = BASE.replace('.upper()', '.title()');
const THEIRS = BASE.replace('.upper()', '.lower()');
const RESOLVED = BASE.replace('.upper()', '.casefold()');

function conflictingProject() {
  const project = Project.sample();
  project.write('main.py', BASE);
  project.git('commit', '-q', '-am', 'leading blank line');
  project.git('checkout', '-q', '-b', 'feature');
  project.write('main.py', THEIRS);
  project.git('commit', '-q', '-am', 'lower case on feature');
  project.git('checkout', '-q', 'main');
  project.write('main.py', OURS);
  project.git('commit', '-q', '-am', 'title case on main');
  return project;
}

async function submit(page, button) {
  const loaded = page.waitForEvent('load');
  await button.click();
  await loaded;
}

test('a conflict is merged, resolved, saved and committed from the dashboard', async () => {
  await withDashboard({ project: conflictingProject(), options: ['--no-watch'] }, async ({ project, server, browser }) => {
    const page = await openPage(browser, server.url);
    await page.click('.tabbar button[data-tab="gitflow"]');
    const row = page.locator('#gitflow .actions', { has: page.locator('input[value="feature"]') });
    assert.equal(await row.locator('button.primary').textContent(), 'checkout feature');
    await submit(page, row.locator('button', { hasText: 'merge into main' }));

    // The redirect lands on the Conflicts tab, with git's merge in progress.
    assert.ok(await page.locator('section#conflicts').isVisible());
    assert.ok(await page.locator('#conflicts form[action="/git/abort"]').isVisible());
    const card = page.locator('#conflicts .file.danger');
    assert.equal(await card.count(), 1);
    assert.equal(await card.locator('h3 code').textContent(), 'main.py');
    const onDisk = project.read('main.py');
    assert.match(onDisk, /^\n[^]*<<<<<<< HEAD[^]*=======[^]*>>>>>>> feature/);
    assert.equal(await card.locator('textarea').inputValue(), onDisk, 'the card holds the whole file');
    await screenshot(page, 'desktop-conflicts-during-merge');

    await card.locator('textarea').fill(RESOLVED);
    await submit(page, card.locator('button', { hasText: 'save resolved file' }));
    assert.equal(project.read('main.py'), RESOLVED, 'saved as typed, with LF line endings');
    // Resolved and staged: no card, no abort form.
    assert.ok(await page.locator('section#conflicts').isVisible());
    assert.equal(await page.locator('#conflicts .file.danger').count(), 0);
    assert.equal(await page.locator('#conflicts form[action="/git/abort"]').count(), 0);
    assert.match(await page.locator('#conflicts').textContent(), /No active merge conflicts detected\./);

    await page.click('.tabbar button[data-tab="gitflow"]');
    await page.fill('#gitflow input[name="message"]', 'Merge feature & keep casefold');
    await submit(page, page.locator('#gitflow button', { hasText: 'stage all and commit' }));
    assert.ok(await page.locator('section#gitflow').isVisible());
    const newest = page.locator('#gitflow .gitgraph .commit').first();
    assert.equal(await newest.locator('.dot').textContent(), '1');
    assert.match(await newest.locator('code').textContent(), /Merge feature & keep casefold/);
    assert.match(project.git('log', '-1', '--format=%P'), /^\w+ \w+\n$/, 'a merge commit with two parents');
    assert.equal(project.git('status', '--porcelain', '--untracked-files=no'), '');
    assert.deepEqual(page.errors, []);
  });
});

test('abort merge from the Conflicts tab restores the branch', async () => {
  await withDashboard({ project: conflictingProject(), options: ['--no-watch'] }, async ({ project, server, browser }) => {
    const page = await openPage(browser, server.url);
    await page.click('.tabbar button[data-tab="gitflow"]');
    await submit(page, page.locator('#gitflow button', { hasText: 'merge into main' }));
    await submit(page, page.locator('#conflicts button', { hasText: 'abort merge' }));
    assert.equal(project.read('main.py'), OURS);
    assert.equal(await page.locator('#conflicts .file.danger').count(), 0);
    assert.deepEqual(page.errors, []);
  });
});
