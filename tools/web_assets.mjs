// The web build's copy of the asset tree (node tools/web_assets.mjs SRC DEST):
// every file as it is, except PNGs, which are written again with no row
// filters and zlib's best compression whenever that makes them no larger,
// and RGBA ones also with their colours stored already multiplied by alpha
// (marked by the engine's private chunk, engine/formats/Image.h) as long as
// that costs at most PREMULTIPLIED_SLACK more bytes.
// The page decodes its pictures on its one thread before the first frame:
// an unfiltered picture decodes in about half the time (the filters are
// undone per byte), one stored premultiplied spares the pass over its
// pixels after that (some 10 ms for the tile sheet), and the picture sheets,
// mostly flat colour and empty space, come out about half their size. The
// game shows the same pixels.
import { mkdirSync, readdirSync, readFileSync, writeFileSync, rmSync, statSync } from 'node:fs';
import { join, relative, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { readPng, writeUnfilteredPng } from './png.mjs';

// How much larger (a share of the PNG's bytes) a premultiplied copy may be:
// the sheet's is 4 % larger, some 15 KB of a download of a megabyte.
export const PREMULTIPLIED_SLACK = 0.05;

// The bytes the web build ships for a file.
export function webCopy(name, bytes) {
  if (!name.toLowerCase().endsWith('.png')) return bytes;
  let png;
  try {
    png = readPng(bytes);
  } catch {
    return bytes;  // one the game reads its own way (or damaged): as it is
  }
  const ownAlpha = png.channels === 4 && !png.chunks.some((c) => c.kind === 'PLTE' || c.kind === 'tRNS');
  if (ownAlpha) {
    const premultiplied = writeUnfilteredPng(png, 9, { premultiplied: true });
    if (premultiplied.length <= bytes.length * (1 + PREMULTIPLIED_SLACK)) return premultiplied;
  }
  const again = writeUnfilteredPng(png);
  return again.length <= bytes.length ? again : bytes;
}

function copyTree(src, dest, stats) {
  mkdirSync(dest, { recursive: true });
  for (const entry of readdirSync(src, { withFileTypes: true })) {
    const from = join(src, entry.name), to = join(dest, entry.name);
    if (entry.isDirectory()) {
      copyTree(from, to, stats);
    } else if (entry.isFile()) {
      const bytes = readFileSync(from);
      const out = webCopy(entry.name, bytes);
      if (out !== bytes) stats.push(`${relative(stats.root, from)}: ${bytes.length} -> ${out.length} bytes`);
      writeFileSync(to, out);
    }
  }
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [src, dest] = process.argv.slice(2);
  if (!src || !dest || !statSync(src).isDirectory()) {
    console.error('usage: node tools/web_assets.mjs SRC_FOLDER DEST_FOLDER');
    process.exit(2);
  }
  // Afresh each time, so a file removed from the tree leaves the copy too.
  rmSync(dest, { recursive: true, force: true });
  const stats = [];
  stats.root = src;
  copyTree(src, dest, stats);
  for (const line of stats) console.log(`web assets: ${line}`);
}
