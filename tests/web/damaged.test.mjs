// The web build with its menu layout damaged inside the downloaded data
// package, as a broken copy on a server would have it: the page tells the
// player why the game cannot start instead of showing a black screen, and
// the log names the file.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { openBrowser, repo, site } from './browser.mjs';

test('a damaged menu layout is told on the page', async (t) => {
  const copy = mkdtempSync(join(tmpdir(), 'gleamdrop-site-'));
  t.after(() => rmSync(copy, { recursive: true, force: true }));
  cpSync(site, copy, { recursive: true });
  // The package holds each file's bytes as they are; the layout's are
  // overwritten in place, so every offset the loader knows stays right.
  const data = readFileSync(join(copy, 'gleamdrop.data'));
  const layout = readFileSync(join(repo, 'assets/ui/menu.gui'));
  const at = data.indexOf(layout);
  assert.ok(at >= 0, 'the menu layout is in the data package as it is');
  data.fill('#'.charCodeAt(0), at, at + layout.length);
  writeFileSync(join(copy, 'gleamdrop.data'), data);

  const browser = await openBrowser(copy);
  t.after(() => browser.close());
  const { page, url } = browser;
  try {
    await page.goto(url);
    await page.waitForFunction(() => window.gleamdropFatal !== undefined, null, { timeout: 30000 });
    const shown = await page.locator('#message').textContent();
    assert.match(shown, /Gleamdrop cannot start/);
    assert.match(shown, /ui\/menu\.gui/);
    assert.ok(await page.locator('#status').isVisible(), 'the message is on the page');
    assert.equal(await page.evaluate(() => window.gleamdropFirstFrameMs), undefined,
      'no game frame is drawn behind it');
    assert.ok(browser.log.some((line) => line.startsWith('json path ui/menu.gui Parse erro.')),
      'the log names the file');
  } catch (err) {
    throw new Error(`${err.message}\nbrowser log:\n${browser.log.join('\n')}`);
  }
});
