/*
 * Keeps sprite frames by name and remembers which names each sheet brought in. Both
 * addSpriteFramesWithFile overloads go through load, which parses the sheet, finds its texture,
 * and registers one frame under its name and aliases. The per-sheet name lists serve two purposes:
 * their presence marks a sheet as loaded, and their contents tell removeSpriteFramesFromFile what
 * to erase.
 */
#include "engine/render/SpriteFrameCache.h"

#include <set>

#include "engine/base/AssetLog.h"
#include "engine/formats/SpriteSheet.h"
#include "engine/render/TextureCache.h"
#include "engine/storage/FileUtils.h"

namespace eng {

SpriteFrameCache& SpriteFrameCache::getInstance() {
    static SpriteFrameCache cache;
    return cache;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistPath) {
    return load(plistPath, nullptr);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistPath,
                                               const std::string& texturePath) {
    return load(plistPath, &texturePath);
}

bool SpriteFrameCache::load(const std::string& plistPath, const std::string* texturePath) {
    // The sheet path alone is the key, so a repeated call returns here whatever texturePath it
    // carries.
    if (_sheetFrames.count(plistPath)) return true;
    static const char* const kFallback = "its frames show the error picture";
    SpriteSheet sheet = SpriteSheet::load(plistPath);
    if (sheet.empty()) {
        logBadAsset(plistPath,
                    FileUtils::getInstance().exists(plistPath)
                        ? "not a sprite sheet with frames (damaged or not a property list)"
                        : "missing",
                    kFallback);
        return false;
    }
    const std::string& texPath = texturePath ? *texturePath : sheet.texturePath;
    // A sheet whose picture was packed into the atlas keeps its frames:
    // they move with the picture's place in the atlas.
    const TextureRegion region = TextureCache::getInstance().getRegion(texPath);
    Texture2D* texture = region.texture;
    if (!texture) {
        logBadAsset(plistPath, "its picture " + texPath + " cannot be loaded", kFallback);
        return false;
    }

    // The entry is made only after the sheet and its texture are there; a failed load leaves no
    // mark and can be tried again. The reference stays valid because map nodes do not move.
    std::vector<std::string>& added = _sheetFrames[plistPath];
    // Only names accepted here are recorded. If sheets A and B both contain x and A came first,
    // B's list lacks x, so removing B leaves A's frame in place.
    auto add = [&](const std::string& name, SpriteFrame* frame) {
        if (name.empty() || _frames.count(name)) return;
        _frames[name] = frame;
        added.push_back(name);
    };
    for (const SpriteSheetFrame& f : sheet.frames) {
        auto* frame = new SpriteFrame();
        frame->initWithTexture(texture, region.place(f.rect), f.rotated, f.offset, f.originalSize);
        RefPtr<SpriteFrame> owned(frame);
        // Drops the reference from new, leaving owned as the holder during registration. A frame
        // whose names were all taken is therefore destroyed at the end of the iteration.
        frame->release();
        add(f.name, frame);
        for (const std::string& alias : f.aliases) add(alias, frame);
    }
    return true;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plistPath) const {
    return _sheetFrames.count(plistPath) != 0;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame || name.empty()) return;
    _frames[name] = frame;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = _frames.find(name);
    // The pointer is not retained for the caller, who must retain it to keep it beyond the frame's
    // removal from the cache.
    return it == _frames.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    _frames.erase(name);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plistPath) {
    auto it = _sheetFrames.find(plistPath);
    if (it == _sheetFrames.end()) return;
    for (const std::string& name : it->second) _frames.erase(name);
    // Comes after the loop, which still reads the name list inside this entry.
    _sheetFrames.erase(it);
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    // A frame registered under several names (aliases) is held once per
    // name; it is unused when those are its only owners.
    // Decide for every frame before erasing any, since erasing drops counts.
    std::map<const SpriteFrame*, unsigned> entries;
    // A frame with one alias counts 2 here; a reference count of 2 then means unused, while a
    // sprite holding it makes 3 and keeps it.
    for (const auto& [name, frame] : _frames) ++entries[frame.get()];
    std::set<const SpriteFrame*> unused;
    for (const auto& [frame, count] : entries)
        if (frame->getReferenceCount() == count) unused.insert(frame);
    for (auto it = _frames.begin(); it != _frames.end();) {
        if (unused.count(it->second.get()))
            it = _frames.erase(it);
        else
            ++it;
    }
}

void SpriteFrameCache::removeSpriteFrames() {
    _frames.clear();
    _sheetFrames.clear();
}

}  // namespace eng
