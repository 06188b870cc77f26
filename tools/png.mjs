// Reads and writes 8-bit, non-interlaced PNGs with node's zlib alone: the
// web build's asset step and the browser tests share it.
import { inflateSync, deflateSync } from 'node:zlib';

const SIGNATURE = Buffer.from('89504e470d0a1a0a', 'hex');
// Bytes per pixel by colour type: grey, RGB, palette, grey + alpha, RGBA.
const CHANNELS = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 };

// The picture's chunks and its pixels with the row filters undone (rows of
// width * channels bytes). Throws on what it does not read.
export function readPng(buf) {
  if (buf.length < 8 || !buf.subarray(0, 8).equals(SIGNATURE)) throw new Error('not a PNG');
  const chunks = [];
  let pos = 8, ihdr = null;
  while (pos + 12 <= buf.length) {
    const len = buf.readUInt32BE(pos);
    const kind = buf.toString('latin1', pos + 4, pos + 8);
    if (pos + 12 + len > buf.length) throw new Error(`${kind} chunk runs past the end`);
    const body = buf.subarray(pos + 8, pos + 8 + len);
    chunks.push({ kind, body });
    if (kind === 'IHDR') ihdr = body;
    pos += 12 + len;
    if (kind === 'IEND') break;
  }
  if (!ihdr) throw new Error('no IHDR');
  const width = ihdr.readUInt32BE(0), height = ihdr.readUInt32BE(4);
  const depth = ihdr[8], type = ihdr[9], interlace = ihdr[12];
  const channels = CHANNELS[type];
  if (depth !== 8 || !channels || interlace) {
    throw new Error(`unsupported PNG (depth ${depth}, type ${type}, interlace ${interlace})`);
  }
  const raw = inflateSync(Buffer.concat(chunks.filter((c) => c.kind === 'IDAT').map((c) => c.body)));
  const stride = width * channels;
  if (raw.length < height * (stride + 1)) throw new Error('image data too short');
  const pixels = Buffer.alloc(height * stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const row = y * stride, up = row - stride;
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? pixels[row + x - channels] : 0;
      const b = y > 0 ? pixels[up + x] : 0;
      const c = x >= channels && y > 0 ? pixels[up + x - channels] : 0;
      let v = line[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      } else if (filter !== 0) throw new Error(`row ${y}: unknown filter ${filter}`);
      pixels[row + x] = v & 0xff;
    }
  }
  return { width, height, channels, chunks, pixels };
}

// zlib's own crc32 is newer than Debian 12's node.
const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(kind, body) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(body.length, 0);
  head.write(kind, 4, 'latin1');
  const tail = Buffer.alloc(4);
  tail.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), body])), 0);
  return Buffer.concat([head, body, tail]);
}

// The private chunk by which the engine's reader knows that a picture's
// colours are stored already multiplied by alpha (engine/formats/Image.h).
export const PREMULTIPLIED_CHUNK = 'gdPM';

// RGBA pixels with their colours multiplied by alpha, rounded as the engine
// does it: (c * a + 127) / 255, rounded down.
export function premultiply(rgba) {
  const out = Buffer.from(rgba);
  for (let i = 0; i < out.length; i += 4) {
    const a = out[i + 3];
    if (a === 255) continue;
    for (let k = 0; k < 3; k++) out[i + k] = Math.floor((out[i + k] * a + 127) / 255);
  }
  return out;
}

// The same picture with every row unfiltered (filter 0) and deflated at
// `level`: its other chunks are kept in their order, its image data becomes
// one IDAT where the first was. With `premultiplied`, an RGBA picture's
// colours are stored multiplied by alpha and marked so.
export function writeUnfilteredPng(png, level = 9, { premultiplied = false } = {}) {
  const mark = premultiplied && png.channels === 4;
  const pixels = mark ? premultiply(png.pixels) : png.pixels;
  const stride = png.width * png.channels;
  const raw = Buffer.alloc(png.height * (stride + 1));
  for (let y = 0; y < png.height; y++) pixels.copy(raw, y * (stride + 1) + 1, y * stride, (y + 1) * stride);
  const parts = [SIGNATURE];
  let wrote = false;
  for (const c of png.chunks) {
    if (c.kind === PREMULTIPLIED_CHUNK) continue;
    if (c.kind !== 'IDAT') parts.push(chunk(c.kind, c.body));
    else if (!wrote) {
      if (mark) parts.push(chunk(PREMULTIPLIED_CHUNK, Buffer.alloc(0)));
      parts.push(chunk('IDAT', deflateSync(raw, { level })));
      wrote = true;
    }
  }
  return Buffer.concat(parts);
}
