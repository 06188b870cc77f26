#pragma once
// A small sprite sheet written to a temporary folder, in the XML property
// list format texture packers write (format 2), with pieces whose colours
// tell tests exactly what was drawn:
//
//   frame         sheet rect (pixels)   what it is
//   red.png       0,0 16×16             solid red
//   trim.png      16,0 8×8              solid green, trimmed from 16×16, offset {2,-2}
//   rot.png       32,0 (16×8 shown)     rotated: shows yellow left half, blue right half
//   known.png     0,16 16×16            solid (200,100,50)
//   halves.png    32,16 16×16           magenta left half, cyan right half
//   white.png     16,16 16×16           solid white
//   soft.png      48,0 16×16            white at alpha 128
#include <cstdint>
#include <string>

namespace eng::test {

struct SheetFixture {
    std::string dir;        // absolute folder holding the files, with a trailing '/'
    std::string plistPath;  // dir + "sheet.plist"
    std::string pngPath;    // dir + "sheet.png"
};

// Writes the sheet (once per process) and returns where it is.
const SheetFixture& sheetFixture();

// A fresh empty temporary folder (absolute, trailing '/'), removed when the
// test program exits.
std::string makeTempDir(const char* tag);

}  // namespace eng::test
