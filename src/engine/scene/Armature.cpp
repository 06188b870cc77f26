/*
 * Loads skeleton files, builds a tree of nodes from a skeleton and moves that tree frame by frame.
 * addArmatureFile has to run first, since Armature::create finds skeletons only by name and init
 * takes part images from the sprite-frame cache. An animation begins in start(), which records the
 * present pose and wakes the armature; each tick then goes from Armature::update to
 * ArmatureAnimation::update, which moves the frame counter, and to pose(), which writes the bones
 * through setBonePose. Animations and tracks are plain pointers into the skeleton, which the
 * armature keeps alive through its shared_ptr.
 */
#include "engine/scene/Armature.h"

#include <algorithm>
#include <cmath>

#include "engine/base/AssetLog.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/FileUtils.h"

namespace eng {

// ---- ArmatureDataManager -------------------------------------------------------

ArmatureDataManager& ArmatureDataManager::getInstance() {
    static ArmatureDataManager instance;
    return instance;
}

bool ArmatureDataManager::addArmatureFile(const std::string& base) {
    if (base.empty()) return false;
    FileUtils& files = FileUtils::getInstance();
    // Keyed by where the file is, so another asset root reads its own.
    const std::string where = files.fullPath(base);
    // A failed load is remembered as well, so a missing file is not tried or logged again until
    // removeAll.
    if (auto it = _files.find(where); it != _files.end()) return it->second;
    const std::string sheet = base + ".plist";
    if (files.exists(sheet)) SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet);
    const std::string xml = base + ".xml";
    std::vector<SkeletonData> skeletons = SkeletonFile::parse(files.readAll(xml));
    if (skeletons.empty()) {
        logBadAsset(xml, files.exists(xml) ? "holds no skeleton" : "missing",
                    "its armature is not shown");
    }
    for (SkeletonData& s : skeletons) {
        // Copied first, because the move below takes the name along with the rest of the skeleton.
        std::string name = s.name;
        _skeletons[name] = std::make_shared<const SkeletonData>(std::move(s));
    }
    return _files[where] = !skeletons.empty();
}

std::shared_ptr<const SkeletonData> ArmatureDataManager::getSkeleton(
    const std::string& name) const {
    auto it = _skeletons.find(name);
    return it == _skeletons.end() ? nullptr : it->second;
}

void ArmatureDataManager::removeAll() {
    _skeletons.clear();
    _files.clear();
}

// ---- ArmatureAnimation ---------------------------------------------------------

bool ArmatureAnimation::play(const std::string& name, int durationTo, int durationTween, int loop,
                             int tweenEasing) {
    const SkeletalAnimation* anim = _armature.getSkeleton().animation(name);
    if (!anim) return false;
    // Cleared only after the name is found, so an unknown name leaves a running list alone. With
    // an empty list, update() ends this animation on its own.
    _list.clear();
    return start(anim, durationTo, durationTween, loop, tweenEasing);
}

bool ArmatureAnimation::playWithNames(const std::vector<std::string>& names, int durationTo,
                                      bool loop) {
    std::vector<const SkeletalAnimation*> list;
    for (const std::string& n : names) {
        if (const SkeletalAnimation* a = _armature.getSkeleton().animation(n)) list.push_back(a);
    }
    if (list.empty()) return false;
    _list = std::move(list);
    _listIndex = 0;
    _listLoop = loop;
    _listBlend = durationTo;
    // Each entry gets a single play, because update() calls nextInList when the last play runs
    // out.
    return start(_list[0], durationTo, kOwn, 1, 0);
}

bool ArmatureAnimation::start(const SkeletalAnimation* anim, int durationTo, int durationTween,
                              int loop, int tweenEasing) {
    const size_t count = _armature.getSkeleton().bones.size();
    // Blend from wherever the bones are now.
    _from.resize(count);
    // Taken before pose() writes to the bones, so a blend begun in the middle of another one goes
    // on from the mixed pose the bones have now.
    for (size_t i = 0; i < count; ++i) _from[i] = _armature.getBonePose(i);
    _blend = durationTo >= 0 ? static_cast<float>(durationTo) : anim->blend;
    _blended = 0;

    _anim = anim;
    _name = anim->name;
    _trackOf.assign(count, nullptr);
    for (const BoneTrack& t : anim->tracks) {
        if (t.bone >= 0 && static_cast<size_t>(t.bone) < count)
            _trackOf[static_cast<size_t>(t.bone)] = &t;
    }
    // A durationTween of 0 or less means the animation's own length, whereas 0 is a real value for
    // durationTo (no blend) and for loop (for ever).
    _length = durationTween > 0 ? static_cast<float>(durationTween) : anim->frames;
    _playsLeft = loop >= 0 ? loop : anim->loop;
    _easing = tweenEasing >= -1 && tweenEasing <= 3 ? tweenEasing : 0;
    _frame = 0;
    _complete = false;
    pose();
    _armature.wake();
    return true;
}

void ArmatureAnimation::stop() {
    _anim = nullptr;
    _list.clear();
}

void ArmatureAnimation::nextInList() {
    if (_list.empty()) return;
    if (_listIndex + 1 < _list.size()) {
        ++_listIndex;
    } else if (_listLoop) {
        _listIndex = 0;
    } else {
        _complete = true;
        return;
    }
    // Time past the end passes on to the next animation: if a play of 30 frames is found at 31.5,
    // the next begins at 1.5 rather than 0. It must be worked out here, since start() resets
    // _frame and _length.
    const float carry = _frame - _length;
    std::vector<const SkeletalAnimation*> list = std::move(_list);
    start(list[_listIndex], _listBlend, kOwn, 1, 0);
    _list = std::move(list);
    _frame = std::min(std::max(0.0f, carry), _length);
    pose();
}

void ArmatureAnimation::update(float dt) {
    if (!_anim) return;
    const float step = dt * _armature.getSkeleton().fps * _speed;
    // Written this way round so that NaN stops here as well as zero and negative steps.
    if (!(step > 0)) return;
    const bool blending = _blended < _blend;
    _blended += step;
    if (_complete) {
        // A short animation may end before its blend in does: finish the blend.
        if (blending) pose();
        return;
    }
    _frame += step;
    if (_frame >= _length) {
        // An animation of length 0 ends here even when set to play for ever, since fmod by 0 would
        // give NaN.
        if (_playsLeft == 1 || _length <= 0) {
            if (!_list.empty()) {
                nextInList();
                // nextInList has already posed the new animation; only a finished list goes on to
                // hold its last frame.
                if (!_complete) return;
            }
            _frame = _length;
            _complete = true;
        } else {
            if (_playsLeft > 1) --_playsLeft;
            _frame = std::fmod(_frame, _length);
        }
    }
    pose();
}

void ArmatureAnimation::pose() {
    if (!_anim) return;
    const SkeletonData& skeleton = _armature.getSkeleton();
    // The timeline point of this frame (a stretched play maps onto it).
    const float timeline = _length > 0 ? _frame * _anim->frames / _length : 0;
    const float weight = _blend > 0 ? std::min(1.0f, _blended / _blend) : 1.0f;
    for (size_t i = 0; i < skeleton.bones.size(); ++i) {
        // A bone without a track goes to its rest pose, so nothing of the former animation stays
        // on it.
        BonePose p = skeleton.bones[i].rest;
        if (const BoneTrack* t = _trackOf[i]) {
            p = _easing == 0 ? SkeletonFile::sample(*t, timeline)
                             : SkeletonFile::sample(*t, timeline, static_cast<KeyEase>(_easing));
        }
        if (weight < 1.0f && i < _from.size()) p = SkeletonFile::mix(_from[i], p, weight);
        _armature.setBonePose(i, p);
    }
}

// ---- Armature ------------------------------------------------------------------

Armature::Armature() : _animation(*this) {}

Armature::~Armature() = default;

Armature* Armature::create(const std::string& name) {
    std::shared_ptr<const SkeletonData> skeleton =
        ArmatureDataManager::getInstance().getSkeleton(name);
    if (!skeleton) return nullptr;
    return createAutoreleased<Armature>(std::move(skeleton));
}

bool Armature::init(std::shared_ptr<const SkeletonData> skeleton) {
    if (!Node::init() || !skeleton) return false;
    _skeleton = std::move(skeleton);
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    for (const BoneData& b : _skeleton->bones) {
        Node* bone = Node::create();
        bone->setCascadeOpacityEnabled(true);
        bone->setCascadeColorEnabled(true);
        Sprite* image = nullptr;
        if (!b.image.empty()) {
            // A part whose frame is missing draws nothing; its bone still
            // carries the bones below it.
            if (SpriteFrame* f = SpriteFrameCache::getInstance().getSpriteFrameByName(b.image)) {
                image = Sprite::createWithSpriteFrame(f);
                if (image) {
                    image->setAnchorPoint(Vec2(b.anchorX, b.anchorY));
                    bone->addChild(image, 0);
                }
            }
        }
        // A parent counts only when its node is already built, that is, when it comes earlier in
        // the list. Otherwise the bone hangs on the armature itself.
        Node* parent = b.parent >= 0 && static_cast<size_t>(b.parent) < _bones.size()
                           ? _bones[static_cast<size_t>(b.parent)]
                           : this;
        parent->addChild(bone, b.z);
        // Both lists grow together, null images included, so that one bone index serves both.
        // setBonePose needs the node in _bones first.
        _bones.push_back(bone);
        _images.push_back(image);
        setBonePose(_bones.size() - 1, b.rest);
    }
    return true;
}

Node* Armature::getBone(const std::string& name) const {
    const int i = _skeleton->boneIndex(name);
    return i < 0 ? nullptr : _bones[static_cast<size_t>(i)];
}

Node* Armature::getBone(size_t index) const {
    return index < _bones.size() ? _bones[index] : nullptr;
}

Sprite* Armature::getBoneImage(const std::string& name) const {
    const int i = _skeleton->boneIndex(name);
    return i < 0 ? nullptr : _images[static_cast<size_t>(i)];
}

void Armature::setBonePose(size_t index, const BonePose& pose) {
    if (index >= _bones.size()) return;
    Node* bone = _bones[index];
    bone->setPosition(pose.x, pose.y);
    bone->setRotation(pose.rotation);
    bone->setScale(pose.scaleX, pose.scaleY);
    // Limited before the cast, since casting a float that does not fit uint8_t is undefined.
    // Rounding makes 254.6 into 255 where a plain cast gives 254.
    const float o = std::round(std::max(0.0f, std::min(255.0f, pose.opacity)));
    bone->setOpacity(static_cast<uint8_t>(o));
}

BonePose Armature::getBonePose(size_t index) const {
    BonePose p;
    if (index >= _bones.size()) return p;
    const Node* bone = _bones[index];
    p.x = bone->getPositionX();
    p.y = bone->getPositionY();
    p.rotation = bone->getRotation();
    p.scaleX = bone->getScaleX();
    p.scaleY = bone->getScaleY();
    p.opacity = bone->getOpacity();
    return p;
}

void Armature::update(float dt) {
    _animation.update(dt);
    // Asked after the step, so the last pose is written before the tick ends. A speed of 0 does
    // not end the tick while the animation is unfinished.
    if (!_animation.needsUpdate()) unscheduleUpdate();
}

void Armature::wake() {
    if (!Director::getInstance()->getScheduler()->isUpdateScheduled(this)) scheduleUpdate();
}

}  // namespace eng
