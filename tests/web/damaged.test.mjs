// The web build with files damaged inside the downloaded data package, as a
// broken copy on a server would have it: a damaged menu layout is told on
// the page instead of a black screen; a damaged sound is logged by name and
// the game plays on without it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { openBrowser, loadGame, waitFor, repo, site } from './browser.mjs';

// A copy of the test site whose data package has `asset`'s bytes from
// `from` to `to` (fractions of the file) overwritten in place, so every
// offset the loader knows stays right.
function siteWithDamaged(t, asset, from, to) {
  const copy = mkdtempSync(join(tmpdir(), 'gleamdrop-site-'));
  t.after(() => rmSync(copy, { recursive: true, force: true }));
  cpSync(site, copy, { recursive: true });
  const data = readFileSync(join(copy, 'gleamdrop.data'));
  const bytes = readFileSync(join(repo, 'assets', asset));
  const at = data.indexOf(bytes);
  assert.ok(at >= 0, `${asset} is in the data package as it is`);
  data.fill('#'.charCodeAt(0), at + Math.floor(bytes.length * from), at + Math.floor(bytes.length * to));
  writeFileSync(join(copy, 'gleamdrop.data'), data);
  return copy;
}

test('a damaged menu layout is told on the page', async (t) => {
  const browser = await openBrowser(siteWithDamaged(t, 'ui/menu.gui', 0, 1));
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

test('a damaged sound is logged once by name and the game plays on', async (t) => {
  const browser = await openBrowser(siteWithDamaged(t, 'music/pop.ogg', 0.4, 0.6));
  t.after(() => browser.close());
  const { page, url } = browser;
  try {
    await loadGame(page, url);
    await waitFor(page, 'the menu', (st) => st.screen === 4 && st.menu._btn_start);
    // The sounds load once the first frame is on the screen.
    const told = () => browser.log.filter((line) => line.startsWith('music/pop.ogg: '));
    for (const until = Date.now() + 5000; told().length === 0 && Date.now() < until;) await page.waitForTimeout(50);
    await page.waitForTimeout(500);
    const lines = told();
    assert.equal(lines.length, 1, `one line for the sound; the log was:\n${browser.log.join('\n')}`);
    assert.match(lines[0], /^music\/pop\.ogg: damaged .*Fallback: the game plays on without this sound\.$/);
  } catch (err) {
    throw new Error(`${err.message}\nbrowser log:\n${browser.log.join('\n')}`);
  }
});
