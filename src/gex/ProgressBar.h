#pragma once
// Shows a value between a minimum and a maximum as a bar growing from the
// left or as a radial sweep, drawn by a progress timer child. A progress bar
// never takes touches.
#include "engine/base/RefPtr.h"
#include "gex/ExNode.h"

namespace eng {
class ProgressTimer;
class SpriteFrame;
}  // namespace eng

namespace gex {

class ProgressBar : public ExNode {
public:
    // A new autoreleased bar showing frame, or null.
    static ProgressBar* createInst(eng::SpriteFrame* frame);
    // Touches off; a radial timer around a sprite of frame at the bar's
    // centre, the bar sized to it; range 0…1, value 0.
    bool init(eng::SpriteFrame* frame) override;

    virtual bool getIsRadial() const { return _isRadial; }
    // On: radial sweep from the centre. Off: a bar growing from the left.
    void setIsRadial(bool on);
    virtual float getValue() const { return _value; }
    // Stores v (limited to the range when clamp) and redraws.
    virtual void setValue(float v, bool clamp);
    virtual float getMinimumValue() const { return _minimumValue; }
    // A minimum at or above the maximum pushes the maximum to m + 1.
    virtual void setMinimumValue(float m);
    virtual float getMaximumValue() const { return _maximumValue; }
    // A maximum at or below the minimum pushes the minimum to m − 1.
    virtual void setMaximumValue(float m);
    virtual eng::ProgressTimer* getProgress() const { return _progress.get(); }
    virtual void setProgress(eng::ProgressTimer* timer) { _progress = timer; }
    // Sets the timer's percentage from the value: (value − min) / (max − min)
    // × 100 within 0…100; a result that is not a number shows 100.
    virtual void needsLayout();

private:
    bool _isRadial = false;
    float _value = 0;
    float _minimumValue = 0;
    float _maximumValue = 1;
    eng::RefPtr<eng::ProgressTimer> _progress;
};

}  // namespace gex
