// A browser whose storage refuses every write (full, or turned off for the
// site): the game still starts and plays, and the page tells the player,
// once, that their progress cannot be kept.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { openBrowser, loadGame, gameState, pagePoint } from './browser.mjs';
import { SCREEN_MENU, waitFor } from './play.mjs';

test('a full storage is told to the player once, and the game plays on', async (t) => {
  const browser = await openBrowser();
  t.after(() => browser.close());
  const { page, url } = browser;
  try {
    // Before the page's own scripts: every write fails the way a full
    // storage fails, and the attempts are counted.
    await page.addInitScript(() => {
      window.gleamdropWriteAttempts = 0;
      Storage.prototype.setItem = function () {
        window.gleamdropWriteAttempts++;
        throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      };
    });
    await loadGame(page, url);
    let s = await waitFor(page, 'the menu', (st) => st.screen === SCREEN_MENU && st.menu._btn_start);

    const notice = page.locator('#notice');
    await notice.waitFor({ state: 'visible', timeout: 5000 });
    assert.match(await notice.textContent(), /progress can.t be kept/);
    const attempts = await page.evaluate(() => window.gleamdropWriteAttempts);
    assert.ok(attempts > 0, 'the first launch tried to store its settings');

    // A tap on the menu away from its buttons puts the note away; the saves
    // that fail after it (the menu saves the day's new tasks a few seconds
    // in) do not bring it back.
    const buttons = Object.values(s.menu).filter((v) => Array.isArray(v));
    let blank = null;
    for (let y = 780; y > 20 && !blank; y -= 20) {
      for (let x = 20; x < 480 && !blank; x += 20) {
        if (buttons.every(([bx, by]) => Math.hypot(bx - x, by - y) > 110)) blank = [x, y];
      }
    }
    assert.ok(blank, `a spot away from the buttons ${JSON.stringify(buttons)}`);
    const p = await pagePoint(page, blank[0], blank[1]);
    await page.mouse.click(p.x, p.y);
    await notice.waitFor({ state: 'hidden', timeout: 2000 });
    await page.waitForFunction((n) => window.gleamdropWriteAttempts > n, attempts, { timeout: 15000 });
    await page.waitForTimeout(500);
    assert.equal(await notice.isVisible(), false, 'told once, not on every failed save');
    s = await gameState(page);
    assert.equal(s.screen, SCREEN_MENU, 'the game plays on');
  } catch (err) {
    throw new Error(`${err.message}\nbrowser log:\n${browser.log.join('\n')}`);
  }
});
