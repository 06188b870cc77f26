// The web build played in a real browser, as a player would: the menu
// comes up, the back key and the shop ask through the browser's confirm box,
// "new game" is clicked, tiles are tapped at their cell centres,
// the score moves, and after a reload the game can be continued from where
// it was. Input goes through the browser's own mouse events; the test copy's
// state query only says where things are and what the game holds.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { decodePng } from './png.mjs';
import { openBrowser, loadGame, gameState, downloadSizes, idleCpu, describeCpu, MENU_CYCLE_MS } from './browser.mjs';
import { SCREEN_MENU, SCREEN_GAME, waitFor, clickAt, settledButton, groupCell, checkTilesShown } from './play.mjs';

const SCREENSHOT = '/tmp/gleamdrop-web-game.png';

test('a game is started, played and continued after a reload', async (t) => {
  const browser = await openBrowser();
  t.after(() => browser.close());
  const { page, url } = browser;
  // Counts the page's requests for animation frames.
  // Counts the page's requests for animation frames, and notes when the
  // pictures of the CPU renderer reach the 2D canvas.
  await page.addInitScript(() => {
    window.gleamdropAnimationFrames = 0;
    const request = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (f) => { window.gleamdropAnimationFrames++; return request(f); };
    window.gleamdropPuts = [];
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (...args) {
      window.gleamdropPuts.push(performance.now());
      return put.apply(this, args);
    };
  });
  try {
    const firstFrameMs = await loadGame(page, url);
    let s = await waitFor(page, 'the menu', (st) => st.screen === SCREEN_MENU && st.menu._btn_start);
    const menu = s;
    assert.equal(menu.can_continue, false, 'a fresh profile has no game to continue');
    t.diagnostic(`first frame (the menu) drawn ${firstFrameMs.toFixed(0)} ms after navigation started ` +
      `(its step began at ${firstFrameMs.step.toFixed(0)} ms)`);
    const sizes = downloadSizes();
    let total = 0;
    for (const [f, s] of Object.entries(sizes)) {
      total += s.gzip;
      t.diagnostic(`${f}: ${s.raw} bytes, ${s.gzip} gzip'd`);
    }
    t.diagnostic(`whole download gzip'd: ${(total / 1048576).toFixed(2)} MiB`);

    // Escape is the back key: on the menu it asks whether to quit, and
    // "no" keeps the game running.
    const asked = new Promise((ok) => page.once('dialog', (d) => { ok(d.message()); d.dismiss(); }));
    await page.keyboard.press('Escape');
    assert.match(await asked, /Are you sure quit\?/);
    const framesBefore = (await gameState(page)).frames;
    s = await waitFor(page, 'frames after the quit question', (st) => st.frames > framesBefore + 10);
    assert.equal(s.screen, SCREEN_MENU);

    // The shop's purchase is the browser's confirm box, labelled as no real
    // payment; OK grants the items through the same answer a phone gives.
    const items = { hammers: s.hammers, resets: s.resets };
    await clickAt(page, await settledButton(page, 'menu', '_btn_shop'));
    const offered = new Promise((ok) => page.once('dialog', (d) => { ok(d.message()); d.accept(); }));
    await clickAt(page, await settledButton(page, 'shop', 'ok'));
    assert.match(await offered, /no real payment in this build/);
    s = await waitFor(page, 'the shop to close after the purchase', (st) => !st.shop.ok);
    assert.ok(s.hammers > items.hammers && s.resets > items.resets,
      `the items were granted (before ${JSON.stringify(items)}, after ${s.hammers}/${s.resets})`);

    await clickAt(page, await settledButton(page, 'menu', '_btn_start'));
    s = await waitFor(page, 'the board to wait for the player',
      (st) => st.screen === SCREEN_GAME && st.settled && st.cells.length === 100);
    assert.equal(s.cur_score, 0);

    // What is on the canvas is the board the game holds: each tile's
    // colour where its cell is.
    await checkTilesShown(page, decodePng(await page.screenshot()), s.cells);
    // The click was the user gesture browsers wait for: the music track was
    // decoded and is playing.
    assert.deepEqual(await page.evaluate(() => ({
      audio: GD.ctx && GD.ctx.state, music: GD.music && GD.music.state, started: !!(GD.music && GD.music.source),
    })), { audio: 'running', music: 'playing', started: true });

    // Pop groups until the score has moved and the board is at rest again.
    for (let tries = 0; s.cur_score === 0 && tries < 3; tries++) {
      const cell = groupCell(s.cells);
      assert.ok(cell, 'the board has a group to pop');
      const taps = s.touch_mode === 1 ? 2 : 1;  // tap to select, tap again to pop
      for (let i = 0; i < taps; i++) {
        await clickAt(page, cell[3]);
        await page.waitForTimeout(250);  // the game drops taps closer than 0.1 s
      }
      s = await waitFor(page, 'the popped group to score', (st) => st.cur_score > 0 && st.settled, 15000);
    }
    assert.ok(s.cur_score > 0, 'popping a group scores');
    // The points are added tile by tile as their labels reach the score
    // display; wait until the count has come to rest.
    for (let last = -1; s.cur_score !== last;) {
      last = s.cur_score;
      await page.waitForTimeout(1000);
      s = await gameState(page);
    }
    assert.ok(s.cells.length < 100, 'the popped tiles have left the board');
    const played = s;
    writeFileSync(SCREENSHOT, await page.screenshot());
    t.diagnostic(`screenshot of the game: ${SCREENSHOT}`);

    // A reload is a new process: the game comes back from localStorage.
    const reloadMs = await loadGame(page);
    t.diagnostic(`after a reload the menu is drawn ${reloadMs.toFixed(0)} ms after navigation started ` +
      `(its step began at ${reloadMs.step.toFixed(0)} ms)`);
    s = await waitFor(page, 'the menu after the reload', (st) => st.screen === SCREEN_MENU && st.menu._btn_conitune);
    assert.equal(s.can_continue, true, 'the game can be continued');
    // The menu left alone once its opening animations are over (the shop
    // icon still nods every 2.1 s): what the page costs while nobody plays.
    await page.waitForTimeout(9000);
    const askedBefore = await page.evaluate(() => window.gleamdropAnimationFrames);
    const putsBefore = await page.evaluate(() => window.gleamdropPuts.length);
    const windowMs = 3 * MENU_CYCLE_MS;
    const cpu = await idleCpu(page, windowMs);
    const askedPerSecond = ((await page.evaluate(() => window.gleamdropAnimationFrames)) - askedBefore) / (windowMs / 1000);
    const puts = await page.evaluate((from) => window.gleamdropPuts.slice(from), putsBefore);
    const audio = await page.evaluate(() => `${GD.renderer} renderer, audio ${GD.ctx && GD.ctx.state}, music ${GD.music && GD.music.state}`);
    t.diagnostic(`idle menu (${audio}): ${describeCpu(cpu)}`);
    // The icon moving alone is drawn at the lower decoration rate (20 a
    // second for 0.72 s of each 2.12 s, and the menu's timers): at the
    // display's 60 it would be over 20 frames a second. A loaded machine
    // only draws fewer.
    assert.ok(cpu.framesPerSecond < 14, `the idle menu draws ${cpu.framesPerSecond.toFixed(1)} frames a second`);
    // Those frames are drawn when their wait is over, without asking the
    // browser for animation frames (each costs the browser a whole frame of
    // its own).
    assert.ok(askedPerSecond < 3, `the idle menu asks for ${askedPerSecond.toFixed(1)} animation frames a second`);
    // The icon's pictures reach the canvas at that rate and no faster: the
    // menu's one-second timer, due between two of them, is stepped on time
    // but what its step drew waits for the icon's next picture (each picture
    // handed to the browser costs it a whole frame). Puts of one frame come
    // together; frames are 50 ms apart, less how much longer one step took
    // than the next on a busy machine (the display's rate would be 17).
    if (audio.startsWith('software')) {
      const frames = puts.filter((at, i) => i === 0 || at - puts[i - 1] > 5);
      const gaps = frames.slice(1).map((at, i) => at - frames[i]);
      t.diagnostic(`idle menu: ${frames.length} pictures in ${(windowMs / 1000).toFixed(2)} s, the closest ${Math.min(...gaps).toFixed(1)} ms apart`);
      assert.ok(frames.length > 10, `the icon is drawn (${frames.length} pictures)`);
      assert.ok(Math.min(...gaps) > 30, `pictures ${gaps.map((g) => g.toFixed(0)).join(' ')} ms apart`);
    }
    assert.equal(s.cur_score, played.cur_score);
    await clickAt(page, await settledButton(page, 'menu', '_btn_conitune'));
    s = await waitFor(page, 'the continued board', (st) => st.screen === SCREEN_GAME && st.settled);
    assert.equal(s.cur_score, played.cur_score, 'the score carried over');
    assert.equal(s.cur_level, played.cur_level);
    assert.deepEqual(s.cells.map((c) => c.slice(0, 3)), played.cells.map((c) => c.slice(0, 3)),
      'the same tiles in the same cells');
  } catch (err) {
    throw new Error(`${err.message}\nbrowser log:\n${browser.log.join('\n')}`);
  }
});
