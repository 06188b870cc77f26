#pragma once
// Sprite frames by name, filled from XML property-list sprite sheets
// ("image/newPic.plist"). The sheet's texture is the metadata's texture file
// name resolved against the sheet's folder, or the sheet's own path with
// ".png" when the metadata names none.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/SpriteFrame.h"

namespace eng {

class SpriteFrameCache {
public:
    static SpriteFrameCache& getInstance();

    // Loads every frame of the sheet. A sheet already loaded is not read
    // again. Names already in the cache keep their frame (the first load
    // wins, so a later sheet cannot silently swap a picture). False when the
    // sheet is missing, malformed, has no frames or its texture cannot be loaded.
    bool addSpriteFramesWithFile(const std::string& plistPath);
    // The same with an explicit texture file instead of the sheet's own.
    bool addSpriteFramesWithFile(const std::string& plistPath, const std::string& texturePath);
    // True when the sheet's frames were loaded (and not removed since).
    bool isSpriteFramesWithFileLoaded(const std::string& plistPath) const;

    // Registers (retains) frame under name, replacing what was there.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // The frame called name, or null.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;

    void removeSpriteFrameByName(const std::string& name);
    // Removes the frames the sheet added and forgets that it was loaded.
    void removeSpriteFramesFromFile(const std::string& plistPath);
    // Removes frames nothing but the cache holds.
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();
    size_t size() const { return _frames.size(); }

private:
    SpriteFrameCache() = default;
    bool load(const std::string& plistPath, const std::string* texturePath);

    std::map<std::string, RefPtr<SpriteFrame>> _frames;
    // Names each loaded sheet added, for removeSpriteFramesFromFile.
    std::map<std::string, std::vector<std::string>> _sheetFrames;
};

}  // namespace eng
