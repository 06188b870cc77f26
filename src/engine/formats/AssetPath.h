#pragma once
// Resolving file names written inside asset files (a sheet's texture, a
// font's page picture, a particle texture) against the file that names them.
#include <string>
#include <string_view>

namespace eng {

// Joins `reference` onto the folder of `referrer` and normalises "." and
// ".." segments. The result must stay inside the tree it came from: for an
// asset-relative referrer ("image/a.plist") it may not climb above the asset
// root, for an absolute referrer it may not climb above the referrer's own
// folder. Absolute references, backslashes, drive letters, NUL bytes and
// references that escape give an empty string, which callers treat as
// "no such file".
std::string resolveAssetReference(std::string_view referrer, std::string_view reference);

}  // namespace eng
