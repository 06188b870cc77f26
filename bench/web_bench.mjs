// The web build's idle cost and first drawn menu, one or more builds side by
// side in the same run: each round opens every build in turn (a new order
// each round), one browser at a time, in the browser test's headless
// Chromium (tests/web/browser.mjs).
//
//   node bench/web_bench.mjs [--rounds 4] [--idle 6360] [--settle 9000]
//                            [--reloads 3] [--reduced-motion] SITE [SITE...]
//
// SITE is a folder holding a built web site (build-web/site-test by
// default; copy one aside to compare it with a later build), optionally
// with the page's query after a "?" (build-web/site-test?renderer=gl). For each build
// and round it takes:
//   first menu  ms from the start of a reload's navigation until the first
//               frame is handed to the screen (the page's own figure), the
//               median of --reloads reloads;
//   idle        share of one core over --idle ms of the menu left alone
//               (by default three of the shop icon's cycles, so that the
//               window holds its frames at their true share),
//               --settle ms after the last reload: the whole browser, the
//               page's process and main thread, the GPU process, audio, and
//               the game's drawn frames a second.
// Prints the medians over the rounds, each build's figures beside the
// first build's as ratios, and the machine's load average.
import { loadavg } from 'node:os';
import { resolve } from 'node:path';
import { openBrowser, loadGame, idleCpu, MENU_CYCLE_MS, site as defaultSite } from '../tests/web/browser.mjs';

function parseArgs(argv) {
  const opts = { rounds: 4, idle: 3 * MENU_CYCLE_MS, settle: 9000, reloads: 3, reducedMotion: false, sites: [] };
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    const number = () => {
      const v = Number(argv[++i]);
      if (!Number.isFinite(v) || v < 0) throw new Error(`${a} takes a number, not "${argv[i]}"`);
      return v;
    };
    if (a === '--rounds') opts.rounds = Math.max(1, number());
    else if (a === '--idle') opts.idle = number();
    else if (a === '--settle') opts.settle = number();
    else if (a === '--reloads') opts.reloads = Math.max(1, number());
    else if (a === '--reduced-motion') opts.reducedMotion = true;
    else if (a.startsWith('--')) throw new Error(`unknown option ${a}`);
    else {
      const q = a.indexOf('?');
      opts.sites.push(q < 0 ? resolve(a) : resolve(a.slice(0, q)) + a.slice(q));
    }
  }
  if (opts.sites.length === 0) opts.sites.push(defaultSite);
  return opts;
}

export function median(values) {
  const s = [...values].sort((x, y) => x - y);
  const m = s.length >> 1;
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
}

// One build once: a fresh browser, the first load, then the reloads timed,
// then the menu left alone.
async function measure(site, opts) {
  const q = site.indexOf('?');
  const browser = await openBrowser(q < 0 ? site : site.slice(0, q));
  try {
    const { page, url } = browser;
    if (opts.reducedMotion) await page.emulateMedia({ reducedMotion: 'reduce' });
    await loadGame(page, q < 0 ? url : url + site.slice(q));
    const reloads = [];
    for (let i = 0; i < opts.reloads; i++) reloads.push(Number(await loadGame(page)));
    await page.waitForTimeout(opts.settle);
    return { firstMenu: median(reloads), ...(await idleCpu(page, opts.idle)) };
  } finally {
    await browser.close();
  }
}

const FIGURES = [
  ['firstMenu', 'first menu (ms)', 0],
  ['total', 'whole browser %', 2],
  ['page', 'page process %', 2],
  ['pageMain', 'page main thread %', 2],
  ['gpu', 'GPU process %', 2],
  ['audio', 'audio %', 2],
  ['framesPerSecond', 'frames/s', 1],
];

async function main() {
  const opts = parseArgs(process.argv.slice(2));
  const runs = opts.sites.map(() => []);
  const loads = [loadavg()[0]];
  for (let r = 0; r < opts.rounds; r++) {
    for (let i = 0; i < opts.sites.length; i++) {
      const k = (i + r) % opts.sites.length;
      runs[k].push(await measure(opts.sites[k], opts));
      loads.push(loadavg()[0]);
    }
  }
  const medians = runs.map((rs) => Object.fromEntries(FIGURES.map(([key]) => [key, median(rs.map((x) => x[key]))])));
  console.log(`web bench: ${opts.rounds} rounds in turns, ${opts.reloads} reloads and ${opts.idle} ms idle ` +
    `(after ${opts.settle} ms) per run${opts.reducedMotion ? ', reduced motion' : ''}; ` +
    `load average ${Math.min(...loads).toFixed(1)}-${Math.max(...loads).toFixed(1)} ` +
    `on ${(await import('node:os')).cpus().length} cores`);
  console.log(['build', ...FIGURES.map(([, name]) => name)].join(' | '));
  opts.sites.forEach((s, i) => {
    const cells = FIGURES.map(([key, , digits]) => {
      const v = medians[i][key];
      const base = medians[0][key];
      const ratio = i > 0 && base > 0 ? ` (${(v / base).toFixed(2)}x)` : '';
      return v.toFixed(digits) + ratio;
    });
    console.log([s, ...cells].join(' | '));
    console.log(`  per round: first menu ${runs[i].map((x) => x.firstMenu.toFixed(0)).join(' ')} ms; ` +
      `whole browser ${runs[i].map((x) => x.total.toFixed(1)).join(' ')} %`);
  });
}

await main();
