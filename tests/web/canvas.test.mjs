// Which renderer draws the page, and that both draw the same picture: in
// this test's browser WebGL is emulated on the processor, so the page picks
// the game's own CPU renderer and puts only what changed on a 2D canvas;
// ?renderer=gl keeps WebGL. The pick is kept for the next visit. The still
// menu (reduced motion) must look the same either way, and a 2D canvas
// that lost its pixels or was resized gets the whole picture back.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { decodePng } from './png.mjs';
import { openBrowser, loadGame, gameState } from './browser.mjs';
import { SCREEN_MENU, waitFor } from './play.mjs';

// The still menu: its screenshot and the renderer in use. With reduced
// motion nothing on it moves once its opening is over; then it draws only
// for its timers, about once a second.
async function stillMenu(page, url) {
  await page.emulateMedia({ reducedMotion: 'reduce' });
  await loadGame(page, url);
  await waitFor(page, 'the menu', (st) => st.screen === SCREEN_MENU && st.menu._btn_start);
  for (let until = Date.now() + 20000, last = -100; ;) {
    const frames = (await gameState(page)).frames;
    if (frames - last <= 3) break;
    assert.ok(Date.now() < until, 'the menu comes to rest');
    last = frames;
    await page.waitForTimeout(1000);
  }
  return { renderer: await page.evaluate(() => GD.renderer), shot: decodePng(await page.screenshot()) };
}

// Pixels of a and b whose channels differ by more than `by`, and the largest difference.
function difference(a, b, by) {
  let over = 0, max = 0;
  for (let y = 0; y < a.height; y++) {
    for (let x = 0; x < a.width; x++) {
      const p = a.at(x, y), q = b.at(x, y);
      const d = Math.max(...p.map((v, k) => Math.abs(v - q[k])));
      if (d > by) over++;
      max = Math.max(max, d);
    }
  }
  return { over, share: over / (a.width * a.height), max };
}

test('the CPU renderer draws where WebGL is emulated, as WebGL would, is kept for the next visit and restores lost pixels', async (t) => {
  const browser = await openBrowser();
  t.after(() => browser.close());
  const { page, url } = browser;
  try {
    const soft = await stillMenu(page, url);
    assert.equal(soft.renderer, 'software', 'the page picks the CPU renderer over emulated WebGL');
    assert.ok(browser.log.some((l) => /WebGL runs on the processor/.test(l)), 'and says why');

    // The browser dropped the 2D canvas's pixels and gave the canvas back:
    // the kept picture is put on it whole (a frame would draw only what
    // changed, if anything).
    await page.evaluate(() => {
      const { ctx, target } = GD.canvas2d;
      ctx.fillStyle = '#000';
      ctx.fillRect(0, 0, target.width, target.height);
      target.dispatchEvent(new Event('contextrestored'));
    });
    await page.waitForTimeout(200);
    const back = decodePng(await page.screenshot());
    assert.equal(difference(soft.shot, back, 0).over, 0, 'the same picture after the loss');

    // A new canvas size clears the 2D canvas: the next frame puts the whole
    // picture on it, at the new size.
    await page.setViewportSize({ width: 720, height: 1000 });
    await page.waitForTimeout(1000);
    const box = await page.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return { left: r.left, top: r.top, width: r.width, height: r.height, pixels: GD.canvas2d.target.width };
    });
    assert.equal(box.pixels, 600, 'the canvas has the pixels of its new size');
    const resized = decodePng(await page.screenshot());
    let unlit = 0;
    for (let y = box.top + 4; y < box.top + box.height - 4; y += 23) {
      for (let x = box.left + 4; x < box.left + box.width - 4; x += 17) {
        if (Math.max(...resized.at(x, y)) < 8) unlit++;
      }
    }
    assert.equal(unlit, 0, 'no part of the resized canvas is left black');
    await page.setViewportSize({ width: 480, height: 800 });

    // The page's own style can change the canvas's size without the window
    // changing: the next frame (the menu's timer draws one a second) finds
    // it and draws at the new size.
    await page.evaluate(() => {
      const c = document.getElementById('canvas');
      c.style.width = '300px';
      c.style.height = '500px';
    });
    await page.waitForFunction(() => GD.canvas2d.target.width === 300 && GD.canvas2d.target.height === 500,
      null, { timeout: 5000 });
    await page.evaluate(() => {
      const c = document.getElementById('canvas');
      c.style.width = '';
      c.style.height = '';
    });
    await page.waitForFunction(() => GD.canvas2d.target.width === 480, null, { timeout: 5000 });

    // The pick is kept for the next visit: a reload draws on the processor
    // without making a WebGL context only to drop it, and looks again (on a
    // canvas of its own) once the game is on the screen.
    const kept = () => page.evaluate(() => localStorage.getItem('gleamdrop.renderer'));
    assert.equal(await kept(), 'software');
    await page.addInitScript(() => {
      window.gleamdropWebGL = [];
      const get = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        if (kind === 'webgl') window.gleamdropWebGL.push(performance.now());
        return get.call(this, kind, ...rest);
      };
    });
    const drawn = await loadGame(page);
    assert.equal(await page.evaluate(() => GD.renderer), 'software');
    assert.ok(browser.log.some((l) => /ran on the processor last time/.test(l)), 'the kept pick is said');
    await page.waitForFunction(() => window.gleamdropWebGL.length > 0, null, { timeout: 10000 });
    const made = await page.evaluate(() => window.gleamdropWebGL);
    assert.ok(made.length === 1 && made[0] > drawn, `one WebGL context, after the first frame (${drawn} ms): ${made}`);
    assert.equal(await kept(), 'software');
    // A kept pick that no longer holds is mended on the spot.
    await page.evaluate(() => localStorage.setItem('gleamdrop.renderer', 'gl'));
    await loadGame(page);
    assert.equal(await page.evaluate(() => GD.renderer), 'software');
    assert.equal(await kept(), 'software');

    const gl = await stillMenu(page, `${url}?renderer=gl`);
    assert.equal(gl.renderer, 'gl');
    // The two renderers round differently at edges and in blends; a wrong
    // channel order, a flipped or shifted row, or a missed rectangle shows
    // as far more.
    const d = difference(soft.shot, gl.shot, 8);
    t.diagnostic(`CPU renderer vs WebGL: ${(100 * d.share).toFixed(2)} % of the pixels differ by more than 8, at most by ${d.max}`);
    assert.ok(d.share < 0.01, `${d.over} pixels differ by more than 8 (at most by ${d.max})`);

    assert.equal((await stillMenu(page, `${url}?renderer=software`)).renderer, 'software');
  } catch (err) {
    throw new Error(`${err.message}\nbrowser log:\n${browser.log.join('\n')}`);
  }
});

test('the 2D canvas hands each picture over at once, and a browser without that draws the same', async (t) => {
  const browser = await openBrowser();
  t.after(() => browser.close());
  const { page, url } = browser;
  try {
    const direct = await stillMenu(page, url);
    assert.equal(await page.evaluate(() => GD.canvas2d.ctx.getContextAttributes().desynchronized), true,
      'the pictures skip the wait for the browser\'s next frame');
    const plain = await page.context().newPage();
    await plain.addInitScript(() => {
      const get = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, attrs) {
        if (kind !== '2d' || !attrs) return get.call(this, kind, attrs);
        const { desynchronized, ...rest } = attrs;
        return get.call(this, kind, rest);
      };
    });
    const usual = await stillMenu(plain, url);
    assert.equal(usual.renderer, 'software');
    assert.equal(await plain.evaluate(() => GD.canvas2d.ctx.getContextAttributes().desynchronized), false);
    assert.equal(difference(direct.shot, usual.shot, 0).over, 0, 'the same picture');
  } catch (err) {
    throw new Error(`${err.message}\nbrowser log:\n${browser.log.join('\n')}`);
  }
});
