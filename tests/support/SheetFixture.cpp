/*
 * Builds a small sprite sheet on disk, a 64 by 32 PNG and the plist that cuts it into named
 * frames, for tests that need known colours. The first call of sheetFixture has write make a
 * temporary folder, paint the pixels and save both files; later calls return the same paths.
 * makeTempDir also serves other callers, and every folder it makes is listed and removed when the
 * program exits. The rectangles in the plist and the fill calls in write describe the same layout,
 * so change them together.
 */
#include "SheetFixture.h"

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "engine/formats/Image.h"

namespace eng::test {

namespace {

// Frame rectangles count from the sheet's top left. The offset is the distance between the centres
// of the trimmed and the full picture, with y upwards: trim.png has its 8 by 8 box at (6,6), so
// its centre is (10,10) against (8,8), which gives {2,-2}. A rotated frame lists its unrotated
// size, so rot.png says 16 by 8 but covers 8 columns and 16 rows of the sheet.
const char kPlist[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
    <dict>
        <key>frames</key>
        <dict>
            <key>red.png</key>
            <dict>
                <key>frame</key><string>{{0,0},{16,16}}</string>
                <key>offset</key><string>{0,0}</string>
                <key>rotated</key><false/>
                <key>sourceColorRect</key><string>{{0,0},{16,16}}</string>
                <key>sourceSize</key><string>{16,16}</string>
            </dict>
            <key>trim.png</key>
            <dict>
                <key>frame</key><string>{{16,0},{8,8}}</string>
                <key>offset</key><string>{2,-2}</string>
                <key>rotated</key><false/>
                <key>sourceColorRect</key><string>{{6,6},{8,8}}</string>
                <key>sourceSize</key><string>{16,16}</string>
            </dict>
            <key>rot.png</key>
            <dict>
                <key>frame</key><string>{{32,0},{16,8}}</string>
                <key>offset</key><string>{0,0}</string>
                <key>rotated</key><true/>
                <key>sourceColorRect</key><string>{{0,0},{16,8}}</string>
                <key>sourceSize</key><string>{16,8}</string>
            </dict>
            <key>known.png</key>
            <dict>
                <key>frame</key><string>{{0,16},{16,16}}</string>
                <key>offset</key><string>{0,0}</string>
                <key>rotated</key><false/>
                <key>sourceColorRect</key><string>{{0,0},{16,16}}</string>
                <key>sourceSize</key><string>{16,16}</string>
            </dict>
            <key>halves.png</key>
            <dict>
                <key>frame</key><string>{{32,16},{16,16}}</string>
                <key>offset</key><string>{0,0}</string>
                <key>rotated</key><false/>
                <key>sourceColorRect</key><string>{{0,0},{16,16}}</string>
                <key>sourceSize</key><string>{16,16}</string>
            </dict>
            <key>white.png</key>
            <dict>
                <key>frame</key><string>{{16,16},{16,16}}</string>
                <key>offset</key><string>{0,0}</string>
                <key>rotated</key><false/>
                <key>sourceColorRect</key><string>{{0,0},{16,16}}</string>
                <key>sourceSize</key><string>{16,16}</string>
            </dict>
            <key>soft.png</key>
            <dict>
                <key>frame</key><string>{{48,0},{16,16}}</string>
                <key>offset</key><string>{0,0}</string>
                <key>rotated</key><false/>
                <key>sourceColorRect</key><string>{{0,0},{16,16}}</string>
                <key>sourceSize</key><string>{16,16}</string>
            </dict>
        </dict>
        <key>metadata</key>
        <dict>
            <key>format</key><integer>2</integer>
            <key>realTextureFileName</key><string>sheet.png</string>
            <key>size</key><string>{64,32}</string>
            <key>smartupdate</key><string>$TexturePacker:SmartUpdate:0$</string>
            <key>textureFileName</key><string>sheet.png</string>
        </dict>
    </dict>
</plist>
)";

// Paints a solid rectangle into a tightly packed RGBA buffer with row 0 at the top. Nothing is
// clipped, so the rectangle must lie inside the sheet.
void fill(std::vector<uint8_t>& px, int texW, int x0, int y0, int w, int h, uint8_t r, uint8_t g,
          uint8_t b, uint8_t a) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            // Four bytes a pixel: in a sheet 64 wide, (32,8) starts at byte (8 * 64 + 32) * 4 =
            // 2176.
            uint8_t* p = &px[static_cast<size_t>((y * texW + x) * 4)];
            p[0] = r;
            p[1] = g;
            p[2] = b;
            p[3] = a;
        }
}

SheetFixture write() {
    SheetFixture f;
    f.dir = makeTempDir("sheet");
    f.plistPath = f.dir + "sheet.plist";
    f.pngPath = f.dir + "sheet.png";
    const int W = 64, H = 32;
    // Starts fully transparent, so the areas no frame covers stay clear.
    std::vector<uint8_t> px(static_cast<size_t>(W * H * 4), 0);
    fill(px, W, 0, 0, 16, 16, 255, 0, 0, 255);
    fill(px, W, 16, 0, 8, 8, 0, 255, 0, 255);
    // Rotated 90° clockwise: the shown left half lands in the top rows.
    fill(px, W, 32, 0, 8, 8, 255, 255, 0, 255);
    // The shown right half, in the lower 8 rows of the turned frame.
    fill(px, W, 32, 8, 8, 8, 0, 0, 255, 255);
    fill(px, W, 0, 16, 16, 16, 200, 100, 50, 255);
    // Left and right halves differ in colour, so a mirrored drawing of halves.png can be told from
    // a correct one.
    fill(px, W, 32, 16, 8, 16, 255, 0, 255, 255);
    fill(px, W, 40, 16, 8, 16, 0, 255, 255, 255);
    fill(px, W, 16, 16, 16, 16, 255, 255, 255, 255);
    // The colour stays at 255 while alpha is 128, so these pixels are straight alpha, not
    // premultiplied.
    fill(px, W, 48, 0, 16, 16, 255, 255, 255, 128);
    if (!Image::writePng(f.pngPath, W, H, px.data()))
        throw std::runtime_error("cannot write sheet png");
    // The temporary stream closes at the end of this statement, so the plist is flushed before the
    // paths are returned.
    std::ofstream(f.plistPath) << kPlist;
    return f;
}

}  // namespace

namespace {
// The list is a function static, so it is constructed on first use, whichever caller comes first.
std::vector<std::string>& madeDirs() {
    static std::vector<std::string> dirs;
    return dirs;
}
void removeMadeDirs() {
    // The error_code overload reports a failed removal here instead of throwing out of an exit
    // handler, which would end the program abruptly.
    std::error_code ignored;
    for (const std::string& d : madeDirs()) std::filesystem::remove_all(d, ignored);
}
}  // namespace

std::string makeTempDir(const char* tag) {
    std::string tmpl = std::string("/tmp/gleamdrop-") + tag + "-XXXXXX";
    // mkdtemp overwrites the six X characters in place, so it needs a writable buffer with its own
    // terminator.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
    // Folders go when the test program ends, not after each test: the
    // sheet fixture is shared by every test of the program.
    if (madeDirs().empty()) std::atexit(removeMadeDirs);
    // Listing the folder also makes the list non-empty, which keeps the exit handler from being
    // registered twice.
    madeDirs().push_back(buf.data());
    // Callers append file names directly, so the path ends in a slash.
    return std::string(buf.data()) + "/";
}

// If write throws, the static stays uninitialised and the next call tries again with a new folder.
const SheetFixture& sheetFixture() {
    static const SheetFixture f = write();
    return f;
}

}  // namespace eng::test
