#pragma once
// A frame animation: sprite frames shown in turn, each for delayPerUnit
// seconds, the whole run repeated `loops` times. Played by the Animate action.
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/render/SpriteFrame.h"

namespace eng {

class Animation : public Ref {
public:
    // An empty animation (add frames later).
    static Animation* create();
    // Frames (null entries are skipped), seconds per frame, repeats (0 reads as 1).
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                             float delayPerUnit = 0, unsigned loops = 1);
    bool initWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                              unsigned loops);

    // Appends a frame; null is ignored.
    void addSpriteFrame(SpriteFrame* frame);
    // Appends a frame showing the whole picture at an asset path; false when missing.
    bool addSpriteFrameWithFile(const std::string& file);
    // Appends the cached frame of that name; false when the cache has none.
    bool addSpriteFrameWithName(const std::string& name);

    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return _frames; }
    float getDelayPerUnit() const { return _delayPerUnit; }
    // Negative reads as 0.
    void setDelayPerUnit(float delay) { _delayPerUnit = delay > 0 ? delay : 0; }
    unsigned getLoops() const { return _loops; }
    void setLoops(unsigned loops) { _loops = loops ? loops : 1; }
    // Whether the sprite returns to the frame it showed before, once the
    // animation ends or is stopped.
    bool getRestoreOriginalFrame() const { return _restoreOriginalFrame; }
    void setRestoreOriginalFrame(bool restore) { _restoreOriginalFrame = restore; }
    // One run through the frames: frame count × delay per unit (seconds).
    float getDuration() const { return static_cast<float>(_frames.size()) * _delayPerUnit; }

    // An autoreleased copy sharing the frames.
    Animation* clone() const;

private:
    std::vector<RefPtr<SpriteFrame>> _frames;
    float _delayPerUnit = 0;
    unsigned _loops = 1;
    bool _restoreOriginalFrame = false;
};

}  // namespace eng
