// Frame cost of the desktop front end at the default 540 x 960 window (target: median under 16 ms, twice the
// game's 30 frames per second): one world frame with drawing, showing, and glFinish, so the GPU's work is
// inside the time. Vsync is off and the window hidden. Run on Mesa's llvmpipe with two cores: the program
// pins itself to two CPUs and, unless told otherwise, asks for the software rasteriser with two threads.
//
// Cases: the first island ("HcGame_LVL1" from the data folder, as far as it is built), and a busier island
// made here, sized for a finished island: 670 renderers (120 houses, 60 trees, 260 cash cubes, eight outlined
// POI pads, 40 characters) with the characters' world-space name plates and health bars, four particle
// effects, a 64 x 64 fog plane recoloured five times a second, and a HUD of 60 images and 25 labels with a
// clock that changes every frame.
#include <benchmark/benchmark.h>
#include <sched.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/world/api.h"
#include "engine/data/scene_manager.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/outline.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/util/log.h"
#include "engine/util/random.h"
#include "frontend/frontend.h"

namespace {

using namespace engine;
namespace fs = std::filesystem;

/// Idle time of each CPU so far, from /proc/stat (empty when it cannot be read).
std::vector<long long> IdleTicks() {
    std::vector<long long> idle;
    std::ifstream stat("/proc/stat");
    std::string line;
    while (std::getline(stat, line)) {
        int cpu = -1;
        long long t[5] = {};
        if (std::sscanf(line.c_str(), "cpu%d %lld %lld %lld %lld %lld", &cpu, &t[0], &t[1], &t[2], &t[3], &t[4]) != 6)
            continue;
        if (cpu >= static_cast<int>(idle.size())) idle.resize(cpu + 1, 0);
        idle[cpu] = t[3] + t[4];  // idle and waiting for I/O
    }
    return idle;
}

/// Two CPUs for the whole program (llvmpipe's threads inherit them): on a shared machine the two that were
/// idlest over a moment, so other work disturbs the figure as little as possible.
void UseTwoSoftwareCores() {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("LP_NUM_THREADS", "2", 0);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) < 2) return;
    std::vector<long long> before = IdleTicks();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::vector<long long> after = IdleTicks();
    std::vector<std::pair<long long, int>> idlest;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &allowed)) {
            long long idle = cpu < static_cast<int>(std::min(before.size(), after.size())) ? after[cpu] - before[cpu] : 0;
            idlest.push_back({-idle, cpu});
        }
    std::sort(idlest.begin(), idlest.end());
    cpu_set_t two;
    CPU_ZERO(&two);
    CPU_SET(idlest[0].second, &two);
    CPU_SET(idlest[1].second, &two);
    sched_setaffinity(0, sizeof two, &two);
}

SceneObject* Prop(const char* name, const char* mesh, Vec3 at, Vec3 scale, Color color, SceneObject* parent = nullptr) {
    SceneObject* o = CreateObject(name, parent);
    o->transform().SetPosition(at);
    o->transform().SetLocalScale(scale);
    o->AddComponent<MeshFilter>()->SetSharedMesh(World::Current().render().meshes().Find(mesh));
    o->AddComponent<MeshRenderer>()->material().color = color;
    return o;
}

RectTransform* Rect(SceneObject* o, Vec2 anchor, Vec2 position, Vec2 size) {
    auto* r = o->AddComponent<RectTransform>();
    r->SetAnchorMin(anchor);
    r->SetAnchorMax(anchor);
    r->SetAnchoredPosition(position);
    r->SetSizeDelta(size);
    return r;
}

Label* Text(SceneObject* parent, const char* name, std::string text, int size, Vec2 anchor, Vec2 position,
            Vec2 box) {
    SceneObject* o = CreateObject(name, parent);
    Rect(o, anchor, position, box);
    auto* l = o->AddComponent<Label>();
    l->text = std::move(text);
    l->fontSize = size;
    l->color = Color::White();
    return l;
}

Image* Picture(SceneObject* parent, const char* sprite, Vec2 anchor, Vec2 position, Vec2 box, Color color) {
    SceneObject* o = CreateObject(sprite, parent);
    Rect(o, anchor, position, box);
    auto* i = o->AddComponent<Image>();
    i->sprite = sprite;
    i->color = color;
    return i;
}

/// The busier island; returns the clock label the frame loop updates.
struct BusyIsland {
    Label* clock = nullptr;
    Mesh* fog = nullptr;
};

BusyIsland BuildBusyIsland() {
    Random r(7);
    BusyIsland island;
    SceneObject* cam = CreateObject("Main Camera");
    cam->SetTag(Camera::kMainCameraTag);
    cam->transform().SetPosition({0, 22, -18});
    cam->transform().SetEulerAngles({50, 0, 0});
    cam->AddComponent<Camera>()->fieldOfView = 50;
    SceneObject* sun = CreateObject("Sun");
    sun->transform().SetEulerAngles({50, -30, 0});
    sun->AddComponent<Light>()->lightType = LightType::Directional;

    Prop("Ground", "Plane", {0, 0, 0}, {8, 1, 8}, {0.45f, 0.8f, 0.35f});
    for (int i = 0; i < 120; ++i) {  // houses: walls and roof
        Vec3 at{r.Range(-35.0f, 35.0f), 0, r.Range(-30.0f, 40.0f)};
        float w = r.Range(2.0f, 5.0f), h = r.Range(2.0f, 6.0f);
        Prop("Walls", "Box", at + Vec3{0, h / 2, 0}, {w, h, w}, {r.Value(), r.Value(), r.Value()});
        Prop("Roof", "Box", at + Vec3{0, h + 0.3f, 0}, {w + 0.4f, 0.6f, w + 0.4f}, {0.7f, 0.2f, 0.15f});
    }
    for (int i = 0; i < 60; ++i) {  // trees: trunk and crown
        Vec3 at{r.Range(-38.0f, 38.0f), 0, r.Range(-30.0f, 40.0f)};
        Prop("Trunk", "Cylinder", at + Vec3{0, 0.6f, 0}, {0.3f, 0.6f, 0.3f}, {0.45f, 0.3f, 0.15f});
        Prop("Crown", "Sphere", at + Vec3{0, 1.8f, 0}, {1.6f, 1.6f, 1.6f}, {0.15f, 0.55f, 0.2f});
    }
    for (int i = 0; i < 260; ++i)  // cash and crates
        Prop("Cash", "Box", {r.Range(-20.0f, 20.0f), 0.2f, r.Range(-15.0f, 25.0f)}, {0.4f, 0.4f, 0.4f},
             {1, 0.8f, 0.1f});
    for (int i = 0; i < 8; ++i) {  // POI pads, outlined
        SceneObject* pad = Prop("Pad", "Cylinder", {-14.0f + i * 4, 0.05f, -4}, {2.5f, 0.05f, 2.5f}, {0.2f, 0.5f, 1});
        pad->AddComponent<Outline>()->width = 6;
    }
    for (int i = 0; i < 40; ++i) {  // characters with a name plate and a health bar
        Vec3 at{r.Range(-12.0f, 12.0f), 1, r.Range(-8.0f, 18.0f)};
        Prop("Npc", "Capsule", at, {0.8f, 0.8f, 0.8f}, i % 3 ? Color{0.9f, 0.2f, 0.2f} : Color{0.4f, 0.7f, 1});
        SceneObject* plate = CreateObject("Plate");
        plate->AddComponent<Canvas>()->SetRenderMode(CanvasMode::WorldSpace);
        plate->transform().SetPosition(at + Vec3{0, 2, 0});
        plate->transform().SetEulerAngles({50, 0, 0});
        plate->transform().SetLocalScale({0.01f, 0.01f, 0.01f});
        plate->AddComponent<RectTransform>()->SetSizeDelta({240, 80});
        Text(plate, "Name", "Thief " + std::to_string(i), 36, {0.5f, 1}, {0, -15}, {240, 40});
        Image* bar = Picture(plate, "bar", {0.5f, 0}, {0, 15}, {200, 24}, {0.9f, 0.15f, 0.15f});
        bar->imageType = ImageType::Filled;
        bar->SetFillAmount(r.Value());
    }
    for (int i = 0; i < 4; ++i) {
        SceneObject* fx = CreateObject("Sparkle");
        fx->transform().SetPosition({-6.0f + i * 4, 0.5f, 2});
        auto* ps = fx->AddComponent<ParticleSystem>();
        ps->emissionRate = 30;
        ps->startLifetime = 1.5f;
        ps->startSpeed = 2;
        ps->startSize = 0.3f;
        ps->startColor = {1, 0.9f, 0.3f, 1};
    }
    SceneObject* fog = CreateObject("Fog");
    fog->transform().SetPosition({0, 4, 10});
    auto* filter = fog->AddComponent<MeshFilter>();
    filter->SetSharedMesh(std::make_shared<Mesh>(Mesh::Grid(90, 90, 64, 64)));
    island.fog = &filter->mesh();
    island.fog->dynamic = true;
    auto* fogRenderer = fog->AddComponent<MeshRenderer>();
    fogRenderer->material().SetColor("_TintColor", {0.1f, 0.1f, 0.2f, 1});

    SceneObject* hud = CreateObject("Hud");
    hud->AddComponent<Canvas>();
    for (int i = 0; i < 12; ++i)
        Picture(hud, i % 2 ? "icon_cash" : "badge", {0, 1}, {70.0f + (i % 6) * 120, -70.0f - (i / 6) * 120}, {100, 100},
                Color::White());
    for (int i = 0; i < 40; ++i)
        Picture(hud, "panel", {0.5f, 0.5f}, {-400.0f + (i % 8) * 115, -300.0f - (i / 8) * 110}, {100, 90},
                {0.1f, 0.1f, 0.1f, 0.35f});
    for (int i = 0; i < 8; ++i) {
        Image* ring = Picture(hud, "ring", {1, 1}, {-80.0f, -80.0f - i * 140}, {110, 110}, {0.3f, 0.9f, 0.4f});
        ring->imageType = ImageType::Filled;
        ring->fillMethod = FillMethod::Radial360;
        ring->SetFillAmount((i + 1) / 8.0f);
    }
    for (int i = 0; i < 24; ++i)
        Text(hud, "Caption", "Upgrade " + std::to_string(i), 34, {0.5f, 0.5f},
             {-400.0f + (i % 8) * 115, -300.0f - (i / 8) * 110}, {110, 60});
    island.clock = Text(hud, "Clock", "00:00", 64, {0.5f, 1}, {0, -120}, {400, 90});
    return island;
}

/// Runs one measured frame per iteration and reports the median and the 95th percentile.
void MeasureFrames(benchmark::State& state, World& world, frontend::Frontend& fe, const std::function<void(int)>& each) {
    for (int i = 0; i < 30; ++i) world.Frame(1.0 / 30, [&] { fe.DrawFrame(); });  // warm caches and uploads
    std::vector<double> ms;
    int frame = 0;
    for (auto _ : state) {
        if (each) each(frame++);
        auto t0 = std::chrono::steady_clock::now();
        world.Frame(1.0 / 30, [&] { fe.DrawFrame(); });
        fe.Present();
        glFinish();
        std::chrono::duration<double> spent = std::chrono::steady_clock::now() - t0;
        state.SetIterationTime(spent.count());
        ms.push_back(spent.count() * 1000);
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[ms.size() * 95 / 100];
    state.counters["draw_calls"] = fe.stats().drawCalls;
    state.counters["renderers"] = fe.stats().meshInstances;
}

std::unique_ptr<frontend::Frontend> OpenFrontend(World& world, benchmark::State& state) {
    frontend::FrontendConfig config;
    config.window.visible = false;
    config.window.vsync = false;
    config.audio = false;
    std::string error;
    auto fe = frontend::Frontend::Create(world, config, error);
    if (!fe) state.SkipWithError(("no OpenGL window: " + error).c_str());
    return fe;
}

void BM_FirstIslandFrame(benchmark::State& state) {
    log::SetConsoleEnabled(false);
    fs::path saves = fs::temp_directory_path() / "ip-bench-frontend";
    fs::remove_all(saves);
    fs::create_directories(saves);
    World world(WorldConfig{IP_DATA_DIR, saves.string()});
    auto fe = OpenFrontend(world, state);
    if (!fe) return;
    world.scenes().LoadScene("HcGame_LVL1");
    world.scenes().ApplyPendingSwitch();
    MeasureFrames(state, world, *fe, {});
    fe.reset();
    fs::remove_all(saves);
}
BENCHMARK(BM_FirstIslandFrame)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

void BM_BusyIslandFrame(benchmark::State& state) {
    log::SetConsoleEnabled(false);
    World world;
    auto fe = OpenFrontend(world, state);
    if (!fe) return;
    BusyIsland island = BuildBusyIsland();
    std::vector<Color> fog(island.fog->vertices().size());
    MeasureFrames(state, world, *fe, [&](int frame) {
        char clock[32];
        std::snprintf(clock, sizeof clock, "%02d:%02d.%02d", frame / 1800, frame / 30 % 60, frame % 30);
        island.clock->text = clock;
        if (frame % 6 != 0) return;  // the fog recomputes five times a second
        for (size_t v = 0; v < fog.size(); ++v)
            fog[v] = {0.1f, 0.1f, 0.2f, std::sin(v * 0.05f + frame * 0.1f) * 0.5f + 0.3f};
        island.fog->SetColors(fog);
    });
}
BENCHMARK(BM_BusyIslandFrame)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    UseTwoSoftwareCores();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
