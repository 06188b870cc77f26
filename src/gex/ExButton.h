#pragma once
// A button: a touchable node with up to three images, all optional —
// the normal image (nine-slice, z-order 1), the selected image shown while
// pressed (nine-slice, z-order 2) and the click image (plain sprite,
// z-order 3) shown while isClick is on. Image names are sprite-frame names;
// a missing frame shows the error picture.
//
// Size: the button takes the normal image's natural size, unless
// scale9Enabled is on, in which case the nine-slice images stretch to the
// button's content size.
#include <string>

#include "gex/ExNode.h"

namespace eng {
class Sprite;
}

namespace gex {

class Scale9Sprite;

class ExButton : public ExNode {
public:
    // A new autoreleased button after init(normal, selected, click), or null.
    static ExButton* createInst(const std::string& normal, const std::string& selected,
                                const std::string& click);
    using ExNode::init;
    // Empty names leave that image out. Always succeeds.
    virtual bool init(const std::string& normal, const std::string& selected,
                      const std::string& click);

    virtual bool getIsClick() const { return _isClick; }
    virtual bool getScale9Enabled() const { return _scale9Enabled; }
    virtual Scale9Sprite* getNormalImage() const { return _normal; }
    virtual Scale9Sprite* getSelectedImage() const { return _selected; }
    virtual eng::Sprite* getClickImage() const { return _click; }

    // Empty name: removes the image. Otherwise shows the frame, making the image if needed.
    void setNormalImage(const std::string& name);
    void setSelectedImage(const std::string& name);
    // An empty name shows the error picture.
    void setClickImage(const std::string& name);
    // Shows or hides the click image.
    void setIsClick(bool on);
    // On: the nine-slice images stretch to the content size. Off: the
    // button goes back to the normal image's natural size.
    void setScale9Enabled(bool on);

    // Re-centres the images and, with scale9Enabled, stretches the nine-slice ones.
    void setContentSize(const eng::Size& size) override;

    // Pressed look: the selected image replaces the normal one; without a
    // selected image the button grows to 1.2×. Nothing without a normal image.
    void onBegan() override;
    void onEnded() override;

    void removeChild(eng::Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

private:
    Scale9Sprite* makeImage(const std::string& name, int z, bool visible);

    bool _isClick = false;
    bool _scale9Enabled = false;
    // Children of this node; forgotten when removed.
    Scale9Sprite* _normal = nullptr;
    Scale9Sprite* _selected = nullptr;
    eng::Sprite* _click = nullptr;
};

}  // namespace gex
