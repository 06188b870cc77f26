/*
 * Gives layout tests a known starting state and two ways to build widgets. SetUp points the shared
 * file, config and sprite-frame singletons at the fixture tree and puts an empty parent node in
 * the scene; load then fills that parent from a layout file, while build makes a single node from
 * inline JSON. TearDown restores the normal asset root and empties the caches, so later tests
 * don't see fixture data.
 */
#pragma once
// Layout tests read their files from tests/fixtures as the asset tree, so
// the paths inside the layouts are the usual asset-relative ones
// ("ui/sub_ok.gui", "formats/sheet_format2.plist").
#include <rapidjson/document.h>

#include <memory>
#include <string>

#include "engine/render/SpriteFrameCache.h"
#include "engine/storage/FileUtils.h"
#include "gex/ConfigMgr.h"
#include "gex/EditorMgr.h"
#include "support/HeadlessFixture.h"

class LayoutFixture : public HeadlessFixture {
protected:
    void SetUp() override {
        HeadlessFixture::SetUp();
        // The root is switched before the sheet is added, because its relative path is looked up
        // there.
        eng::FileUtils::getInstance().setAssetRoot(GLEAMDROP_SOURCE_DIR "/tests/fixtures");
        gex::ConfigMgr::sharedConfigMgr()->purgeAll();
        eng::SpriteFrameCache::getInstance().removeSpriteFrames();
        eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile("formats/sheet_format2.plist");
        parent = eng::Node::create();
        scene()->addChild(parent);
    }
    void TearDown() override {
        eng::FileUtils::getInstance().setAssetRoot(GLEAMDROP_ASSET_DIR);
        gex::ConfigMgr::sharedConfigMgr()->purgeAll();
        eng::SpriteFrameCache::getInstance().removeSpriteFrames();
        HeadlessFixture::TearDown();
    }

    gex::EditorMgr::WidgetMap load(const std::string& path) {
        return gex::EditorMgr::sharedEditorMgr()->loadUI(parent, path);
    }
    // One node object from text, built with readUI.
    eng::Node* build(const char* json, const std::string& prefix = "") {
        // rapidjson values live inside their Document, so each one is kept until the fixture is
        // destroyed; unique_ptr keeps its address stable when the vector grows.
        docs.push_back(std::make_unique<rapidjson::Document>());
        docs.back()->Parse(json);
        EXPECT_FALSE(docs.back()->HasParseError()) << json;
        return gex::EditorMgr::sharedEditorMgr()->readUI(*docs.back(), prefix);
    }

    eng::Node* parent = nullptr;
    std::vector<std::unique_ptr<rapidjson::Document>> docs;
};
