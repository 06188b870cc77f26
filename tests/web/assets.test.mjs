// The web build's copy of the assets (tools/web_assets.mjs): its PNGs are
// the same pictures, pixel for pixel, as decoded by the browser itself, with
// unfiltered rows, and never larger unless stored premultiplied (then by at
// most the allowed slack); everything else is copied as it is.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { inflateSync } from 'node:zlib';
import { repo, openBrowser } from './browser.mjs';
import { readPng, premultiply, PREMULTIPLIED_CHUNK } from '../../tools/png.mjs';
import { webCopy, PREMULTIPLIED_SLACK } from '../../tools/web_assets.mjs';

function filesUnder(folder) {
  return readdirSync(folder, { withFileTypes: true, recursive: true })
    .filter((e) => e.isFile())
    .map((e) => join(e.parentPath ?? e.path, e.name));
}

// Each row's filter byte of a PNG's image data.
function rowFilters(png) {
  const raw = inflateSync(Buffer.concat(png.chunks.filter((c) => c.kind === 'IDAT').map((c) => c.body)));
  const stride = png.width * png.channels + 1;
  return Array.from({ length: png.height }, (_, y) => raw[y * stride]);
}

const marked = (png) => png.chunks.some((c) => c.kind === PREMULTIPLIED_CHUNK);

test('the web copy of each picture has the same pixels, unfiltered rows and no more bytes than allowed', async (t) => {
  const all = filesUnder(join(repo, 'assets'));
  const pictures = all.filter((f) => f.endsWith('.png'));
  assert.ok(pictures.length > 0, 'the assets have pictures');
  const changed = [];
  for (const file of all) {
    const bytes = readFileSync(file);
    const copy = webCopy(file, bytes);
    if (!file.endsWith('.png')) {
      assert.ok(copy.equals(bytes), `${file} is copied as it is`);
      continue;
    }
    if (copy.equals(bytes)) continue;
    const before = readPng(bytes), after = readPng(copy);
    assert.deepEqual([after.width, after.height, after.channels], [before.width, before.height, before.channels]);
    if (marked(after)) {
      assert.equal(after.channels, 4, `${file}: only a picture with alpha is stored premultiplied`);
      assert.ok(copy.length <= bytes.length * (1 + PREMULTIPLIED_SLACK), `${file}: ${copy.length} bytes, too many`);
      assert.ok(after.pixels.equals(premultiply(before.pixels)), `${file}: the same pixels, premultiplied`);
    } else {
      assert.ok(copy.length <= bytes.length, `${file}: ${copy.length} > ${bytes.length} bytes`);
      assert.ok(after.pixels.equals(before.pixels), `${file}: the same pixels`);
    }
    assert.ok(rowFilters(after).every((f) => f === 0), `${file}: every row unfiltered`);
    assert.deepEqual(after.chunks.filter((c) => c.kind !== 'IDAT' && c.kind !== PREMULTIPLIED_CHUNK).map((c) => c.kind),
      before.chunks.filter((c) => c.kind !== 'IDAT').map((c) => c.kind), `${file}: the other chunks kept`);
    changed.push([file, bytes, copy]);
  }
  // The tile sheet, the biggest picture the first screen waits for, reaches
  // the page unfiltered and premultiplied.
  const sheet = join(repo, 'assets', 'image', 'newPic.png');
  const onPage = readPng(webCopy(sheet, readFileSync(sheet)));
  assert.ok(rowFilters(onPage).every((f) => f === 0), 'the picture sheet has unfiltered rows on the page');
  assert.ok(marked(onPage), 'the picture sheet is stored premultiplied on the page');
  t.diagnostic(changed.map(([f, b, c]) => `${f.slice(repo.length + 1)}: ${b.length} -> ${c.length} bytes`).join('; '));

  // The browser's own decoder sees the same picture in both (the stored
  // colours of a premultiplied copy are the browser's, multiplied by alpha).
  const browser = await openBrowser();
  t.after(() => browser.close());
  await browser.page.goto(browser.url);
  for (const [file, bytes, copy] of changed) {
    const [original, stored] = await browser.page.evaluate(async ([a, b]) => {
      const pixels = async (b64) => {
        const blob = new Blob([Uint8Array.from(atob(b64), (ch) => ch.charCodeAt(0))], { type: 'image/png' });
        const bitmap = await createImageBitmap(blob, { premultiplyAlpha: 'none', colorSpaceConversion: 'none' });
        const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
        const g = canvas.getContext('2d');
        g.drawImage(bitmap, 0, 0);
        const data = g.getImageData(0, 0, bitmap.width, bitmap.height).data;
        let text = '';
        for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode(...data.subarray(i, i + 0x8000));
        return btoa(text);
      };
      return [await pixels(a), await pixels(b)];
    }, [bytes.toString('base64'), copy.toString('base64')]);
    const want = Buffer.from(original, 'base64');
    if (marked(readPng(copy))) {
      assert.ok(readPng(copy).pixels.equals(premultiply(want)), `${file}: stored as the browser's pixels, premultiplied`);
    } else {
      assert.ok(Buffer.from(stored, 'base64').equals(want), `${file}: the browser decodes the same pixels`);
    }
  }
});

test('a picture the copy cannot read is copied as it is', () => {
  const png = readFileSync(join(repo, 'assets/image/bg_menu.png'));
  const cut = png.subarray(0, Math.floor(png.length / 2));
  for (const bytes of [cut, Buffer.from('not a picture'), Buffer.alloc(0)]) {
    assert.ok(webCopy('x.png', bytes).equals(bytes));
  }
});
