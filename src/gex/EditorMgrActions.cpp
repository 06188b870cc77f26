// The action half of EditorMgr: turning the editor's action descriptions
// into engine actions.
#include <climits>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/Animate.h"
#include "engine/base/AssetLog.h"
#include "engine/render/Animation.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/storage/FileUtils.h"
#include "gex/ConfigMgr.h"
#include "gex/EditorJson.h"
#include "gex/EditorMgr.h"
#include "gex/EventMgr.h"
#include "gex/Utils.h"

namespace gex {

namespace {

using namespace editorjson;

// "dur" and the frame delay: milliseconds -> seconds.
float seconds(const Json& obj, const char* key) {
    return static_cast<float>(intOr(obj, key, 0)) / 1000.0f;
}

// The required "pos" pair; false when it is not two numbers.
bool readPos(const Json& obj, eng::Vec2& out) {
    const Json* v = member(obj, "pos");
    int x = 0, y = 0;
    if (!v || !v->IsArray() || v->Size() != 2 || !toInt((*v)[0], x) || !toInt((*v)[1], y))
        return false;
    out = eng::Vec2(static_cast<float>(x), static_cast<float>(y));
    return true;
}

// The ScaleTo/ScaleBy factors: "scale" for both axes (1 when absent), then
// "scaleX" and "scaleY" for one axis each; all in ten-thousandths.
void readScale(const Json& obj, float& sx, float& sy) {
    const float both = static_cast<float>(intOr(obj, "scale", 10000)) / 10000.0f;
    sx = both;
    sy = both;
    int v = 0;
    if (const Json* j = member(obj, "scaleX"); j && toInt(*j, v))
        sx = static_cast<float>(v) / 10000.0f;
    if (const Json* j = member(obj, "scaleY"); j && toInt(*j, v))
        sy = static_cast<float>(v) / 10000.0f;
}

eng::Action* readAnimation(const Json& obj) {
    loadPlists(obj);
    std::vector<eng::SpriteFrame*> frames;
    if (const Json* names = member(obj, "frames"); names && names->IsArray()) {
        for (const auto& n : names->GetArray()) {
            // A name that is not text shows the error frame like a misspelt one.
            const std::string name =
                n.IsString() ? std::string(n.GetString(), n.GetStringLength()) : std::string();
            frames.push_back(safeSpriteFrame(name));
        }
    }
    eng::Animation* animation =
        eng::Animation::createWithSpriteFrames(frames, seconds(obj, "framesDelay"));
    eng::Animate* animate = eng::Animate::create(animation);
    if (!animate) return nullptr;  // no frames
    if (intOr(obj, "framesLoop", 0) != 0) return eng::RepeatForever::create(animate);
    return animate;
}

}  // namespace

eng::Action* EditorMgr::readAction(const rapidjson::Value& json) {
    return readActionAt(json, 0);
}

eng::ActionInterval* EditorMgr::readSpawnActions(const rapidjson::Value& json) {
    return readSpawnAt(json, 0);
}

eng::ActionInterval* EditorMgr::readSequenceActions(const rapidjson::Value& json) {
    return readSequenceAt(json, 0);
}

namespace {

const char* const kNoAction = "the animation does not play";

// Reads an action file with `read`, logging once when the file holds no
// action of that kind (once in all: a file that is not JSON was logged when
// it was read).
template <typename Read>
auto readActionFile(const std::string& path, Read read)
    -> decltype(read(std::declval<const rapidjson::Value&>())) {
    const rapidjson::Value& root = ConfigMgr::sharedConfigMgr()->open(path, kNoAction);
    auto* action = read(root);
    if (!action) eng::logBadAsset(path, "holds no action it can run", kNoAction);
    return action;
}

}  // namespace

eng::Action* EditorMgr::readActionFormFile(const std::string& path) {
    if (auto it = _fileActions.find(path); it != _fileActions.end()) return it->second->clone();
    _readAnimation = false;
    eng::Action* action =
        readActionFile(path, [this](const rapidjson::Value& json) { return readAction(json); });
    // The copy kept is never run, so every later copy starts from the file's values.
    if (action && !_readAnimation) _fileActions.emplace(path, action->clone());
    return action;
}

eng::ActionInterval* EditorMgr::readSpawnActionsFormFile(const std::string& path) {
    return readActionFile(path,
                          [this](const rapidjson::Value& json) { return readSpawnActions(json); });
}

eng::ActionInterval* EditorMgr::readSequenceActionsFormFile(const std::string& path) {
    return readActionFile(
        path, [this](const rapidjson::Value& json) { return readSequenceActions(json); });
}

namespace {

// The steps of an array that give an action with an end. A step that never
// ends cannot be part of a sequence or spawn, which must end themselves.
template <class ReadOne>
std::vector<eng::FiniteTimeAction*> finiteSteps(const Json& arr, ReadOne readOne) {
    std::vector<eng::FiniteTimeAction*> steps;
    for (const auto& e : arr.GetArray()) {
        if (auto* a = dynamic_cast<eng::FiniteTimeAction*>(readOne(e))) steps.push_back(a);
    }
    return steps;
}

}  // namespace

eng::ActionInterval* EditorMgr::readSpawnAt(const rapidjson::Value& json, int depth) {
    if (!json.IsArray() || depth > kMaxActionDepth) return nullptr;
    return eng::Spawn::create(
        finiteSteps(json, [&](const Json& e) { return readActionAt(e, depth + 1); }));
}

eng::ActionInterval* EditorMgr::readSequenceAt(const rapidjson::Value& json, int depth) {
    if (!json.IsArray() || depth > kMaxActionDepth) return nullptr;
    return eng::Sequence::create(
        finiteSteps(json, [&](const Json& e) { return readActionAt(e, depth + 1); }));
}

// The inner action of a repeat: "spawnActions", else "sequenceActions", else
// "action"; null unless it is a timed action.
eng::ActionInterval* EditorMgr::readTimedAt(const rapidjson::Value& json, int depth) {
    if (const Json* v = member(json, "spawnActions")) return readSpawnAt(*v, depth + 1);
    if (const Json* v = member(json, "sequenceActions")) return readSequenceAt(*v, depth + 1);
    if (const Json* v = member(json, "action"))
        return dynamic_cast<eng::ActionInterval*>(readActionAt(*v, depth + 1));
    return nullptr;
}

eng::Action* EditorMgr::readActionAt(const rapidjson::Value& json, int depth) {
    if (depth > kMaxActionDepth) return nullptr;
    const Json* typeValue = member(json, "type");
    if (!typeValue || !typeValue->IsString()) return nullptr;
    const std::string type(typeValue->GetString(), typeValue->GetStringLength());
    const float dur = seconds(json, "dur");
    eng::Vec2 pos;

    if (type == "MoveTo") return readPos(json, pos) ? eng::MoveTo::create(dur, pos) : nullptr;
    if (type == "MoveBy") return readPos(json, pos) ? eng::MoveBy::create(dur, pos) : nullptr;
    if (type == "ScaleTo" || type == "ScaleBy") {
        float sx = 1, sy = 1;
        readScale(json, sx, sy);
        if (type == "ScaleTo") return eng::ScaleTo::create(dur, sx, sy);
        return eng::ScaleBy::create(dur, sx, sy);
    }
    if (type == "RotateTo")
        return eng::RotateTo::create(dur, static_cast<float>(intOr(json, "rotate", 0)));
    if (type == "RotateBy")
        return eng::RotateBy::create(dur, static_cast<float>(intOr(json, "rotate", 0)));
    if (type == "DelayTime") return eng::DelayTime::create(dur);
    if (type == "JumpTo" || type == "JumpBy") {
        if (!readPos(json, pos)) return nullptr;
        const float height = static_cast<float>(intOr(json, "height", 0));
        const int jumps = intOr(json, "jumps", 0);
        if (type == "JumpTo") return eng::JumpTo::create(dur, pos, height, jumps);
        return eng::JumpBy::create(dur, pos, height, jumps);
    }
    if (type == "FadeIn") return eng::FadeIn::create(dur);
    if (type == "FadeOut") return eng::FadeOut::create(dur);
    if (type == "FadeTo") {
        // Opacity wraps modulo 256, as the editor stores it.
        return eng::FadeTo::create(
            dur, static_cast<uint8_t>(static_cast<unsigned>(intOr(json, "opacity", 0))));
    }
    if (type == "Blink") return eng::Blink::create(dur, intOr(json, "times", 0));
    if (type == "Animation") {
        _readAnimation = true;
        return readAnimation(json);
    }
    if (type == "Show") return eng::Show::create();
    if (type == "Hide") return eng::Hide::create();
    if (type == "ToggleVisibility") return eng::ToggleVisibility::create();
    if (type == "RemoveSelf") {
        const Json* clean = member(json, "isClean");
        return eng::RemoveSelf::create(clean == nullptr || clean->IsTrue());
    }
    if (type == "FlipX") return eng::FlipX::create(isTrue(json, "isFlipX"));
    if (type == "FlipY") return eng::FlipY::create(isTrue(json, "isFlipY"));
    if (type == "Place") return readPos(json, pos) ? eng::Place::create(pos) : nullptr;
    if (type == "CallFunc") {
        const Json* event = member(json, "event");
        if (!event || !event->IsString()) return nullptr;
        const std::string name(event->GetString(), event->GetStringLength());
        // Looked up when the step fires, so the step stays safe to run even
        // if the manager was purged and made again meanwhile.
        return eng::CallFunc::create(
            [name] { EditorMgr::sharedEditorMgr()->onEventCB(EventArg::create(name)); });
    }
    if (type == "Sequence" || type == "Spawn") {
        const Json* actions = member(json, "actions");
        if (!actions) return nullptr;
        return type == "Sequence" ? readSequenceAt(*actions, depth + 1)
                                  : readSpawnAt(*actions, depth + 1);
    }
    if (type == "Repeat") {
        eng::ActionInterval* inner = readTimedAt(json, depth);
        if (!inner) return nullptr;
        // A negative count repeats nothing rather than wrapping to billions.
        const int times = intOr(json, "times", 1);
        return eng::Repeat::create(inner, times > 0 ? static_cast<unsigned>(times) : 0u);
    }
    if (type == "RepeatForever") {
        eng::ActionInterval* inner = readTimedAt(json, depth);
        return inner ? eng::RepeatForever::create(inner) : nullptr;
    }
    if (type == "EaseIn" || type == "EaseOut") {
        const Json* v = member(json, "action");
        auto* inner = v ? dynamic_cast<eng::ActionInterval*>(readActionAt(*v, depth + 1)) : nullptr;
        if (!inner) return nullptr;
        const float rate = static_cast<float>(intOr(json, "rate", 0)) / 1000.0f;
        if (type == "EaseIn") return eng::EaseIn::create(inner, rate);
        return eng::EaseOut::create(inner, rate);
    }
    return nullptr;
}

}  // namespace gex
