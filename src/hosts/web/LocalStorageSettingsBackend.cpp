#include "hosts/web/LocalStorageSettingsBackend.h"

#include <cstdlib>

#include "engine/formats/Base64.h"
#include "hosts/web/WebJs.h"

namespace web {

std::string LocalStorageSettingsBackend::load() {
    char* text = gd_storage_load(_key.c_str());
    if (!text) return std::string();
    std::string blob;
    // Text that is not base64 (edited by hand, another program's key) reads
    // as nothing stored; the store then starts empty.
    if (!eng::base64Decode(text, blob)) blob.clear();
    std::free(text);
    return blob;
}

bool LocalStorageSettingsBackend::save(const std::string& blob) {
    if (gd_storage_save(_key.c_str(), eng::base64Encode(blob).c_str()) != 0) return true;
    // The page tells the player (once) that the game is not being kept.
    gd_page_storage_failed();
    return false;
}

}  // namespace web
