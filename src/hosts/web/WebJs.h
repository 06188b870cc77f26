#pragma once
// The functions of library_gleamdrop.js, the browser half of the web host.
// Strings are UTF-8, C-terminated.
#include <cstddef>

extern "C" {
// Audio (Web Audio). Sounds are known by key (their asset path).
// gd_audio_expect holds key as a sound whose bytes come later, through
// gd_audio_load, or never (gd_audio_fail: it cannot be had). 0 without audio.
int gd_audio_expect(const char* key);
int gd_audio_load(const char* key, const void* data, size_t size);
void gd_audio_fail(const char* key);
int gd_audio_loaded(const char* key);
void gd_audio_unload(const char* key);
void gd_music_play(const char* key, int loop);
void gd_music_stop(int release);
void gd_music_pause();
void gd_music_resume();
int gd_music_playing();
void gd_music_volume(float volume);
void gd_effects_volume(float volume);
void gd_effect_play(const char* key, unsigned int id, int loop);
void gd_effect_stop(unsigned int id);
void gd_effect_stop_all();
void gd_audio_end();
// Makes the page's audio context (done otherwise by the first gd_audio_load).
void gd_audio_open();
// localStorage; gd_storage_load returns a malloc'd string or null.
char* gd_storage_load(const char* key);
int gd_storage_save(const char* key, const char* value);
// The bridge stand-ins.
int gd_confirm(const char* message);
int gd_open_url(const char* url);
// The canvas. gd_renderer_asked: what the page's address asks for (0 the
// host's pick, 1 GL, 2 software). gd_gl_is_software: 1 when the canvas's
// WebGL is emulated on the processor. The 2D canvas the CPU renderer's
// pictures are put on: gd_canvas2d_open (hadGL: the canvas was given a
// WebGL context; 0 when there is no 2D canvas), its size,
// and width x height RGBA pixels put at x, y from its top left.
int gd_renderer_asked();
int gd_gl_is_software();
// The host's own pick kept from the last visit (0 none, 1 GL, 2 software),
// keeping this one's, and looking again (on a canvas of its own) for the next.
int gd_renderer_remembered();
void gd_renderer_remember(int software);
void gd_renderer_recheck();
int gd_canvas2d_open(int hadGL);
void gd_canvas2d_size(int width, int height);
void gd_canvas2d_put(const void* rgba, int x, int y, int width, int height);
void gd_canvas_renderer(int software);
// Client pixels to the canvas's drawing-buffer pixels (out: x, y).
int gd_canvas_point(double clientX, double clientY, float* out);
// 1 when the canvas's size on the page may have changed since the last call
// (always 1 where the browser cannot watch it for changes).
int gd_canvas_size_changed();
// Page hooks.
void gd_page_first_frame(double ms);
void gd_page_ended();
// Makes the browser's history Back button call gleamdrop_back_key() (once).
void gd_history_install();
// The game cannot run as installed: the page shows `message` instead.
void gd_page_fatal(const char* message);
// A settings write failed (storage full or refused); the page tells the
// player once that progress is not being kept.
void gd_page_storage_failed();
}
