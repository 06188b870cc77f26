// The site server: precompressed copies go to clients that take their
// coding, and never a copy that is stale or lies outside the site.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, writeFileSync, symlinkSync, utimesSync, rmSync } from 'node:fs';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { gunzipSync, brotliDecompressSync, gzipSync, brotliCompressSync } from 'node:zlib';
import { startServer, acceptsEncoding } from '../../tools/web_server.mjs';

function get(port, path, acceptEncoding) {
  return new Promise((ok, fail) => {
    const headers = acceptEncoding === undefined ? {} : { 'Accept-Encoding': acceptEncoding };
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
