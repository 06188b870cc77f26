/*
 * Turns skeleton XML into plain bone and animation data, and computes poses from that data for
 * playback. For each skeleton, parse reads the bones before the animations, because a track finds
 * its bone by name and its keys take the bone's rest pose as their defaults. Reading leaves each
 * track's keys sorted with one per frame, and sampling relies on that: it finds the two keys
 * around a frame, eases the distance between them and mixes their poses. A bad bone, track or key
 * is skipped without failing the rest.
 */
#include "engine/formats/Skeleton.h"

#include <algorithm>
#include <cmath>

#include "engine/formats/XmlTree.h"

namespace eng {

int SkeletonData::boneIndex(std::string_view bone) const {
    for (size_t i = 0; i < bones.size(); ++i) {
        if (bones[i].name == bone) return static_cast<int>(i);
    }
    return -1;
}

const SkeletalAnimation* SkeletonData::animation(std::string_view animationName) const {
    for (const SkeletalAnimation& a : animations) {
        if (a.name == animationName) return &a;
    }
    return nullptr;
}

namespace {

// The argument order matters for NaN: both comparisons are then false and the result is 0.
float clampFrames(float f) {
    return std::max(0.0f, std::min(f, SkeletonFile::kMaxFrames));
}

// Attributes left out come from base: the defaults for a bone, the bone's rest pose for a key. A
// key therefore never inherits from the key before it. A single axis wins over the common scale,
// so scale="2" scaleX="3" gives 3 by 2.
BonePose readPose(const XmlElement& e, const BonePose& base) {
    BonePose p;
    p.x = e.attrFloat("x", base.x);
    p.y = e.attrFloat("y", base.y);
    p.rotation = e.attrFloat("rotation", base.rotation);
    p.scaleX = e.attrFloat("scaleX", e.attrFloat("scale", base.scaleX));
    p.scaleY = e.attrFloat("scaleY", e.attrFloat("scale", base.scaleY));
    p.opacity = std::max(0.0f, std::min(255.0f, e.attrFloat("opacity", base.opacity)));
    return p;
}

// The range is checked before the cast, so an unknown number such as 7 becomes LINEAR.
KeyEase readEase(const XmlElement& e) {
    const int v = e.attrInt("ease", 0);
    return v >= -1 && v <= 3 ? static_cast<KeyEase>(v) : KeyEase::LINEAR;
}

// Bones in document order, each after its parent (nesting is bounded by
// the XML reader's depth limit).
void readBones(const XmlElement& parent, int parentIndex, SkeletonData& out) {
    for (const XmlElement& e : parent.children) {
        // Skipping a bone here or below also drops the bones nested in it, since the recursion
        // comes last.
        if (e.name != "bone" || out.bones.size() >= SkeletonFile::kMaxBones) continue;
        BoneData bone;
        bone.name = e.attr("name");
        // Tracks find their bones by name: a nameless or repeated name could
        // never be keyed, and would make lookups ambiguous.
        if (bone.name.empty() || out.boneIndex(bone.name) >= 0) continue;
        bone.parent = parentIndex;
        bone.rest = readPose(e, BonePose());
        bone.image = e.attr("image");
        bone.anchorX = e.attrFloat("anchorX", 0.5f);
        bone.anchorY = e.attrFloat("anchorY", 0.5f);
        bone.z = e.attrInt("z", 0);
        out.bones.push_back(std::move(bone));
        // The bone was just appended, so its index is size - 1. Appending before recursing is what
        // puts parents ahead of their children.
        readBones(e, static_cast<int>(out.bones.size()) - 1, out);
    }
}

// Of two animations with one name the first is kept.
void readAnimation(const XmlElement& e, SkeletonData& skeleton) {
    SkeletalAnimation a;
    a.name = e.attr("name");
    if (a.name.empty() || skeleton.animation(a.name)) return;
    // A negative count becomes 0, which means forever.
    a.loop = std::max(0, e.attrInt("loop", 1));
    a.blend = clampFrames(e.attrFloat("blend", 0));
    float last = 0;
    for (const XmlElement& t : e.children) {
        if (t.name != "track") continue;
        BoneTrack track;
        track.bone = skeleton.boneIndex(t.attr("bone"));
        if (track.bone < 0) continue;
        const BonePose& rest = skeleton.bones[static_cast<size_t>(track.bone)].rest;
        for (const XmlElement& k : t.children) {
            if (k.name != "key" || track.keys.size() >= SkeletonFile::kMaxKeys) continue;
            // The default of -1 makes a key without a frame fail the next test. Frames past the
            // limit are dropped, not clamped, so they cannot pile up on the last frame.
            const float frame = k.attrFloat("frame", -1);
            if (frame < 0 || frame > SkeletonFile::kMaxFrames) continue;
            BoneKey key;
            key.frame = frame;
            key.pose = readPose(k, rest);
            key.ease = readEase(k);
            track.keys.push_back(key);
        }
        // Past this point the track has a key, which back() below needs.
        if (track.keys.empty()) continue;
        // Keys in frame order; of two keys on one frame the later one counts.
        std::stable_sort(track.keys.begin(), track.keys.end(),
                         [](const BoneKey& x, const BoneKey& y) { return x.frame < y.frame; });
        // Keys A at 10, B at 0 and C at 10 sort to B, A, C, and C then replaces A. Distinct frames
        // also keep the divisor in sampleWith above zero.
        std::vector<BoneKey> unique;
        for (const BoneKey& k : track.keys) {
            if (!unique.empty() && unique.back().frame == k.frame) {
                unique.back() = k;
            } else {
                unique.push_back(k);
            }
        }
        track.keys = std::move(unique);
        last = std::max(last, track.keys.back().frame);
        a.tracks.push_back(std::move(track));
    }
    // Without a frames attribute the animation ends at the latest key of its tracks.
    a.frames = clampFrames(e.attrFloat("frames", last));
    skeleton.animations.push_back(std::move(a));
}

}  // namespace

std::vector<SkeletonData> SkeletonFile::parse(std::string_view xml) {
    std::vector<SkeletonData> out;
    XmlElement root;
    if (!XmlTree::parse(xml, root) || root.name != "skeletons") return out;
    for (const XmlElement& s : root.children) {
        if (s.name != "skeleton" || out.size() >= kMaxSkeletons) continue;
        SkeletonData skeleton;
        skeleton.name = s.attr("name");
        if (skeleton.name.empty()) continue;
        const float fps = s.attrFloat("fps", 60);
        // A rate outside the range is replaced by 60, not clamped: 1200 gives 60.
        skeleton.fps = fps > 0 && fps <= 1000 ? fps : 60;
        readBones(s, -1, skeleton);
        for (const XmlElement& e : s.children) {
            if (e.name == "animation" && skeleton.animations.size() < kMaxAnimations)
                readAnimation(e, skeleton);
        }
        out.push_back(std::move(skeleton));
    }
    return out;
}

// HOLD stays at 0, so the earlier pose stands until the next key is reached. The IN_OUT halves
// meet at 0.5: t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
float SkeletonFile::ease(KeyEase e, float t) {
    t = std::max(0.0f, std::min(1.0f, t));
    switch (e) {
        case KeyEase::HOLD:
            return 0;
        case KeyEase::IN:
            return t * t;
        case KeyEase::OUT:
            return t * (2 - t);
        case KeyEase::IN_OUT:
            return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case KeyEase::LINEAR:
        default:
            return t;
    }
}

BonePose SkeletonFile::mix(const BonePose& a, const BonePose& b, float t) {
    BonePose p;
    p.x = a.x + (b.x - a.x) * t;
    p.y = a.y + (b.y - a.y) * t;
    // Angles mix as plain numbers, not by the shorter turn: halfway from 350 to 10 is 180.
    p.rotation = a.rotation + (b.rotation - a.rotation) * t;
    p.scaleX = a.scaleX + (b.scaleX - a.scaleX) * t;
    p.scaleY = a.scaleY + (b.scaleY - a.scaleY) * t;
    p.opacity = a.opacity + (b.opacity - a.opacity) * t;
    return p;
}

BonePose SkeletonFile::sample(const BoneTrack& track, float frame) {
    return sampleWith(track, frame, nullptr);
}

BonePose SkeletonFile::sample(const BoneTrack& track, float frame, KeyEase every) {
    return sampleWith(track, frame, &every);
}

BonePose SkeletonFile::sampleWith(const BoneTrack& track, float frame, const KeyEase* every) {
    const std::vector<BoneKey>& keys = track.keys;
    if (keys.empty()) return BonePose();
    if (frame <= keys.front().frame) return keys.front().pose;
    if (frame >= keys.back().frame) return keys.back().pose;
    // The last key at or before the frame.
    auto next = std::upper_bound(keys.begin(), keys.end(), frame,
                                 [](float f, const BoneKey& k) { return f < k.frame; });
    // The two returns above leave only frames strictly between the first and last key, so next is
    // neither begin nor end and both neighbours exist.
    const BoneKey& b = *next;
    const BoneKey& a = *(next - 1);
    // With keys at 10 and 20, frame 15 gives t = 0.5, which IN eases to 0.25.
    const float t = (frame - a.frame) / (b.frame - a.frame);
    return mix(a.pose, b.pose, ease(every ? *every : a.ease, t));
}

}  // namespace eng
