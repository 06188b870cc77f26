// The browser half of the web host: Web Audio, localStorage, the bridge
// stand-ins, pointer coordinates and page hooks. Linked with --js-library;
// the C++ half (WebHost, WebAudioBackend, ...) calls these by name.
mergeInto(LibraryManager.library, {
  // ---- shared state -------------------------------------------------------
  $GD: {
    ctx: null,           // AudioContext, made on first use
    musicGain: null,
    effectsGain: null,
    // The volumes asked for before the context was made.
    musicVolume: 1,
    effectsVolume: 1,
    sounds: {},          // key -> {buffer, failed, waiters: []}
    effects: {},         // id -> {source, key}
    music: null,         // {key, loop, source, state, offset, startedAt}
    unlocked: false,     // a user gesture has happened
    // A running context costs its audio thread a wake-up every few
    // milliseconds even in silence. Once nothing has sounded for a moment it
    // is suspended ("hushed"), and the next sound resumes it.
    hushed: false,       // suspended by us for silence (not by the browser)
    waking: false,       // resuming from a hush; sounds may start meanwhile
    hushTimer: null,

    // True when the browser has Web Audio at all; the context itself is made
    // in the task after the game's first frame (gd_audio_open), or by the
    // first sound handed over (making it costs the page's start several
    // milliseconds).
    hasAudio: function() {
      return !!(window.AudioContext || window.webkitAudioContext);
    },

    audio: function() {
      if (GD.ctx) return GD.ctx;
      var Ctor = window.AudioContext || window.webkitAudioContext;
      if (!Ctor) return null;
      try {
        GD.ctx = new Ctor();
      } catch (e) {
        return null;
      }
      GD.musicGain = GD.ctx.createGain();
      GD.musicGain.gain.value = GD.musicVolume;
      GD.musicGain.connect(GD.ctx.destination);
      GD.effectsGain = GD.ctx.createGain();
      GD.effectsGain.gain.value = GD.effectsVolume;
      GD.effectsGain.connect(GD.ctx.destination);
      // Browsers start audio only from a user gesture: the first tap, click
      // or key resumes the context, and the music waiting for it starts.
      // A context hushed for silence stays so until a sound wants it.
      var unlock = function() {
        GD.unlocked = true;
        if (GD.ctx.state !== 'running' && !GD.hushed && !GD.waking) {
          GD.ctx.resume().then(function() {
            GD.startPendingMusic();
            GD.settle();
          }, function() {});
        } else {
          GD.startPendingMusic();
        }
      };
      ['pointerdown', 'touchend', 'mousedown', 'keydown'].forEach(function(type) {
        window.addEventListener(type, unlock, {capture: true});
      });
      GD.ctx.onstatechange = function() {
        if (GD.ctx.state === 'running') GD.startPendingMusic();
      };
      return GD.ctx;
    },

    // Sound can start now: the context runs, or it was only hushed (it is
    // resumed, and what starts meanwhile plays as it comes back). False
    // before the browser lets the page make sound.
    playable: function() {
      if (!GD.ctx) return false;
      if (GD.hushTimer !== null) {
        clearTimeout(GD.hushTimer);
        GD.hushTimer = null;
      }
      if (GD.hushed) {
        GD.hushed = false;
        GD.waking = true;
        var woke = function() { GD.waking = false; };
        GD.ctx.resume().then(woke, woke);
      }
      return GD.ctx.state === 'running' || GD.waking;
    },

    // Something is to be heard: music that plays (or waits for its decode)
    // at a volume above zero, or an effect.
    sounding: function() {
      var m = GD.music;
      if (m && m.state === 'playing' && GD.musicVolume > 0) return true;
      if (Object.keys(GD.effects).length > 0) return true;
      // An effect waiting for its sound to decode.
      return Object.keys(GD.sounds).some(function(k) { return GD.sounds[k].waiters.length > 0; });
    },

    // Called whenever a sound may have ended: hushes the context once
    // nothing has sounded for a second (a burst of effects keeps it awake).
    settle: function() {
      if (GD.hushTimer !== null) clearTimeout(GD.hushTimer);
      GD.hushTimer = null;
      if (!GD.ctx || GD.hushed || GD.sounding()) return;
      GD.hushTimer = setTimeout(function() {
        GD.hushTimer = null;
        if (GD.hushed || GD.waking || GD.sounding() || GD.ctx.state !== 'running') return;
        GD.hushed = true;
        GD.ctx.suspend().catch(function() {});
      }, 1000);
    },

    // The entry of a sound (made when there is none): its buffer once
    // decoded, failed when it cannot be, and who waits for it meanwhile.
    // Null without audio.
    expect: function(key) {
      if (!GD.hasAudio()) return null;
      if (!GD.sounds[key]) {
        GD.sounds[key] = {buffer: null, failed: false, decoding: false, waiters: []};
      }
      return GD.sounds[key];
    },

    // A sound's decode is over: buffer, or null when it failed.
    finishSound: function(key, s, buffer) {
      s.decoding = false;
      s.buffer = buffer;
      s.failed = !buffer;
      var waiters = s.waiters;
      s.waiters = [];
      waiters.forEach(function(w) { w(buffer); });
      if (GD.music && GD.music.key === key) {
        // A track that cannot be decoded leaves the music stopped.
        if (!buffer) GD.music.state = 'stopped';
        else GD.startPendingMusic();
      }
      GD.settle();
    },

    // Decodes a sound once; calls back with the buffer (null when it cannot
    // be decoded).
    withSound: function(key, done) {
      var s = GD.sounds[key];
      if (!s) return done(null);
      if (s.buffer || s.failed) return done(s.buffer);
      s.waiters.push(done);
    },

    startSource: function(buffer, loop, gain, offset) {
      var src = GD.ctx.createBufferSource();
      src.buffer = buffer;
      src.loop = loop;
      src.connect(gain);
      src.start(0, offset || 0);
      return src;
    },

    // Starts the music track if it should be playing and can: the sound is
    // decoded and audio is running.
    startPendingMusic: function() {
      var m = GD.music;
      if (!m || m.state !== 'playing' || m.source) return;
      var s = GD.sounds[m.key];
      if (!s || !s.buffer || !GD.playable()) return;
      var offset = m.offset % s.buffer.duration;
      m.source = GD.startSource(s.buffer, m.loop, GD.musicGain, offset);
      m.startedAt = GD.ctx.currentTime - offset;
      var source = m.source;
      source.onended = function() {
        // A track that was not looping has finished: the music is stopped.
        if (GD.music === m && m.source === source && !m.loop) {
          m.source = null;
          m.state = 'stopped';
          m.offset = 0;
          GD.settle();
        }
      };
    },

    // True when a WebGL context is drawn by a rasteriser on the processor.
    emulatedGL: function(gl) {
      var names = [String(gl.getParameter(gl.RENDERER))];
      var info = gl.getExtension('WEBGL_debug_renderer_info');
      if (info) names.push(String(gl.getParameter(info.UNMASKED_RENDERER_WEBGL)));
      var software = /swiftshader|llvmpipe|softpipe|software|basic render/i;
      return names.some(function(n) { return software.test(n); });
    },

    stopMusicSource: function() {
      var m = GD.music;
      if (!m || !m.source) return;
      m.source.onended = null;
      try { m.source.stop(); } catch (e) {}
      m.source.disconnect();
      m.source = null;
    },
  },

  // ---- audio --------------------------------------------------------------
  // Holds key as a sound still to come (its bytes follow through
  // gd_audio_load, or gd_audio_fail says there are none): music asked to play
  // meanwhile waits for it.
  gd_audio_expect__deps: ['$GD'],
  gd_audio_expect: function(keyPtr) {
    return GD.expect(UTF8ToString(keyPtr)) ? 1 : 0;
  },

  // Makes the audio context now (nothing when it is made already or the
  // browser has none).
  gd_audio_open__deps: ['$GD'],
  gd_audio_open: function() {
    GD.audio();
  },

  // Hands the file's bytes over for decoding (once per key).
  gd_audio_load__deps: ['$GD'],
  gd_audio_load: function(keyPtr, data, size) {
    var key = UTF8ToString(keyPtr);
    var s = GD.expect(key);
    if (!s || !GD.audio()) return 0;
    if (s.decoding || s.buffer || s.failed) return 1;
    s.decoding = true;
    var bytes = HEAPU8.slice(data, data + size).buffer;
    var failed = function() {
      err(key + ': cannot be decoded by this browser. Fallback: the game plays on without ' +
          'this sound.');
      GD.finishSound(key, s, null);
    };
    try {
      GD.ctx.decodeAudioData(bytes, function(buffer) { GD.finishSound(key, s, buffer); }, failed);
    } catch (e) {
      failed();
    }
    return 1;
  },

  // The expected sound cannot be had (the C++ side has said why).
  gd_audio_fail__deps: ['$GD'],
  gd_audio_fail: function(keyPtr) {
    var key = UTF8ToString(keyPtr);
    var s = GD.sounds[key];
    if (s && !s.decoding && !s.buffer && !s.failed) GD.finishSound(key, s, null);
  },

  gd_audio_loaded__deps: ['$GD'],
  gd_audio_loaded: function(keyPtr) {
    return GD.sounds[UTF8ToString(keyPtr)] ? 1 : 0;
  },

  gd_audio_unload__deps: ['$GD'],
  gd_audio_unload: function(keyPtr) {
    var key = UTF8ToString(keyPtr);
    Object.keys(GD.effects).forEach(function(id) {
      var e = GD.effects[id];
      if (e.key === key) {
        try { e.source.stop(); } catch (err) {}
        delete GD.effects[id];
      }
    });
    if (!GD.music || GD.music.key !== key) delete GD.sounds[key];
    GD.settle();
  },

  gd_music_play__deps: ['$GD'],
  gd_music_play: function(keyPtr, loop) {
    GD.stopMusicSource();
    GD.music = {key: UTF8ToString(keyPtr), loop: !!loop, source: null, state: 'playing',
                offset: 0, startedAt: 0};
    var s = GD.sounds[GD.music.key];
    if (!s || s.failed) GD.music.state = 'stopped';
    GD.startPendingMusic();
  },

  gd_music_stop__deps: ['$GD'],
  gd_music_stop: function(release) {
    GD.stopMusicSource();
    if (GD.music) {
      if (release) delete GD.sounds[GD.music.key];
      GD.music = null;
    }
    GD.settle();
  },

  gd_music_pause__deps: ['$GD'],
  gd_music_pause: function() {
    var m = GD.music;
    if (!m || m.state !== 'playing') return;
    if (m.source) m.offset = GD.ctx.currentTime - m.startedAt;
    GD.stopMusicSource();
    m.state = 'paused';
    GD.settle();
  },

  gd_music_resume__deps: ['$GD'],
  gd_music_resume: function() {
    var m = GD.music;
    if (!m || m.state !== 'paused') return;
    m.state = 'playing';
    GD.startPendingMusic();
  },

  gd_music_playing__deps: ['$GD'],
  gd_music_playing: function() {
    return GD.music && GD.music.state === 'playing' ? 1 : 0;
  },

  gd_music_volume__deps: ['$GD'],
  gd_music_volume: function(v) {
    GD.musicVolume = v;
    if (!GD.ctx) return;
    GD.musicGain.gain.value = v;
    // Music turned up again wakes a context hushed while it was silent.
    if (GD.sounding()) GD.playable();
    else GD.settle();
  },

  gd_effects_volume__deps: ['$GD'],
  gd_effects_volume: function(v) {
    GD.effectsVolume = v;
    if (GD.ctx) GD.effectsGain.gain.value = v;
  },

  // Plays the effect under id. Before the first user gesture there is no
  // sound to be had; those effects are dropped rather than all bursting
  // out at once when audio starts.
  gd_effect_play__deps: ['$GD'],
  gd_effect_play: function(keyPtr, id, loop) {
    var key = UTF8ToString(keyPtr);
    if (!GD.playable()) return;
    var asked = GD.ctx.currentTime;
    GD.withSound(key, function(buffer) {
      // Still decoding when asked: play it only if that took a moment, so a
      // late sound does not land long after what it belonged to.
      if (!buffer || !GD.playable() || GD.ctx.currentTime - asked > 0.25) {
        GD.settle();
        return;
      }
      var src = GD.startSource(buffer, !!loop, GD.effectsGain, 0);
      GD.effects[id] = {source: src, key: key};
      src.onended = function() {
        if (GD.effects[id] && GD.effects[id].source === src) delete GD.effects[id];
        GD.settle();
      };
    });
  },

  gd_effect_stop__deps: ['$GD'],
  gd_effect_stop: function(id) {
    var e = GD.effects[id];
    if (!e) return;
    try { e.source.stop(); } catch (err) {}
    delete GD.effects[id];
    GD.settle();
  },

  gd_effect_stop_all__deps: ['$GD'],
  gd_effect_stop_all: function() {
    Object.keys(GD.effects).forEach(function(id) {
      try { GD.effects[id].source.stop(); } catch (err) {}
    });
    GD.effects = {};
    GD.settle();
  },

  gd_audio_end__deps: ['$GD'],
  gd_audio_end: function() {
    GD.stopMusicSource();
    GD.music = null;
    Object.keys(GD.effects).forEach(function(id) {
      try { GD.effects[id].source.stop(); } catch (err) {}
    });
    GD.effects = {};
    GD.sounds = {};
    GD.musicVolume = GD.effectsVolume = 1;
    if (GD.ctx) {
      GD.musicGain.gain.value = 1;
      GD.effectsGain.gain.value = 1;
    }
    GD.settle();
  },

  // ---- settings in localStorage --------------------------------------------
  // The stored text (base64 of the settings blob) as a malloc'd C string,
  // or null when there is none or storage is unavailable.
  gd_storage_load: function(keyPtr) {
    var text = null;
    try {
      text = window.localStorage.getItem(UTF8ToString(keyPtr));
    } catch (e) {
      text = null;
    }
    if (text === null) return 0;
    var size = lengthBytesUTF8(text) + 1;
    var ptr = _malloc(size);
    stringToUTF8(text, ptr, size);
    return ptr;
  },

  // 1 once the text is stored; 0 when storage refuses (full, disabled).
  gd_storage_save: function(keyPtr, valuePtr) {
    try {
      window.localStorage.setItem(UTF8ToString(keyPtr), UTF8ToString(valuePtr));
      return 1;
    } catch (e) {
      return 0;
    }
  },

  // ---- the bridge stand-ins ------------------------------------------------
  gd_confirm: function(messagePtr) {
    try {
      return window.confirm(UTF8ToString(messagePtr)) ? 1 : 0;
    } catch (e) {
      return 0;
    }
  },

  // Opens url in a new tab that gets no handle back on this page.
  gd_open_url: function(urlPtr) {
    try {
      var w = window.open(UTF8ToString(urlPtr), '_blank', 'noopener,noreferrer');
      // With noopener the call gives null even when the tab opened.
      return 1;
    } catch (e) {
      return 0;
    }
  },

  // ---- the canvas -------------------------------------------------------------
  // The renderer the page's address asks for (?renderer=gl or
  // ?renderer=software): 1 for GL, 2 for software, 0 for neither (the host
  // picks).
  gd_renderer_asked: function() {
    try {
      var asked = new URLSearchParams(window.location.search).get('renderer');
      return asked === 'gl' ? 1 : asked === 'software' ? 2 : 0;
    } catch (e) {
      return 0;
    }
  },

  // 1 when the canvas's WebGL context is drawn by a rasteriser on the
  // processor (the browser found no usable GPU): every WebGL frame then
  // costs a full emulated GL pipeline and a copy of the whole canvas for the
  // page's compositor, far more than the game's own CPU renderer.
  gd_gl_is_software__deps: ['$GD'],
  gd_gl_is_software: function() {
    var canvas = Module['canvas'];
    var gl = canvas && canvas.getContext('webgl');  // the context made for it
    return gl && GD.emulatedGL(gl) ? 1 : 0;
  },

  // The host's own pick on the last visit (the page asked for neither):
  // 1 GL, 2 software, 0 none kept. Making a WebGL context only to find it
  // emulated costs the start of every visit; the pick is kept instead, and
  // looked at again once the game is on the screen.
  gd_renderer_remembered: function() {
    try {
      var kept = window.localStorage.getItem('gleamdrop.renderer');
      return kept === 'gl' ? 1 : kept === 'software' ? 2 : 0;
    } catch (e) {
      return 0;
    }
  },

  gd_renderer_remember: function(software) {
    try {
      window.localStorage.setItem('gleamdrop.renderer', software ? 'software' : 'gl');
    } catch (e) {
      // not kept: the next visit looks again
    }
  },

  // Looks again on a canvas of its own whether this browser's WebGL is
  // emulated (a GPU may have come since), and keeps the answer for the
  // next visit; this one goes on as it started.
  gd_renderer_recheck__deps: ['$GD', 'gd_renderer_remember'],
  gd_renderer_recheck: function() {
    var gl = document.createElement('canvas').getContext('webgl', {
      alpha: false, depth: false, stencil: false, antialias: false, preserveDrawingBuffer: true,
    });
    var software = !gl || GD.emulatedGL(gl);
    if (gl) {
      var lose = gl.getExtension('WEBGL_lose_context');
      if (lose) lose.loseContext();
    }
    if (!software) out('web: this browser\'s WebGL runs on a GPU now; the next visit draws with it');
    _gd_renderer_remember(software ? 1 : 0);
  },

  // Makes the canvas show the CPU renderer's pictures through a 2D context.
  // A canvas keeps the kind of its first context, so one that had a WebGL
  // context is swapped for a fresh copy of itself (same id and attributes).
  // The context is desynchronized: each picture goes to the compositor as
  // the task that put it ends, instead of waiting for the browser's next
  // frame (a round trip to the compositor and back, and the page's own frame
  // commit, for every small change). That costs the whole browser about a
  // fifth less per drawn frame than a plain canvas or one handed over to an
  // OffscreenCanvas. A browser that does not know the hint draws as usual.
  // hadGL: the canvas was given a WebGL context. 0 when the browser gives
  // no 2D context.
  gd_canvas2d_open__deps: ['$GD'],
  gd_canvas2d_open: function(hadGL) {
    var canvas = Module['canvas'];
    if (!canvas) return 0;
    // (Asking a canvas without a context for 'webgl' would make one.)
    var old = hadGL ? canvas.getContext('webgl') : null;
    if (old) {
      var fresh = canvas.cloneNode(false);
      canvas.parentNode.replaceChild(fresh, canvas);
      Module['canvas'] = canvas = fresh;
      var lose = old.getExtension('WEBGL_lose_context');
      if (lose) lose.loseContext();  // its GPU-side resources go now
    }
    var target = canvas;
    var ctx = target.getContext('2d', {alpha: false, desynchronized: true});
    if (!ctx) return 0;
    GD.canvas2d = {target: target, ctx: ctx};
    // A 2D canvas can lose its pixels too (the browser short of memory):
    // once they are back the whole kept picture is shown again.
    target.addEventListener('contextrestored', function() {
      Module['_gleamdrop_show_whole_frame']();
    });
    return 1;
  },

  // The 2D canvas's size in pixels (a new size clears it).
  gd_canvas2d_size__deps: ['$GD'],
  gd_canvas2d_size: function(width, height) {
    var t = GD.canvas2d.target;
    if (t.width !== width) t.width = width;
    if (t.height !== height) t.height = height;
  },

  // Puts width x height RGBA pixels (at data, rows top to bottom) on the 2D
  // canvas with their top left corner at x, y (from the canvas's top left).
  gd_canvas2d_put__deps: ['$GD'],
  gd_canvas2d_put: function(data, x, y, width, height) {
    var bytes = new Uint8ClampedArray(HEAPU8.buffer, data, width * height * 4);
    GD.canvas2d.ctx.putImageData(new ImageData(bytes, width, height), x, y);
  },

  // Which renderer draws the game, for the page and its tests.
  gd_canvas_renderer__deps: ['$GD'],
  gd_canvas_renderer: function(software) {
    GD.renderer = software ? 'software' : 'gl';
  },

  // A point in client (CSS) pixels as drawing-buffer pixels of the canvas,
  // written to out[0], out[1]. 0 when there is no canvas.
  gd_canvas_point__deps: ['$GD'],
  gd_canvas_point: function(clientX, clientY, out) {
    var canvas = Module['canvas'] || document.querySelector('#canvas');
    if (!canvas) return 0;
    var r = canvas.getBoundingClientRect();
    var w = r.width || 1, h = r.height || 1;
    HEAPF32[out >> 2] = (clientX - r.left) * canvas.width / w;
    HEAPF32[(out >> 2) + 1] = (clientY - r.top) * canvas.height / h;
    return 1;
  },

  // 1 when the canvas's size on the page may have changed since the last
  // call: a ResizeObserver watches it (in device pixels where it can, so a
  // new pixel density counts too). Measuring the canvas makes the page
  // bring its style and layout up to date; this way a frame does it only
  // after a change. Always 1 without a ResizeObserver. The canvas watched
  // follows Module.canvas, which is swapped when a WebGL canvas becomes 2D.
  gd_canvas_size_changed__deps: ['$GD'],
  gd_canvas_size_changed: function() {
    var canvas = Module['canvas'];
    if (!canvas || typeof ResizeObserver === 'undefined') return 1;
    if (GD.sizeWatched !== canvas) {
      if (GD.sizeObserver) GD.sizeObserver.disconnect();
      GD.sizeObserver = new ResizeObserver(function() { GD.sizeChanged = true; });
      try {
        GD.sizeObserver.observe(canvas, {box: 'device-pixel-content-box'});
      } catch (e) {
        GD.sizeObserver.observe(canvas);
      }
      GD.sizeWatched = canvas;
      GD.sizeChanged = true;
    }
    var changed = GD.sizeChanged;
    GD.sizeChanged = false;
    return changed ? 1 : 0;
  },

  // ---- page ----------------------------------------------------------------

  // The page's hooks (web/index.html): the first drawn frame, the end.
  // stepMs is when the frame's step began. Its picture reaches the page's
  // compositor as the task that drew it ends (the browser commits the canvas
  // right after the animation-frame callbacks), so the task queued now runs
  // once the menu is really on its way to the screen: that is the time given.
  gd_page_first_frame: function(stepMs) {
    var channel = new MessageChannel();
    channel.port1.onmessage = function() {
      var ms = performance.now();
      out('web: first frame drawn ' + Math.round(ms) + ' ms after the page started loading (its ' +
          'step began at ' + Math.round(stepMs) + ' ms)');
      if (Module['onFirstFrame']) Module['onFirstFrame'](ms, stepMs);
    };
    channel.port2.postMessage(null);
  },

  gd_page_ended__deps: ['$GD'],
  gd_page_ended: function() {
    GD.ended = true;
    if (Module['onEnded']) Module['onEnded']();
  },

  // The history Back button is the phone's back key: the page keeps one
  // entry of its own on top of the one it was opened as; Back leaves that
  // entry, which is put back at once and the key handed to the game (on the
  // menu it asks whether to quit). The entry is made at the player's first
  // click or key, as browsers skip entries a page made on its own; once the
  // game has ended it is not put back, so the next Back leaves the page.
  gd_history_install__deps: ['$GD'],
  gd_history_install: function() {
    if (GD.historyInstalled || !window.history || !history.pushState) return;
    GD.historyInstalled = true;
    var mark = 'back-key';
    var ours = function (state) { return !!state && state.gleamdrop === mark; };
    var push = function () { if (!ours(history.state)) history.pushState({gleamdrop: mark}, ''); };
    var first = function () {
      ['pointerdown', 'keydown', 'touchend'].forEach(function (type) {
        window.removeEventListener(type, first, true);
      });
      if (!GD.ended) push();
    };
    ['pointerdown', 'keydown', 'touchend'].forEach(function (type) {
      window.addEventListener(type, first, true);
    });
    window.addEventListener('popstate', function (e) {
      if (ours(e.state) || GD.ended) return;  // Forward onto our entry, or the game is over
      push();
      Module['_gleamdrop_back_key']();
    });
  },

  gd_page_fatal: function(messagePtr) {
    if (Module['onFatal']) Module['onFatal'](UTF8ToString(messagePtr));
  },

  gd_page_storage_failed: function() {
    if (Module['onStorageFailed']) Module['onStorageFailed']();
  },
});
