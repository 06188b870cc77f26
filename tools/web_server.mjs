// A small static file server for the web build, on the loopback address
// only. `make web` runs it on build-web/site; the browser test starts one on
// a free port for its own copy of the site.
//
//   node tools/web_server.mjs FOLDER [PORT]
import { createServer } from 'node:http';
import { createReadStream, realpathSync, statSync } from 'node:fs';
import { extname, join, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.png': 'image/png',
  '.css': 'text/css; charset=utf-8',
};

// Precompressed copies, best first: FILE.br, then FILE.gz (tools/precompress.sh).
const ENCODINGS = [['br', '.br'], ['gzip', '.gz']];

// True when the Accept-Encoding header takes `coding` (listed, or by `*`,
// and not with q=0).
export function acceptsEncoding(header, coding) {
  let star = false;
  for (const part of String(header || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';').map((p) => p.trim());
    if (!name) continue;
    const q = params.find((p) => p.startsWith('q='));
    const ok = !q || Number(q.slice(2)) > 0;
    if (name === coding) return ok;
    if (name === '*') star = ok;
  }
  return star;
}

// The precompressed copy of `file` to send for this request, or null: one
// the client accepts, that is a file inside `root` (links resolved) and not
// older than the file itself (a stale copy would serve an old build).
function precompressed(root, file, acceptHeader) {
  const mtime = statSync(file).mtimeMs;
  for (const [coding, ext] of ENCODINGS) {
    if (!acceptsEncoding(acceptHeader, coding)) continue;
    try {
      const copy = realpathSync(file + ext);
      if (!copy.startsWith(root + sep)) continue;
      const st = statSync(copy);
      if (st.isFile() && st.mtimeMs >= mtime) return { coding, path: copy, size: st.size };
    } catch {
      // no such copy
    }
  }
  return null;
}

// True when an If-None-Match header names `tag` (or is `*`).
export function matchesTag(header, tag) {
  if (!header) return false;
  return String(header).split(',').some((t) => {
    const name = t.trim().replace(/^W\//, '');
    return name === '*' || name === tag;
  });
}

// Serves the files under `folder` (and nothing outside it, links included)
// on 127.0.0.1:port; port 0 picks a free one. A file with a precompressed
// copy beside it goes out as that copy to clients that accept its coding.
// Resolves to the running server once it listens; its URL is
// `http://127.0.0.1:${server.address().port}/`.
export function startServer(folder, port = 0) {
  const root = realpathSync(resolve(folder));
  const server = createServer((req, res) => {
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, { Allow: 'GET, HEAD' }).end();
      return;
    }
    let file;
    try {
      const path = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
      file = realpathSync(join(root, path.endsWith('/') ? path + 'index.html' : path));
      if (file !== root && !file.startsWith(root + sep)) throw new Error('outside');
      if (!statSync(file).isFile()) throw new Error('not a file');
    } catch {
      res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
      return;
    }
    const copy = precompressed(root, file, req.headers['accept-encoding']);
    const sent = statSync(copy ? copy.path : file);
    // The bytes sent, as the browser's cache knows them: a reload asks
    // whether they are still these and gets a bodiless 304 if so (its
    // cached copy, and the compiled code the browser keeps beside it, are
    // used again); a rebuilt file has another tag.
    const tag = `"${copy ? copy.coding : 'identity'}-${sent.size}-${Math.floor(sent.mtimeMs)}"`;
    const headers = {
      'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
      'Content-Length': sent.size,
      // Always asked again, so a rebuilt site is picked up on reload.
      'Cache-Control': 'no-cache',
      ETag: tag,
      'X-Content-Type-Options': 'nosniff',
      Vary: 'Accept-Encoding',
    };
    if (copy) headers['Content-Encoding'] = copy.coding;
    if (matchesTag(req.headers['if-none-match'], tag)) {
      delete headers['Content-Length'];
      res.writeHead(304, headers).end();
      return;
    }
    res.writeHead(200, headers);
    if (req.method === 'HEAD') res.end();
    else createReadStream(copy ? copy.path : file).pipe(res);
  });
  return new Promise((ok, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', () => ok(server));
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [folder, port = '8000'] = process.argv.slice(2);
  if (!folder) {
    console.error('usage: node tools/web_server.mjs FOLDER [PORT]');
    process.exit(2);
  }
  startServer(folder, Number(port)).then(
    (server) => {
      console.log(`Gleamdrop is served at http://127.0.0.1:${server.address().port}/ (Ctrl-C stops it)`);
    },
    (err) => {
      console.error(`web_server: cannot listen on 127.0.0.1:${port}: ${err.message}`);
      process.exit(1);
    });
}
