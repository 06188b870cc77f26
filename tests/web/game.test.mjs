// The web build in a real browser: the page loads, the game draws, input
// reaches it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { decodePng } from './png.mjs';
import { openBrowser, loadGame, gameState, pagePoint, downloadSizes } from './browser.mjs';

const SCREENSHOT = '/tmp/gleamdrop-web-game.png';

// Mean brightness of a box around a point: tiles are bright colours with a
// white symbol in the middle, the board's well behind them is a dark blue.
function brightness(shot, x, y, half = 15) {
  let sum = 0, n = 0;
  for (let dy = -half; dy <= half; dy += 3) {
    for (let dx = -half; dx <= half; dx += 3) {
      const [r, g, b] = shot.at(x + dx, y + dy);
      sum += Math.max(r, g, b);
      n++;
    }
  }
  return sum / n;
}

test('the page loads, draws the board and a click pops a tile', async (t) => {
  const browser = await openBrowser();
  t.after(() => browser.close());
  const { page, url } = browser;
  try {
    const firstFrameMs = await loadGame(page, url);
    t.diagnostic(`first frame drawn ${firstFrameMs.toFixed(0)} ms after navigation started`);
    const sizes = downloadSizes();
    const total = Object.values(sizes).reduce((n, s) => n + s.gzip, 0);
    for (const [f, s] of Object.entries(sizes)) t.diagnostic(`${f}: ${s.raw} bytes, ${s.gzip} gzip'd`);
    t.diagnostic(`whole download gzip'd: ${(total / 1048576).toFixed(2)} MiB`);

    const before = await gameState(page);
    await page.waitForTimeout(500);
    const state = await gameState(page);
    assert.ok(state.frames > before.frames, 'the frame loop runs');

    // The demo's tile in the bottom-left cell (design point 33, 130).
    const cell = await pagePoint(page, 33, 130);
    const shot = decodePng(await page.screenshot());
    writeFileSync(SCREENSHOT, await page.screenshot());
    const tile = brightness(shot, cell.x, cell.y);
    assert.ok(tile > 150, `a coloured tile is drawn at the cell (brightness ${tile})`);

    await page.mouse.click(cell.x, cell.y);
    // The tile fades out in a quarter of a second; its sparkles fly off after.
    let after = tile;
    for (let i = 0; i < 20 && after >= tile - 50; i++) {
      await page.waitForTimeout(100);
      after = brightness(decodePng(await page.screenshot()), cell.x, cell.y);
    }
    assert.ok(after < tile - 50, `the tile popped (brightness before ${tile}, after ${after})`);
  } catch (err) {
    throw new Error(`${err.message}\nbrowser log:\n${browser.log.join('\n')}`);
  }
});
