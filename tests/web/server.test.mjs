// The site server: precompressed copies go to clients that take their
// coding, and never a copy that is stale or lies outside the site; a
// reload that still has the bytes sent gets a bodiless 304, and a rebuilt
// file is sent again.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, writeFileSync, symlinkSync, utimesSync, rmSync } from 'node:fs';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { gunzipSync, brotliDecompressSync, gzipSync, brotliCompressSync } from 'node:zlib';
import { startServer, acceptsEncoding, matchesTag } from '../../tools/web_server.mjs';

function get(port, path, acceptEncoding, ifNoneMatch) {
  return new Promise((ok, fail) => {
    const headers = acceptEncoding === undefined ? {} : { 'Accept-Encoding': acceptEncoding };
    if (ifNoneMatch !== undefined) headers['If-None-Match'] = ifNoneMatch;
    request({ host: '127.0.0.1', port, path, headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => ok({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    }).on('error', fail).end();
  });
}

function plain(res) {
  const coding = res.headers['content-encoding'];
  if (coding === 'br') return brotliDecompressSync(res.body).toString();
  if (coding === 'gzip') return gunzipSync(res.body).toString();
  return res.body.toString();
}

test('Accept-Encoding is read with its q values and wildcard', () => {
  const cases = [
    ['gzip, deflate, br', 'br', true],
    ['gzip, deflate', 'br', false],
    ['br;q=0, gzip', 'br', false],
    ['BR;Q=0.5', 'br', true],
    ['*', 'gzip', true],
    ['*;q=0', 'gzip', false],
    ['gzip;q=0, *', 'gzip', false],
    ['', 'gzip', false],
    [undefined, 'gzip', false],
  ];
  for (const [header, coding, want] of cases) assert.equal(acceptsEncoding(header, coding), want, `${header} / ${coding}`);
});

test('precompressed copies are sent only when fresh, accepted and inside the site', async (t) => {
  const dir = mkdtempSync(join(tmpdir(), 'gleamdrop-server-'));
  const outside = mkdtempSync(join(tmpdir(), 'gleamdrop-outside-'));
  t.after(() => { rmSync(dir, { recursive: true, force: true }); rmSync(outside, { recursive: true, force: true }); });
  const text = 'let game = "on";\n'.repeat(50);
  writeFileSync(join(dir, 'a.js'), text);
  writeFileSync(join(dir, 'a.js.br'), brotliCompressSync(text));
  writeFileSync(join(dir, 'a.js.gz'), gzipSync(text));
  // Stale: the copy is older than the file it was made from.
  writeFileSync(join(dir, 'b.js'), 'new build\n');
  writeFileSync(join(dir, 'b.js.gz'), gzipSync('old build\n'));
  const past = new Date(Date.now() - 60000);
  utimesSync(join(dir, 'b.js.gz'), past, past);
  // A copy that is a link out of the site.
  writeFileSync(join(dir, 'c.js'), 'inside\n');
  writeFileSync(join(outside, 'c.js.gz'), gzipSync('outside\n'));
  symlinkSync(join(outside, 'c.js.gz'), join(dir, 'c.js.gz'));

  const server = await startServer(dir, 0);
  t.after(() => server.close());
  const port = server.address().port;
  const cases = [
    ['/a.js', 'gzip, deflate, br', 'br', text],
    ['/a.js', 'gzip', 'gzip', text],
    ['/a.js', 'br;q=0, gzip', 'gzip', text],
    ['/a.js', undefined, undefined, text],
    ['/b.js', 'gzip', undefined, 'new build\n'],
    ['/c.js', 'gzip', undefined, 'inside\n'],
  ];
  for (const [path, accept, coding, body] of cases) {
    const res = await get(port, path, accept);
    const what = `${path} with ${accept}`;
    assert.equal(res.status, 200, what);
    assert.equal(res.headers['content-encoding'], coding, what);
    assert.equal(res.headers['content-type'], 'text/javascript; charset=utf-8', what);
    assert.equal(Number(res.headers['content-length']), res.body.length, what);
    assert.match(res.headers.vary, /Accept-Encoding/, what);
    assert.equal(plain(res), body, what);
  }
});

test('a reload that has the bytes gets a 304; another coding or a rebuilt file is sent again', async (t) => {
  const dir = mkdtempSync(join(tmpdir(), 'gleamdrop-server-'));
  t.after(() => rmSync(dir, { recursive: true, force: true }));
  const text = 'let game = "on";\n'.repeat(50);
  writeFileSync(join(dir, 'a.js'), text);
  writeFileSync(join(dir, 'a.js.gz'), gzipSync(text));
  const server = await startServer(dir, 0);
  t.after(() => server.close());
  const port = server.address().port;

  const gz = await get(port, '/a.js', 'gzip');
  const raw = await get(port, '/a.js', undefined);
  assert.ok(gz.headers.etag && raw.headers.etag && gz.headers.etag !== raw.headers.etag,
    `each coding has its own tag (${gz.headers.etag}, ${raw.headers.etag})`);
  assert.equal(gz.headers['cache-control'], 'no-cache', 'always asked again');
  const cases = [
    ['the tag it has', 'gzip', gz.headers.etag, 304],
    ['among others, weak', 'gzip', `"x", W/${gz.headers.etag}`, 304],
    ['any', 'gzip', '*', 304],
    ['the other coding\'s tag', 'gzip', raw.headers.etag, 200],
    ['no tag', 'gzip', undefined, 200],
    ['a tag of another file', undefined, gz.headers.etag, 200],
  ];
  for (const [what, accept, tag, status] of cases) {
    const res = await get(port, '/a.js', accept, tag);
    assert.equal(res.status, status, what);
    if (status === 304) assert.equal(res.body.length, 0, `${what}: no body`);
    else assert.equal(plain(res), text, what);
  }
  // Rebuilt: the same size, a later time.
  const later = new Date(Date.now() + 5000);
  utimesSync(join(dir, 'a.js'), later, later);
  const rebuilt = await get(port, '/a.js', undefined, raw.headers.etag);
  assert.equal(rebuilt.status, 200, 'a rebuilt file is sent again');
  assert.notEqual(rebuilt.headers.etag, raw.headers.etag);
});

test('If-None-Match is read as a list of strong or weak tags', () => {
  const cases = [
    [undefined, '"a"', false],
    ['"a"', '"a"', true],
    ['"b", "a"', '"a"', true],
    ['W/"a"', '"a"', true],
    ['"ab"', '"a"', false],
    ['*', '"a"', true],
    ['', '"a"', false],
  ];
  for (const [header, tag, want] of cases) assert.equal(matchesTag(header, tag), want, `${header} / ${tag}`);
});
