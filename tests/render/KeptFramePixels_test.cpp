// A kept frame redraws only what changed on top of the last picture; the
// result must be the very picture a whole redraw gives, whatever was left on
// the screen in between (a swapped window buffer holds nothing certain).
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "engine/scene/ClippingRectNode.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"

namespace eng::test {
namespace {

class KeptFramePixels : public RenderTest {
public:
    void SetUp() override {
        RenderTest::SetUp();
        if (IsSkipped()) return;
        back = LayerColor::create(Color4B(20, 40, 90, 255), 200, 200);
        root->addChild(back);
        a = add("red.png", 50, 50);
        b = add("soft.png", 70, 60);  // overlaps a, blends over it
        c = add("halves.png", 150, 150);
        clip = ClippingRectNode::create(Rect(100, 0, 60, 60));
        root->addChild(clip);
        d = Sprite::createWithSpriteFrameName("white.png");
        d->setPosition(120, 30);
        d->setScale(5);
        clip->addChild(d);
    }
    void TearDown() override {
        if (gl) {
            gl->renderer().setKeptFrame(false);
            gl->renderer().setKeptInFramebuffer(false);
        }
        RenderTest::TearDown();
    }
    Sprite* add(const char* frame, float x, float y) {
        Sprite* s = Sprite::createWithSpriteFrameName(frame);
        EXPECT_NE(s, nullptr) << frame;
        s->setPosition(x, y);
        s->setScale(3);
        root->addChild(s);
        return s;
    }
    // Paints the whole framebuffer a colour no frame uses.
    void junkScreen() {
        glDisable(GL_SCISSOR_TEST);
        glClearColor(1, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    LayerColor* back = nullptr;  // opaque, the whole picture: nothing under it is drawn
    Sprite *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
    ClippingRectNode* clip = nullptr;
};

TEST_F(KeptFramePixels, RedrawingTheDamageGivesTheSamePictureAsAWholeRedraw) {
    struct Case {
        const char* name;
        std::function<void(KeptFramePixels&)> change;
        bool partial;  // the damage must be smaller than the screen
    };
    const std::vector<Case> cases = {
        {"move under a blended sprite", [](KeptFramePixels& f) { f.a->setPosition(58, 47); }, true},
        {"fade", [](KeptFramePixels& f) { f.b->setOpacity(90); }, true},
        {"rotate", [](KeptFramePixels& f) { f.c->setRotation(20); }, true},
        {"hide", [](KeptFramePixels& f) { f.c->setVisible(false); }, true},
        {"remove", [](KeptFramePixels& f) { f.a->removeFromParent(); }, true},
        {"add", [](KeptFramePixels& f) { f.add("known.png", 30, 160); }, true},
        {"move inside a clip", [](KeptFramePixels& f) { f.d->setPosition(140, 40); }, true},
        {"move the clip",
         [](KeptFramePixels& f) { f.clip->setClippingRegion(Rect(90, 10, 50, 50)); }, true},
        {"reorder", [](KeptFramePixels& f) { f.a->setLocalZOrder(5); }, true},
        {"everything", [](KeptFramePixels& f) { f.a->getParent()->setPosition(3, -2); }, false},
        // The backdrop stops covering: what lies under it is drawn again.
        {"see-through backdrop", [](KeptFramePixels& f) { f.back->setOpacity(128); }, false},
        {"backdrop moved aside", [](KeptFramePixels& f) { f.back->setPosition(30, 0); }, false},
    };
    for (const Case& k : cases)
        for (bool inFramebuffer : {false, true}) {
            SCOPED_TRACE(std::string(k.name) +
                         (inFramebuffer ? ", in the framebuffer" : ", offscreen"));
            TearDown();
            gl.reset();  // one context at a time
            SetUp();
            ASSERT_TRUE(gl);
            Renderer& r = gl->renderer();
            r.setKeptFrame(true);
            r.setKeptInFramebuffer(inFramebuffer);
            render();
            k.change(*this);
            // An offscreen target does not care what the screen holds; a
            // framebuffer that keeps its pixels holds the last frame.
            if (!inFramebuffer) junkScreen();
            render();
            ASSERT_TRUE(r.lastFrameChanged());
            long long damaged = 0;
            for (const PixelRect& p : r.damage()) damaged += p.area();
            if (k.partial) {
                EXPECT_LT(damaged, kSize * kSize / 2);
            }
            const std::vector<uint8_t> kept = gl->readPixels();

            r.setKeptFrame(false);
            render();
            const std::vector<uint8_t> whole = gl->readPixels();
            ASSERT_EQ(kept.size(), whole.size());
            size_t differing = 0;
            for (size_t i = 0; i < kept.size(); ++i) differing += kept[i] != whole[i];
            EXPECT_EQ(differing, 0u);
        }
}

TEST_F(KeptFramePixels, AnUnchangedFrameDrawsNothingAndKeepsThePicture) {
    Renderer& r = gl->renderer();
    r.setKeptFrame(true);
    render();
    const std::vector<uint8_t> first = gl->readPixels();
    render();
    EXPECT_FALSE(r.lastFrameChanged());
    EXPECT_EQ(r.stats().submittedDrawCalls, 0u);
    EXPECT_TRUE(r.damage().empty());
    EXPECT_EQ(gl->readPixels(), first);  // nothing touched the screen
}

// A surface that shows the framebuffer after every frame call (and leaves
// it undefined after each swap) gets the kept picture on a still frame too:
// one copy, nothing redrawn.
TEST_F(KeptFramePixels, AStillFrameIsShownAgainWhereEveryFrameIsSwapped) {
    Renderer& r = gl->renderer();
    // The CPU back end's framebuffer is the renderer's own: nothing swaps it.
    if (r.backend() != Renderer::Backend::GLES2) GTEST_SKIP() << "a GL framebuffer only";
    r.setKeptFrame(true);
    r.setStillFramesShown(true);
    render();
    const std::vector<uint8_t> first = gl->readPixels();
    junkScreen();
    render();
    EXPECT_FALSE(r.lastFrameChanged());
    EXPECT_TRUE(r.damage().empty());
    EXPECT_EQ(r.stats().submittedDrawCalls, 1u);  // the copy of the kept picture
    EXPECT_EQ(gl->readPixels(), first);
    r.setStillFramesShown(false);
}

TEST_F(KeptFramePixels, ASmallChangeCostsOnlyTheBatchesItTouches) {
    Renderer& r = gl->renderer();
    r.setKeptFrame(true);
    render();
    const unsigned whole = r.stats().submittedDrawCalls;
    d->setPosition(125, 30);  // inside the clip, far from the other sprites
    render();
    ASSERT_EQ(r.damage().size(), 1u);
    // The background, the clipped sprite and, from GL's offscreen target,
    // the copy to the screen (the clear is no draw call); the batch of the
    // sprites far away is not drawn.
    EXPECT_EQ(r.stats().submittedDrawCalls, r.backend() == Renderer::Backend::GLES2 ? 3u : 2u);
    EXPECT_LT(r.stats().submittedDrawCalls, whole + 1);
}

}  // namespace
}  // namespace eng::test
