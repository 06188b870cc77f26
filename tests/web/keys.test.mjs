// The web build from the keyboard and the browser's own controls: the
// history Back button is the back key, the menu and the board are played
// with keys, the page's reduced-motion preference reaches the game, and a
// lost WebGL context (WEBGL_lose_context) is rebuilt in place. The page is
// asked for WebGL (?renderer=gl): this browser's WebGL is emulated on the
// processor, where the page would pick the CPU renderer by itself.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { decodePng } from './png.mjs';
import { openBrowser, loadGame, gameState } from './browser.mjs';
import { SCREEN_MENU, SCREEN_GAME, waitFor, groupCell, checkTilesShown } from './play.mjs';

// Presses key `times` times, a little apart, as a player would.
async function press(page, key, times = 1) {
  for (let i = 0; i < times; i++) {
    await page.keyboard.press(key);
    await page.waitForTimeout(30);
  }
}

test('keys, the Back button, reduced motion and a lost WebGL context', async (t) => {
  const browser = await openBrowser();
  t.after(() => browser.close());
  const { page, url } = browser;
  try {
    await page.emulateMedia({ reducedMotion: 'reduce' });
    await loadGame(page, `${url}?renderer=gl`);
    let s = await waitFor(page, 'the menu', (st) => st.screen === SCREEN_MENU && st.menu._btn_start);
    assert.equal(s.reduced_motion, true, 'the page asks for reduced motion');

    // Back asks whether to quit, as the phone's back key does on the menu,
    // and keeps asking: the page stays where it is. (The page takes Back from
    // the player's first key or click on.)
    await press(page, 'Shift');
    const address = page.url();
    for (let i = 0; i < 2; i++) {
      const asked = new Promise((ok) => page.once('dialog', (d) => { ok(d.message()); d.dismiss(); }));
      await page.evaluate(() => history.back());
      assert.match(await asked, /Are you sure quit\?/, `Back number ${i + 1}`);
      const before = (await gameState(page)).frames;
      s = await waitFor(page, 'frames after the answer', (st) => st.frames > before + 5);
      assert.equal(s.screen, SCREEN_MENU);
      assert.equal(page.url(), address);
    }

    // Tab goes over the menu's buttons top to bottom: the shop, then new game.
    await press(page, 'Tab', 2);
    await press(page, 'Enter');
    s = await waitFor(page, 'the board from the keyboard',
      (st) => st.screen === SCREEN_GAME && st.settled && st.cells.length === 100);
    // The cursor starts on the bottom-left cell; the first key shows it.
    const [row, col] = groupCell(s.cells);
    await press(page, 'ArrowLeft');
    await press(page, 'ArrowUp', 9 - row);
    await press(page, 'd', col);
    await press(page, 'Enter');
    s = await waitFor(page, 'the group popped by Enter', (st) => st.cells.length < 100 && st.settled, 15000);

    // The GPU takes the context away and gives it back: the game draws again
    // without a reload, the board as it holds it.
    const held = s.cells.map((c) => c.slice(0, 3));
    await page.evaluate(() => {
      window.gleamdropLose = document.querySelector('#canvas').getContext('webgl').getExtension('WEBGL_lose_context');
      window.gleamdropLose.loseContext();
    });
    await page.waitForTimeout(300);
    // Counted before the context is back: the frame that redraws everything
    // may come before the next look, and on a still board (reduced motion,
    // the labels landed) no other frame follows it.
    const lostAt = (await gameState(page)).frames;
    await page.evaluate(() => window.gleamdropLose.restoreContext());
    s = await waitFor(page, 'a frame after the context came back', (st) => st.frames > lostAt);
    assert.deepEqual(s.cells.map((c) => c.slice(0, 3)), held, 'the same board after the loss');
    await checkTilesShown(page, decodePng(await page.screenshot()), s.cells);
  } catch (err) {
    throw new Error(`${err.message}\nbrowser log:\n${browser.log.join('\n')}`);
  }
});
