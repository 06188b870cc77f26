// What the browser tests share about playing the page: the screen ids, the
// polling of the test copy's state query, clicks at design points, and the
// check that the canvas shows the board the game holds.
import assert from 'node:assert/strict';
import { gameState, pagePoint } from './browser.mjs';

export const SCREEN_MENU = 4;
export const SCREEN_GAME = 12;

// Polls the state query until cond holds; fails with the last state.
export async function waitFor(page, what, cond, timeout = 20000) {
  const until = Date.now() + timeout;
  let s;
  for (;;) {
    s = await gameState(page);
    if (cond(s)) return s;
    if (Date.now() > until) throw new Error(`timed out waiting for ${what}; last state ${JSON.stringify(s)}`);
    await page.waitForTimeout(100);
  }
}

// Clicks a design point with the mouse, as a player would.
export async function clickAt(page, [x, y]) {
  const p = await pagePoint(page, x, y);
  await page.mouse.click(p.x, p.y);
}

// A named button once it has stopped moving (the menu pops in).
export async function settledButton(page, screen, name) {
  let last = null;
  return (await waitFor(page, `${name} to hold still`, (s) => {
    const b = s[screen][name];
    const still = b && last && b[0] === last[0] && b[1] === last[1];
    last = b;
    return still;
  }))[screen][name];
}

// A tile with a same-coloured neighbour: tapping it pops a group.
export function groupCell(cells) {
  const at = new Map(cells.map((c) => [`${c[0]},${c[1]}`, c]));
  return cells.find(([r, c, colour]) =>
    [[1, 0], [-1, 0], [0, 1], [0, -1]].some(([dr, dc]) => at.get(`${r + dr},${c + dc}`)?.[2] === colour));
}

// Hue (degrees) of the tiles' glossy upper-left corner, away from the white
// symbol in their middle, by tile colour: green, red, yellow, purple, blue.
const HUES = [135, 355, 45, 270, 210];

function hueOf([r, g, b]) {
  const max = Math.max(r, g, b), min = Math.min(r, g, b), d = max - min || 1;
  const h = max === r ? ((g - b) / d) % 6 : max === g ? (b - r) / d + 2 : (r - g) / d + 4;
  return (h * 60 + 360) % 360;
}

async function cornerColour(page, shot, [x, y]) {
  const p = await pagePoint(page, x, y);
  const sum = [0, 0, 0];
  let n = 0;
  for (let dy = -14; dy <= -8; dy += 2) {
    for (let dx = -14; dx <= -8; dx += 2) {
      shot.at(p.x + dx, p.y + dy).forEach((v, i) => (sum[i] += v));
      n++;
    }
  }
  return sum.map((v) => v / n);
}

// What is on the canvas (a decoded screenshot) is the board the game holds:
// each tile's colour where its cell is.
export async function checkTilesShown(page, shot, cells) {
  for (const [r, c, colour, point] of cells) {
    const rgb = await cornerColour(page, shot, point);
    const off = Math.abs(((hueOf(rgb) - HUES[colour] + 540) % 360) - 180);
    assert.ok(off < 30 && Math.max(...rgb) > 150,
      `cell ${r},${c} should show colour ${colour}, shows rgb ${rgb.map(Math.round)}`);
  }
}
