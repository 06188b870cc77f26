#pragma once
// Checks that a sound file's bytes are whole before they are handed to a
// decoder. The decoders play what they can: a cut-short or damaged MP3
// comes out as a clipped sound or a burst of noise, with no error. The
// files carry what is needed to tell: Ogg pages have checksums and the last
// one is marked; an MP3's frames follow one another, and the encoder's info
// frame gives the stream's length and a checksum of its audio; a WAV's
// chunks give their sizes.
#include <string>
#include <string_view>

namespace eng {

// Why `bytes` cannot be played as they are, in a few words ("is empty",
// "is cut short (...)", "is damaged (...)", "is not an Ogg, MP3 or WAV
// file"), or empty when they are a whole Ogg, MP3 or WAV file.
std::string soundFileProblem(std::string_view bytes);
// Reads the sound asset at `path` into `bytes` and checks them: what
// soundFileProblem says, or "missing" when there is no such file.
std::string readSoundFile(const std::string& path, std::string& bytes);

}  // namespace eng
