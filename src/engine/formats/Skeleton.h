#pragma once
// Skeleton files (base + ".xml", see docs/armature-format.md): skeletons
// made of a tree of bones, each bone with a rest pose and an optional part
// image, and named animations that key the bones' position, rotation,
// scale and opacity on a frame timeline, tweened between keys.
//
// The reader is forgiving about values and strict about structure: a
// missing or unreadable number takes its default, a track naming no bone
// or a key with a negative frame is left out, but a document that is not
// well-formed XML, or whose root is not <skeletons>, gives no skeletons.
// Counts are capped so a hostile file stays small in memory.
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// A bone's local transform relative to its parent bone.
struct BonePose {
    float x = 0, y = 0;
    float rotation = 0;  // degrees, clockwise
    float scaleX = 1, scaleY = 1;
    float opacity = 255;  // 0-255
};

// How a key eases toward the next one.
enum class KeyEase { HOLD = -1, LINEAR = 0, IN = 1, OUT = 2, IN_OUT = 3 };

struct BoneKey {
    float frame = 0;
    BonePose pose;
    KeyEase ease = KeyEase::LINEAR;
};

struct BoneTrack {
    int bone = -1;              // index into SkeletonData::bones
    std::vector<BoneKey> keys;  // sorted by frame, one key per frame
};

struct SkeletalAnimation {
    std::string name;
    float frames = 0;  // length on the timeline
    int loop = 1;      // plays; 0 = forever
    float blend = 0;   // frames to blend in from the previous pose
    std::vector<BoneTrack> tracks;
};

struct BoneData {
    std::string name;
    int parent = -1;  // index of the parent bone, -1 for a root bone
    BonePose rest;
    std::string image;  // sprite-frame name of the part, empty for none
    float anchorX = 0.5f, anchorY = 0.5f;
    int z = 0;  // drawing order among its sibling bones
};

struct SkeletonData {
    std::string name;
    float fps = 60;
    std::vector<BoneData> bones;  // parents before their children
    std::vector<SkeletalAnimation> animations;

    // Index of a bone / an animation by name, or -1.
    int boneIndex(std::string_view bone) const;
    const SkeletalAnimation* animation(std::string_view animationName) const;
};

class SkeletonFile {
public:
    static constexpr size_t kMaxSkeletons = 64;
    static constexpr size_t kMaxBones = 256;
    static constexpr size_t kMaxAnimations = 256;
    static constexpr size_t kMaxKeys = 4096;  // per track
    static constexpr float kMaxFrames = 1e6f;

    // Every skeleton of a document; empty when it cannot be read.
    static std::vector<SkeletonData> parse(std::string_view xml);

    // The pose of a track at a frame: the first key's pose before it, the
    // last key's after it, tweened by the earlier key's ease in between.
    static BonePose sample(const BoneTrack& track, float frame);
    // The same with one ease for every key instead of the keys' own.
    static BonePose sample(const BoneTrack& track, float frame, KeyEase every);
    // a + (b - a) * t for every value of the pose.
    static BonePose mix(const BonePose& a, const BonePose& b, float t);
    // The eased share of the way for t in [0, 1].
    static float ease(KeyEase e, float t);

private:
    static BonePose sampleWith(const BoneTrack& track, float frame, const KeyEase* every);
};

}  // namespace eng
