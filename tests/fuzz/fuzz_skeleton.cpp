// Skeleton files: parse, then check what the reader promises of its result
// and sample every track across its animation.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/formats/Skeleton.h"

// Parses the fuzzer's bytes as a skeleton file and traps, which the fuzzer reports as a crash,
// when the result breaks a rule its users count on. The bones of a skeleton are checked first,
// then its animations, whose tracks refer to bones by index.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<eng::SkeletonData> skeletons =
        eng::SkeletonFile::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (skeletons.size() > eng::SkeletonFile::kMaxSkeletons) __builtin_trap();
    volatile float sink = 0;
    for (const eng::SkeletonData& s : skeletons) {
        // The negated test also traps on a NaN rate, which fps <= 0 would let through.
        if (s.bones.size() > eng::SkeletonFile::kMaxBones || !(s.fps > 0)) __builtin_trap();
        for (size_t i = 0; i < s.bones.size(); ++i) {
            // Parents come first, so a pose walk from the roots never looks ahead.
            if (s.bones[i].parent >= static_cast<int>(i)) __builtin_trap();
            // Two bones sharing a name would trap here, as the lookup gives one index for both.
            if (s.boneIndex(s.bones[i].name) != static_cast<int>(i)) __builtin_trap();
        }
        for (const eng::SkeletalAnimation& a : s.animations) {
            if (s.animation(a.name) != &a) __builtin_trap();
            for (const eng::BoneTrack& t : a.tracks) {
                if (t.bone < 0 || static_cast<size_t>(t.bone) >= s.bones.size()) __builtin_trap();
                if (t.keys.empty() || t.keys.size() > eng::SkeletonFile::kMaxKeys) __builtin_trap();
                for (size_t k = 1; k < t.keys.size(); ++k) {
                    if (!(t.keys[k - 1].frame < t.keys[k].frame)) __builtin_trap();
                }
                // The step grows with the length: 32 frames step by 3 from -1 to 32, 12 samples.
                for (float f = -1; f <= a.frames + 1; f += 1 + a.frames / 16) {
                    const eng::BonePose p = eng::SkeletonFile::sample(t, f);
                    if (!(p.opacity >= 0 && p.opacity <= 255)) __builtin_trap();
                    sink = sink + p.x + p.rotation + p.scaleX;
                }
            }
        }
    }
    (void)sink;
    return 0;
}
