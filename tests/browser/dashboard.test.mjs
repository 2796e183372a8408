// Tabs, component selection, search and help as a user meets them in the served dashboard.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { Project, launchBrowser, openPage, screenshot, startTrack } from './harness.mjs';

const TABS = ['overview', 'codeflow', 'gitflow', 'conflicts', 'components'];

function componentButton(page, name) {
  return page.locator('.component-button').filter({ has: page.locator('b').getByText(name, { exact: true }) });
}

async function activeTab(page) {
  return page.evaluate(() => {
    const panels = [...document.querySelectorAll('section.tab.active')].map(s => s.id);
    const buttons = [...document.querySelectorAll('.tabbar button.active')].map(b => b.dataset.tab);
    return { panels, buttons };
  });
}

// The name in the heading of the one visible component article.
async function shownComponent(page) {
  const views = page.locator('.component-view.active');
  assert.equal(await views.count(), 1);
  assert.ok(await views.isVisible(), 'the selected article is visible');
  const heading = await views.locator('h2').evaluate(h => h.firstChild.textContent.trim());
  const id = await views.getAttribute('id');
  const pressed = await page.locator('.component-button.active').getAttribute('data-component');
  assert.equal(pressed, id, 'the navigator button of the shown article is pressed');
  return heading;
}

describe('dashboard', () => {
  let project, server, browser;
  before(async () => {
    project = Project.sample();
    project.git('branch', 'feature');
    server = await startTrack(project, '--no-watch');
    browser = await launchBrowser();
  });
  after(async () => {
    await browser?.close();
    server?.stop();
    project?.remove();
  });

  test('each tab reopens after a reload; an unknown stored tab falls back to Overview', async () => {
    const page = await openPage(browser, server.url);
    assert.deepEqual(await activeTab(page), { panels: ['overview'], buttons: ['overview'] });
    for (const id of [...TABS.slice(1), 'overview']) {
      await page.click(`.tabbar button[data-tab="${id}"]`);
      assert.ok(await page.locator(`section#${id}`).isVisible());
      await page.reload();
      assert.deepEqual(await activeTab(page), { panels: [id], buttons: [id] }, `after reloading ${id}`);
      for (const other of TABS.filter(t => t !== id))
        assert.equal(await page.locator(`section#${other}`).isVisible(), false, `${other} hidden`);
    }
    await page.evaluate(() => localStorage.setItem('kemb-tab', 'no-such-tab'));
    await page.reload();
    assert.deepEqual(await activeTab(page), { panels: ['overview'], buttons: ['overview'] });
    assert.deepEqual(page.errors, []);
  });

  test('a component chosen anywhere reopens after a reload; a vanished one falls back to the first', async () => {
    const page = await openPage(browser, server.url);

    await page.click('.tabbar button[data-tab="components"]');
    await componentButton(page, 'process').click();
    assert.equal(await shownComponent(page), 'process');
    await page.reload();
    assert.deepEqual((await activeTab(page)).panels, ['components']);
    assert.equal(await shownComponent(page), 'process');

    // From a lane of the stage board.
    await page.click('.tabbar button[data-tab="codeflow"]');
    await page.locator('.stage-item').filter({ has: page.locator('b').getByText('save', { exact: true }) }).click();
    assert.deepEqual((await activeTab(page)).panels, ['components']);
    assert.equal(await shownComponent(page), 'save');
    await page.reload();
    assert.equal(await shownComponent(page), 'save');

    // From the startup row, which lists what main() reaches in the order it mentions them.
    await page.click('.tabbar button[data-tab="codeflow"]');
    const steps = await page.locator('.runtime button').allTextContents();
    assert.deepEqual(steps, ['load', 'save', 'process']);
    assert.equal(await page.locator('.runtime .arrow').count(), 2);
    await page.locator('.runtime button', { hasText: 'load' }).click();
    assert.equal(await shownComponent(page), 'load');
    await page.reload();
    assert.equal(await shownComponent(page), 'load');

    // A next-project-function button inside an article.
    await componentButton(page, 'main').click();
    await page.locator('.component-view.active button.primary', { hasText: 'process' }).click();
    assert.equal(await shownComponent(page), 'process');

    await page.evaluate(() => localStorage.setItem('kemb-component', 'component-gone-py-old-1'));
    await page.reload();
    const first = await page.locator('.component-view').first().getAttribute('id');
    assert.equal(await page.locator('.component-view.active').getAttribute('id'), first);
    assert.deepEqual(page.errors, []);
  });

  test('the search box hides non-matching component buttons, ignoring case', async () => {
    const page = await openPage(browser, server.url);
    await page.click('.tabbar button[data-tab="components"]');
    const buttons = page.locator('.component-button');
    const total = await buttons.count();
    assert.ok(total >= 6, `sample has its components (${total})`);

    await page.fill('.search input', 'PROC');
    for (let i = 0; i < total; i++) {
      const text = (await buttons.nth(i).textContent()).toLowerCase();
      assert.equal(await buttons.nth(i).isVisible(), text.includes('proc'), text);
    }
    assert.ok(await componentButton(page, 'process').isVisible());
    assert.equal(await componentButton(page, 'load').isVisible(), false);
    // File headings and module lists stay.
    assert.ok(await page.locator('.filegroup h3', { hasText: 'main.py' }).isVisible());
    assert.ok(await page.locator('.filegroup details.module').first().isVisible());

    await page.fill('.search input', 'no component is called this');
    assert.equal(await page.locator('.component-button:visible').count(), 0);
    await page.fill('.search input', '');
    assert.equal(await page.locator('.component-button:visible').count(), total);
    assert.deepEqual(page.errors, []);
  });

  test('the help dialog opens modally and closes', async () => {
    const page = await openPage(browser, server.url);
    const dialog = page.locator('#help-dialog');
    assert.equal(await dialog.isVisible(), false);
    await page.click('header button.help');
    assert.ok(await dialog.isVisible());
    assert.ok(await dialog.evaluate(d => d.open && d.matches(':modal')));
    assert.match(await dialog.textContent(), /How kemb explains a project/);
    await dialog.locator('.icon-button').click();
    assert.equal(await dialog.evaluate(d => d.open), false);
    assert.equal(await dialog.isVisible(), false);
    assert.deepEqual(page.errors, []);
  });

  test('the explorer labels where each import comes from', async () => {
    const page = await openPage(browser, server.url);
    await page.click('.tabbar button[data-tab="components"]');
    const group = page.locator('.filegroup', { has: page.locator('h3', { hasText: 'main.py' }) });
    await group.locator('details.module summary').click();
    const tagOf = async line =>
      group.locator('.box', { has: page.locator('code', { hasText: line }) }).locator('.tag').textContent();
    assert.equal(await tagOf('import os'), 'standard library');
    assert.equal(await tagOf('import numpy as np'), 'installed package');
    assert.equal(await tagOf('import helpers'), 'project module');
    assert.deepEqual(page.errors, []);
  });

  for (const [label, viewport] of [
    ['desktop', { width: 1280, height: 900 }],
    ['narrow', { width: 390, height: 844 }],
  ]) {
    test(`every tab renders at ${label} width without errors`, async () => {
      const page = await openPage(browser, server.url, viewport);
      for (const id of TABS) {
        await page.click(`.tabbar button[data-tab="${id}"]`);
        if (id === 'components') await componentButton(page, 'main').click();
        // Let the tab's fade-in finish before the picture is taken.
        await page.waitForTimeout(350);
        await screenshot(page, `${label}-${id}`);
        const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
        assert.ok(overflow <= 0, `${id} at ${viewport.width}px overflows the page by ${overflow}px`);
      }
      assert.deepEqual(page.errors, []);
    });
  }
});
