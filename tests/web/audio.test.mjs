// The page's sound goes quiet when nothing is heard: a Web Audio context
// that runs costs its audio thread every few milliseconds, sound or not. The
// page suspends it once music and effects are over and resumes it for the
// next sound; music keeps its place, and an effect asked for meanwhile is
// heard.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { openBrowser, loadGame } from './browser.mjs';
import { SCREEN_MENU, SCREEN_GAME, waitFor, clickAt, settledButton } from './play.mjs';

const audioState = (page) => page.evaluate(() => ({
  ctx: GD.ctx && GD.ctx.state,
  music: GD.music && GD.music.state,
  started: !!(GD.music && GD.music.source),
  offset: GD.music ? GD.music.offset : 0,
  effects: Object.keys(GD.effects).length,
}));

async function until(page, what, cond, timeout = 5000) {
  const end = Date.now() + timeout;
  for (;;) {
    const a = await audioState(page);
    if (cond(a)) return a;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}; audio ${JSON.stringify(a)}`);
    await page.waitForTimeout(50);
  }
}

// The page as the browser shows it when the tab is hidden (true) or shown.
async function setHidden(page, hidden) {
  await page.evaluate((h) => {
    if (h) {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
    } else {
      delete document.hidden;
      delete document.visibilityState;
    }
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

test('audio is suspended while nothing sounds and resumed for the next sound', async (t) => {
  const browser = await openBrowser();
  t.after(() => browser.close());
  const { page, url } = browser;
  try {
    await loadGame(page, url);
    await waitFor(page, 'the menu', (st) => st.screen === SCREEN_MENU && st.menu._btn_start);
    // The click is the gesture the browser waits for; the game's music plays.
    await clickAt(page, await settledButton(page, 'menu', '_btn_start'));
    await waitFor(page, 'the game', (st) => st.screen === SCREEN_GAME);
    await until(page, 'the music', (a) => a.ctx === 'running' && a.music === 'playing' && a.started);
    await page.waitForTimeout(1500);
    assert.equal((await audioState(page)).ctx, 'running', 'music keeps the audio running');

    // Hidden, the game pauses its music; a moment later audio is suspended.
    await setHidden(page, true);
    let a = await until(page, 'audio to be suspended', (s) => s.ctx === 'suspended');
    assert.equal(a.music, 'paused');
    assert.ok(a.offset > 1, `the music's place is kept (${a.offset} s)`);

    // An effect on the suspended audio wakes it and is played; once it is
    // over the audio goes quiet again.
    const effect = await page.evaluate(() => {
      const key = Object.keys(GD.sounds).find((k) => /pop/.test(k) && GD.sounds[k].buffer);
      if (!key) return null;
      const ptr = _malloc(key.length * 4 + 1);
      stringToUTF8(key, ptr, key.length * 4 + 1);
      _gd_effect_play(ptr, 4242, 0);
      _free(ptr);
      return key;
    });
    assert.ok(effect, 'a decoded effect to play');
    a = await until(page, 'the effect to wake the audio', (s) => s.ctx === 'running');
    await until(page, 'the effect to end and the audio to go quiet', (s) => s.effects === 0 && s.ctx === 'suspended');

    // Shown again: the music goes on from its place and audio runs.
    await setHidden(page, false);
    a = await until(page, 'the music to come back', (s) => s.ctx === 'running' && s.music === 'playing' && s.started);
    await page.waitForTimeout(1500);
    assert.equal((await audioState(page)).ctx, 'running', 'the music keeps it running');
  } catch (err) {
    throw new Error(`${err.message}\nbrowser log:\n${browser.log.join('\n')}`);
  }
});
