// What the browser tests share: the web build's test site served on a free
// loopback port, and the system's Chromium driven by Playwright with a fresh
// profile. No browser is ever downloaded.
import { mkdtempSync, rmSync, existsSync, readFileSync, readdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve, dirname } from 'node:path';
import { gzipSync } from 'node:zlib';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { startServer } from '../../tools/web_server.mjs';

export const repo = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const site = process.env.GLEAMDROP_WEB_SITE || join(repo, 'build-web/site-test');
const chromiumPath = process.env.GLEAMDROP_CHROMIUM || '/usr/bin/chromium';

// Headless Chromium without a GPU draws WebGL with SwiftShader, which newer
// builds enable only when asked.
const CHROMIUM_ARGS = [
  '--disable-gpu', '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--mute-audio',
];

// Serves `folder` (the test site unless a test made its own copy).
export async function openBrowser(folder = site) {
  if (!existsSync(join(folder, 'gleamdrop.js'))) throw new Error(`no web build in ${folder} (make build-web)`);
  if (!existsSync(chromiumPath)) throw new Error(`no Chromium at ${chromiumPath} (make deps: tools/deps.sh web)`);
  const server = await startServer(folder, 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const profile = mkdtempSync(join(tmpdir(), 'gleamdrop-chromium-'));
  let context;
  try {
    context = await chromium.launchPersistentContext(profile, {
      executablePath: chromiumPath,
      headless: true,
      args: CHROMIUM_ARGS,
      viewport: { width: 480, height: 800 },
    });
  } catch (err) {
    server.close();
    rmSync(profile, { recursive: true, force: true });
    throw err;
  }
  const page = context.pages()[0] || (await context.newPage());
  const log = [];
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push(`page error: ${e.message}`));
  return {
    url, page, log,
    async close() {
      await context.close();
      await new Promise((ok) => server.close(ok));
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Loads the page and waits for the host's first drawn frame; gives its time
// from the start of navigation in milliseconds (when the frame was handed to
// the screen; .step: when that frame's step began).
export async function loadGame(page, url) {
  if (url) await page.goto(url);
  else await page.reload();
  await page.waitForFunction(() => window.gleamdropFirstFrameMs !== undefined, null, { timeout: 30000 });
  const [drawn, step] = await page.evaluate(() => [window.gleamdropFirstFrameMs, window.gleamdropFirstStepMs]);
  return Object.assign(new Number(drawn), { step });
}

// The test build's state query.
export async function gameState(page) {
  return JSON.parse(await page.evaluate(() => Module.ccall('gleamdrop_test_state', 'string', [], [])));
}

// A design point (480 x 800, origin bottom left) as a page point.
export async function pagePoint(page, x, y) {
  const r = await page.evaluate(() => {
    const b = document.getElementById('canvas').getBoundingClientRect();
    return { left: b.left, top: b.top, width: b.width, height: b.height };
  });
  return { x: r.left + (x / 480) * r.width, y: r.top + ((800 - y) / 800) * r.height };
}

// Sizes of what a player downloads, raw and gzip'd, in bytes.
export function downloadSizes(folder = site) {
  const out = {};
  for (const f of ['gleamdrop.wasm', 'gleamdrop.js', 'gleamdrop.data', 'index.html']) {
    const bytes = readFileSync(join(folder, f));
    out[f] = { raw: bytes.length, gzip: gzipSync(bytes, { level: 9 }).length };
  }
  return out;
}

// CPU seconds (user + system) used so far by every process this test
// started (the browser's, its renderer and GPU processes included), the
// test's own node process left out, and how they split: the page's
// renderer processes and their main threads, the GPU process (which
// composites the page, and with SwiftShader also runs its WebGL), and
// audio (the renderers' audio threads and the audio service).
export function browserCpuSeconds() {
  const tick = 100;  // USER_HZ on Linux
  const ticksOf = (stat) => {
    const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    return { ppid: Number(f[1]), ticks: Number(f[11]) + Number(f[12]) };
  };
  const procs = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      // Chromium rewrites its command line as one string: no NULs between.
      const cmd = readFileSync(`/proc/${name}/cmdline`, 'utf8');
      procs.set(Number(name), { ...ticksOf(readFileSync(`/proc/${name}/stat`, 'utf8')), cmd });
    } catch {
      // the process ended meanwhile
    }
  }
  const out = { total: 0, page: 0, pageMain: 0, gpu: 0, audio: 0 };
  for (const [pid, p] of procs) {
    let ours = false;
    for (let q = p.ppid; q && !ours; q = procs.get(q)?.ppid) ours = q === process.pid;
    if (!ours) continue;
    out.total += p.ticks;
    const type = /--type=(\S+)/.exec(p.cmd)?.[1];
    if (type === 'gpu-process') out.gpu += p.ticks;
    if (/--utility-sub-type=audio\./.test(p.cmd)) out.audio += p.ticks;
    if (type !== 'renderer') continue;
    out.page += p.ticks;
    let threads = [];
    try {
      threads = readdirSync(`/proc/${pid}/task`);
    } catch {
      continue;
    }
    for (const tid of threads) {
      try {
        const stat = readFileSync(`/proc/${pid}/task/${tid}/stat`, 'utf8');
        const t = ticksOf(stat).ticks;
        if (Number(tid) === pid) out.pageMain += t;
        if (/^\(Audio/.test(stat.slice(stat.indexOf('(')))) out.audio += t;
      } catch {
        // the thread ended meanwhile
      }
    }
  }
  for (const k of Object.keys(out)) out[k] /= tick;
  return out;
}

// The idle menu's shop icon moves for 0.72 s of every 2.12 s
// (assets/ani/show_shop_icon.ani): a window of whole cycles takes its
// frames at their true share; 5 s held two bursts or three by chance.
export const MENU_CYCLE_MS = 2120;

// Share of one core (percent) used over `ms` milliseconds of leaving the
// page alone, by part (browserCpuSeconds), and the game's frames per second.
export async function idleCpu(page, ms) {
  const frames = async () => (await gameState(page)).frames;
  const f0 = await frames(), b0 = browserCpuSeconds(), t0 = Date.now();
  await page.waitForTimeout(ms);
  const b1 = browserCpuSeconds(), t1 = Date.now(), f1 = await frames();
  const s = (t1 - t0) / 1000;
  const out = { framesPerSecond: (f1 - f0) / s };
  for (const k of Object.keys(b0)) out[k] = (100 * (b1[k] - b0[k])) / s;
  return out;
}

// One line for a test's report.
export function describeCpu(c) {
  return `${c.total.toFixed(1)} % of a core for the whole browser: ${c.page.toFixed(1)} % the page's ` +
    `process (${c.pageMain.toFixed(1)} % its main thread), ${c.gpu.toFixed(1)} % the GPU process, ` +
    `${c.audio.toFixed(1)} % audio; ${c.framesPerSecond.toFixed(1)} frames/s`;
}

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
