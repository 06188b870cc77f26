#pragma once
// Internal to the renderer: which GL context generation is live.
//
// GL objects (textures, programs) remember the generation they were made in.
// When a GL renderer goes away its context is gone with it, so objects from
// that generation must neither be deleted (no context to delete them in) nor
// used; they are simply made again the next time a live renderer needs them.
// This also covers a host that loses and re-creates its surface.
namespace eng::detail {

// Generation of the current GL context; 0 when there is none.
unsigned liveGLEpoch();
// Called by a GL renderer when its context becomes current / goes away.
unsigned beginGLEpoch();
void endGLEpoch();

}  // namespace eng::detail
