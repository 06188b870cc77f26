// Reads the 8-bit RGB/RGBA PNGs that Chromium's screenshots are, so the
// test can look at real pixels without another package.
import { readPng } from '../../tools/png.mjs';

export function decodePng(buf) {
  const { width, height, channels, pixels } = readPng(buf);
  if (channels !== 3 && channels !== 4) throw new Error(`unsupported PNG (${channels} channels)`);
  return {
    width, height,
    // [r, g, b] at a pixel.
    at(x, y) {
      const i = (Math.round(y) * width + Math.round(x)) * channels;
      return [pixels[i], pixels[i + 1], pixels[i + 2]];
    },
  };
}
