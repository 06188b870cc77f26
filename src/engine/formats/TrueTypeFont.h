#pragma once
// TrueType text rendered to an 8-bit coverage bitmap, for the TTF label.
//
// The font reader does no range checking of the offsets inside a font file,
// so fonts are only ever read from the app's own asset tree — never from
// downloaded or user-supplied files.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class TrueTypeFont {
public:
    // Largest bitmap render() makes in either direction; text beyond is cut off.
    static constexpr int kMaxBitmapSize = 2048;

    struct Bitmap {
        int width = 0, height = 0;
        std::vector<uint8_t> alpha;  // width × height coverage, rows top to bottom
    };

    // The font at an asset path, read once and shared; null when the file is
    // missing or not a TrueType/OpenType font.
    static std::shared_ptr<const TrueTypeFont> load(const std::string& assetPath);
    // Forgets the shared fonts.
    static void purgeCache();

    TrueTypeFont();
    ~TrueTypeFont();
    TrueTypeFont(const TrueTypeFont&) = delete;
    TrueTypeFont& operator=(const TrueTypeFont&) = delete;

    // Takes the font file's bytes; false when they are not a usable font.
    bool initWithBytes(std::string bytes);

    // Distance between baselines at this size (pixels).
    float lineHeight(float pixelHeight) const;
    // Lays `text` (UTF-8) out left aligned from the top: '\n' breaks lines,
    // and with boxWidth > 0 lines wrap at spaces (a word wider than the box
    // breaks between characters). The bitmap is boxWidth × boxHeight when
    // those are positive, else as large as the text; text outside is cut off.
    // Sizes that are not positive or above 1024 pixels give an empty bitmap.
    Bitmap render(std::string_view text, float pixelHeight, int boxWidth = 0,
                  int boxHeight = 0) const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace eng
