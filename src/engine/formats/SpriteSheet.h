#pragma once
// Frame data of XML property-list sprite sheets as texture packers write
// them (formats 0 to 3). Plain data: turning it into sprite frames is the
// render layer's job.
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Geometry.h"

namespace eng {

struct SpriteSheetFrame {
    std::string name;
    // Where the frame's pixels are, in texture pixels with the origin at
    // the texture's top-left corner. The size is the frame's upright size;
    // a rotated frame occupies size.height × size.width in the texture,
    // turned 90° clockwise.
    Rect rect;
    bool rotated = false;
    // From the centre of the untrimmed picture to the centre of the trimmed
    // one, in pixels, y up (as the packers write it).
    Vec2 offset;
    // Size of the picture before trimming.
    Size originalSize;
    // Other names for the same frame (format 3 "aliases").
    std::vector<std::string> aliases;
};

struct SpriteSheet {
    // Metadata "format" as written (0 when absent). Each frame is read by
    // the keys it carries, so a sheet whose number is wrong still loads.
    int format = 0;
    // Texture name as written in the metadata ("realTextureFileName" wins
    // over "textureFileName").
    std::string textureFileName;
    // Asset path of the texture: the name above resolved against the
    // sheet's folder, or the sheet's path with ".png" for ".plist" when the
    // sheet names none. Empty when the name would leave the asset tree.
    std::string texturePath;
    // Metadata "size" (zero when absent).
    Size textureSize;
    bool premultipliedAlpha = false;
    // Frames in file order. A frame whose geometry cannot be read is left out.
    std::vector<SpriteSheetFrame> frames;

    bool empty() const { return frames.empty(); }

    // Parses sheet text; `sheetPath` (the sheet's asset path) is used to
    // resolve the texture. Malformed input gives an empty sheet.
    static SpriteSheet parse(std::string_view xml, const std::string& sheetPath);
    // Reads and parses an asset; missing or malformed gives an empty sheet.
    static SpriteSheet load(const std::string& sheetPath);
};

// "{x,y}" / "{w,h}" and "{{x,y},{w,h}}" as the packers write them; spaces
// allowed, numbers may be negative or fractional. False for anything else
// (wrong count, stray characters, non-finite numbers).
bool parsePointString(std::string_view s, Vec2& out);
bool parseSizeString(std::string_view s, Size& out);
bool parseRectString(std::string_view s, Rect& out);

}  // namespace eng
