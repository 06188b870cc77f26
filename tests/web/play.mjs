// What the browser tests share about playing the page: the screen ids,
// clicks at design points, a tile to pop, and the check that the canvas shows
// the board the game holds (with browser.mjs's polling of the state query).
import assert from 'node:assert/strict';
import { pagePoint, waitFor, settledButton } from './browser.mjs';

export { waitFor, settledButton };

export const SCREEN_MENU = 4;
export const SCREEN_GAME = 12;

// Clicks a design point with the mouse, as a player would.
export async function clickAt(page, [x, y]) {
  const p = await pagePoint(page, x, y);
  await page.mouse.click(p.x, p.y);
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
