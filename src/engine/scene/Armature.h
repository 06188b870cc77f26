#pragma once
// Skeletal animation: an Armature is a node holding one child node per bone
// of a skeleton (so each bone moves with its parent bone), each showing its
// part image, posed every frame by the animation playing.
//
// Skeletons come from skeleton files registered with the
// ArmatureDataManager: base + ".xml" holds the bones and animations,
// base + ".plist" and base + ".png" the part images (a sprite sheet). The
// format is described in docs/armature-format.md.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/formats/Skeleton.h"
#include "engine/scene/Node.h"

namespace eng {

class Sprite;

class ArmatureDataManager {
public:
    static ArmatureDataManager& getInstance();

    // Loads base + ".plist" into the sprite-frame cache (when it exists) and
    // the skeletons of base + ".xml"; a skeleton replaces an earlier one of
    // the same name. A file already loaded is not read again. True when the
    // skeleton file gave at least one skeleton.
    bool addArmatureFile(const std::string& base);
    // A registered skeleton, or null.
    std::shared_ptr<const SkeletonData> getSkeleton(const std::string& name) const;
    // Forgets every skeleton and loaded file (armatures keep theirs).
    void removeAll();

private:
    std::map<std::string, std::shared_ptr<const SkeletonData>> _skeletons;
    std::map<std::string, bool> _files;  // base -> whether it gave skeletons
};

class Armature;

// Plays a skeleton's animations on an armature's bones.
class ArmatureAnimation {
public:
    // Use the skeleton's own value (the animation's blend, length or loop).
    static constexpr int kOwn = -1;

    explicit ArmatureAnimation(Armature& armature) : _armature(armature) {}

    // Starts an animation by name; false (nothing changes) when the skeleton
    // has none of that name. durationTo: frames to blend from the current
    // pose; durationTween: frames one play lasts (the timeline is
    // stretched); loop: plays, 0 for ever; each kOwn for the animation's own.
    // tweenEasing 0 keeps every key's own easing, 1-3 (in, out, in-out) or
    // -1 (hold) replace it for all keys.
    bool play(const std::string& name, int durationTo = kOwn, int durationTween = kOwn,
              int loop = kOwn, int tweenEasing = 0);
    // Plays the animations one after another, each once, then again from
    // the first when loop is set; names the skeleton lacks are skipped.
    bool playWithNames(const std::vector<std::string>& names, int durationTo = kOwn,
                       bool loop = true);
    // Stops at the current pose.
    void stop();
    // Multiplies the playing speed (1 by default; 0 holds the pose).
    void setSpeedScale(float s) { _speed = s >= 0 ? s : 0; }
    float getSpeedScale() const { return _speed; }

    const std::string& getCurrentName() const { return _name; }
    // Frames into the current play (within its length).
    float getCurrentFrame() const { return _frame; }
    bool isPlaying() const { return _anim != nullptr && !_complete; }
    // True once a finite animation (or the last of a list that does not loop)
    // played out; it then holds its last pose.
    bool isComplete() const { return _complete; }
    // True while a step can still move a bone (playing, or blending into
    // the held last pose).
    bool needsUpdate() const { return _anim != nullptr && (!_complete || _blended < _blend); }

    // Advances by dt seconds and poses the bones.
    void update(float dt);

private:
    bool start(const SkeletalAnimation* anim, int durationTo, int durationTween, int loop,
               int tweenEasing);
    void nextInList();
    void pose();

    Armature& _armature;
    const SkeletalAnimation* _anim = nullptr;
    std::string _name;
    std::vector<const BoneTrack*> _trackOf;  // per bone, null when not keyed
    float _frame = 0, _length = 0;
    int _playsLeft = 0;  // 0: for ever
    int _easing = 0;
    bool _complete = false;
    float _speed = 1;
    std::vector<BonePose> _from;
    float _blend = 0, _blended = 0;
    std::vector<const SkeletalAnimation*> _list;
    size_t _listIndex = 0;
    bool _listLoop = false;
    int _listBlend = kOwn;
};

class Armature : public Node {
public:
    // An armature of a registered skeleton in its rest pose, or null when
    // no skeleton of that name is registered.
    static Armature* create(const std::string& name);
    using Node::init;
    bool init(std::shared_ptr<const SkeletonData> skeleton);
    ~Armature() override;

    const SkeletonData& getSkeleton() const { return *_skeleton; }
    ArmatureAnimation* getAnimation() { return &_animation; }
    // The node of a bone (its children: the part image, then its child
    // bones), or null.
    Node* getBone(const std::string& name) const;
    Node* getBone(size_t index) const;
    // The part image of a bone, or null.
    Sprite* getBoneImage(const std::string& name) const;

    // Sets one bone's local pose.
    void setBonePose(size_t index, const BonePose& pose);
    BonePose getBonePose(size_t index) const;

    void update(float dt) override;
    // Ticks the animation from the next frame on; the tick stops by itself
    // once the bones hold still, so a finished armature costs no frames.
    void wake();

    // Use create(); public so createAutoreleased<T>() can build it.
    Armature();

private:
    std::shared_ptr<const SkeletonData> _skeleton;
    std::vector<Node*> _bones;  // held by the tree
    std::vector<Sprite*> _images;
    ArmatureAnimation _animation;
};

}  // namespace eng
