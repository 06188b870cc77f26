// Costs of the file readers at load time and of particles and labels per frame.
#include <benchmark/benchmark.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/formats/BitmapFont.h"
#include "engine/formats/ParticleConfig.h"
#include "engine/formats/Plist.h"
#include "engine/formats/SpriteSheet.h"
#include "engine/render/Renderer.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/storage/FileUtils.h"

namespace {

void useAssets() {
    eng::FileUtils::getInstance().setAssetRoot(GLEAMDROP_ASSET_DIR);
}

// Parsing the game's main sprite sheet (done once at start-up).
void BM_ParseSpriteSheet(benchmark::State& state) {
    useAssets();
    std::string text = eng::FileUtils::getInstance().readAll("image/newPic.plist");
    for (auto _ : state) {
        eng::SpriteSheet sheet = eng::SpriteSheet::parse(text, "image/newPic.plist");
        benchmark::DoNotOptimize(sheet.frames.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ParseSpriteSheet)->Unit(benchmark::kMicrosecond);

// Reading a particle file: every tile pop makes two systems.
void BM_ParseParticleFile(benchmark::State& state) {
    useAssets();
    std::string text = eng::FileUtils::getInstance().readAll("particles/star_red.plist");
    for (auto _ : state) {
        eng::ParticleConfig c = eng::ParticleConfig::parse(text, "particles/star_red.plist");
        benchmark::DoNotOptimize(c.maxParticles);
    }
}
BENCHMARK(BM_ParseParticleFile)->Unit(benchmark::kMicrosecond);

// One frame of a busy system (1,000 live particles): step and submit.
void BM_ParticleFrame(benchmark::State& state) {
    useAssets();
    eng::AutoreleasePool pool;
    eng::ParticleConfig c = eng::ParticleConfig::load("particles/star_red.plist");
    c.maxParticles = 1000;
    c.duration = -1;
    c.emissionRate = 1000 / std::max(0.1f, c.particleLifespan);
    eng::RefPtr<eng::ParticleSystem> ps =
        eng::ParticleSystem::createWithConfig(c, "particles/star_red.plist");
    for (int i = 0; i < 120; ++i) ps->update(1.f / 60);
    eng::Renderer renderer;
    for (auto _ : state) {
        renderer.beginFrame(eng::Size(480, 800), 480, 800);
        ps->update(1.f / 60);
        ps->visit(&renderer, eng::AffineTransform::IDENTITY);
        renderer.endFrame();
    }
    state.counters["particles"] = double(ps->getParticleCount());
}
BENCHMARK(BM_ParticleFrame)->Unit(benchmark::kMicrosecond);

// Changing a score label's text, as the score display does every frame it counts.
void BM_LabelSetString(benchmark::State& state) {
    useAssets();
    eng::AutoreleasePool pool;
    eng::RefPtr<eng::LabelBMFont> label = eng::LabelBMFont::create("0", "fonts/zx.fnt");
    int n = 0;
    for (auto _ : state) {
        label->setString(std::to_string(100000 + (n++ % 1000) * 5));
        benchmark::DoNotOptimize(label->getGlyphCount());
    }
}
BENCHMARK(BM_LabelSetString)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// Making a system from a file already read once: what a tile pop costs.
void BM_CreateParticleSystem(benchmark::State& state) {
    useAssets();
    eng::AutoreleasePool pool;
    eng::ParticleSystem::create("particles/star_red.plist");
    for (auto _ : state) {
        eng::ParticleSystem* ps = eng::ParticleSystem::create("particles/star_red.plist");
        benchmark::DoNotOptimize(ps);
        pool.clear();
    }
}
BENCHMARK(BM_CreateParticleSystem)->Unit(benchmark::kMicrosecond);

}  // namespace
