#include "frontend/scene_renderer.h"

#include <algorithm>
#include <cstring>

#include "engine/core/scene_graph.h"
#include "engine/render/camera.h"
#include "engine/render/outline.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "frontend/shader.h"

namespace frontend {
namespace {

constexpr GLuint kInstanceModel = 3, kInstanceColor = 7, kInstanceParams = 8;
constexpr float kReferenceHeight = engine::Canvas::kReferenceResolution.y;

const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 3) in mat4 iModel;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iParams;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec4 vColor;
flat out vec2 vLook;
void main() {
    vec4 world = iModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vColor = aColor * iColor;
    vLook = iParams.xy;
    gl_Position = uViewProjection * world;
}
)";

// Flat shading: the face normal from the derivatives of the world position, turned towards the viewer.
const char* kMeshFragment = R"(#version 330 core
in vec3 vWorld;
in vec4 vColor;
flat in vec2 vLook;
uniform vec3 uCameraPosition;
uniform vec3 uCameraForward;
uniform bool uOrthographic;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform int uPointCount;
uniform vec4 uPointPositionRange[4];
uniform vec3 uPointColor[4];
out vec4 fragColor;
void main() {
    vec3 base = vColor.rgb;
    float grey = dot(base, vec3(0.299, 0.587, 0.114));
    base = mix(base, vec3(grey), clamp(vLook.x, 0.0, 1.0));
    float alpha = clamp(vColor.a, 0.0, 1.0);
    if (vLook.y > 0.5) {
        fragColor = vec4(base, alpha);
        return;
    }
    vec3 n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
    vec3 toViewer = uOrthographic ? -uCameraForward : uCameraPosition - vWorld;
    if (dot(n, toViewer) < 0.0) n = -n;
    vec3 light = uAmbient + uLightColor * max(dot(n, -uLightDirection), 0.0);
    for (int i = 0; i < uPointCount; ++i) {
        vec3 d = uPointPositionRange[i].xyz - vWorld;
        float dist = length(d);
        float fade = clamp(1.0 - dist / uPointPositionRange[i].w, 0.0, 1.0);
        light += uPointColor[i] * fade * fade * max(dot(n, d / max(dist, 1e-4)), 0.0);
    }
    fragColor = vec4(min(base * light, vec3(1.0)), alpha);
}
)";

// Inverted hull: back faces pushed out along the welded normals by a fixed number of pixels.
const char* kOutlineVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec3 aNormal;
layout(location = 3) in mat4 iModel;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iParams;
uniform mat4 uViewProjection;
uniform vec2 uViewport;
out vec4 vColor;
void main() {
    vec4 world = iModel * vec4(aPosition, 1.0);
    vec4 clip = uViewProjection * world;
    vec2 dir = (uViewProjection * vec4(mat3(iModel) * aNormal, 0.0)).xy;
    if (dot(dir, dir) > 1e-12) clip.xy += normalize(dir * uViewport) * iParams.z * 2.0 / uViewport * clip.w;
    vColor = iColor;
    gl_Position = clip;
}
)";

const char* kOutlineFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

bool Mirrored(const engine::Mat4& m) {
    const auto& a = m.m;
    float det = a[0][0] * (a[1][1] * a[2][2] - a[2][1] * a[1][2]) - a[1][0] * (a[0][1] * a[2][2] - a[2][1] * a[0][2]) +
                a[2][0] * (a[0][1] * a[1][2] - a[1][1] * a[0][2]);
    return det < 0;
}

engine::MeshPtr MeshOf(const engine::Renderer& r) {
    if (const auto* skinned = dynamic_cast<const engine::SkinnedMeshRenderer*>(&r)) return skinned->sharedMesh();
    const auto* filter = r.GetComponent<engine::MeshFilter>();
    return filter ? filter->sharedMesh() : nullptr;
}

engine::Color Multiply(engine::Color a, engine::Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

View MakeView(const engine::Camera& camera, float viewportWidth, float viewportHeight) {
    View v;
    v.camera = &camera;
    v.viewProjection = camera.projectionMatrix() * camera.worldToCameraMatrix();
    const engine::Transform& t = camera.transform();
    v.position = t.position();
    v.forward = t.forward();
    v.right = t.right();
    v.up = t.up();
    v.viewportWidth = viewportWidth;
    v.viewportHeight = viewportHeight;
    return v;
}

bool SceneRenderer::Init() {
    meshProgram_ = BuildProgram("mesh", kMeshVertex, kMeshFragment);
    outlineProgram_ = BuildProgram("outline", kOutlineVertex, kOutlineFragment);
    if (!meshProgram_ || !outlineProgram_) return false;
    GLuint p = meshProgram_.id();
    mesh_ = {glGetUniformLocation(p, "uViewProjection"),    glGetUniformLocation(p, "uCameraPosition"),
             glGetUniformLocation(p, "uCameraForward"),     glGetUniformLocation(p, "uOrthographic"),
             glGetUniformLocation(p, "uLightDirection"),    glGetUniformLocation(p, "uLightColor"),
             glGetUniformLocation(p, "uAmbient"),           glGetUniformLocation(p, "uPointCount"),
             glGetUniformLocation(p, "uPointPositionRange"), glGetUniformLocation(p, "uPointColor")};
    outline_ = {glGetUniformLocation(outlineProgram_.id(), "uViewProjection"),
                glGetUniformLocation(outlineProgram_.id(), "uViewport")};
    return true;
}

void SceneRenderer::Collect(const engine::SceneGraph& graph) {
    items_.clear();
    for (const engine::Renderer* r : graph.FindObjectsOfType<engine::Renderer>())
        if (r->enabled()) Gather(*r);
    // Meshes die with their objects; forgetting them now and then keeps the cache small.
    if (++frames_ % 120 == 0) meshes_.Sweep();
}

void SceneRenderer::Gather(const engine::Renderer& r) {
    GpuMesh* gpu = meshes_.Get(MeshOf(r));
    if (!gpu) return;
    Item item;
    item.mesh = gpu;
    item.model = r.transform().localToWorldMatrix();
    item.mirrored = Mirrored(item.model);
    item.layer = r.object().layer();
    item.center = item.model.MultiplyPoint3x4(gpu->bounds.center);
    if (const engine::Material* m = r.sharedMaterial().get()) {
        item.color = m->color;
        item.unlit = m->HasColor("_TintColor");
        if (item.unlit) item.color = Multiply(item.color, m->GetColor("_TintColor"));
        item.effect = m->GetFloat("_EffectAmount");
        item.outlineWidth = m->GetFloat("_OutlineWidth");
        item.outlineColor = m->HasColor("_OutlineColor") ? m->GetColor("_OutlineColor") : engine::Color::Black();
    }
    if (const auto* o = r.object().GetComponentInParent<engine::Outline>(); o && o->IsActiveAndEnabled()) {
        item.outlineWidth = o->width;
        item.outlineColor = o->highlighted ? o->highlightColor : o->color;
    }
    item.translucent = item.color.a < 1 || gpu->translucent;
    items_.push_back(item);
}

void SceneRenderer::UseMeshProgram(const View& view, const Lighting& lighting) {
    glUseProgram(meshProgram_.id());
    SetUniform(mesh_.viewProjection, view.viewProjection);
    SetUniform(mesh_.cameraPosition, view.position);
    SetUniform(mesh_.cameraForward, view.forward);
    glUniform1i(mesh_.orthographic, view.camera->orthographic ? 1 : 0);
    SetUniform(mesh_.lightDirection, lighting.direction);
    SetUniform(mesh_.lightColor, lighting.color);
    SetUniform(mesh_.ambient, lighting.ambient);
    glUniform1i(mesh_.pointCount, lighting.pointCount);
    if (lighting.pointCount > 0) {
        glUniform4fv(mesh_.pointPositionRange, lighting.pointCount, &lighting.pointPositionRange[0].x);
        glUniform3fv(mesh_.pointColor, lighting.pointCount, &lighting.pointColor[0].x);
    }
}

void SceneRenderer::Draw(const View& view, const Lighting& lighting, RenderStats& stats) {
    std::vector<const Item*> opaque, translucent, outlined;
    for (const Item& item : items_) {
        if (!view.camera->cullingMask.Includes(item.layer)) continue;
        (item.translucent ? translucent : opaque).push_back(&item);
        if (item.outlineWidth > 0) outlined.push_back(&item);
    }
    if (opaque.empty() && translucent.empty()) return;
    auto byMesh = [](const Item* a, const Item* b) {
        return a->mesh != b->mesh ? a->mesh < b->mesh : a->mirrored < b->mirrored;
    };
    std::sort(opaque.begin(), opaque.end(), byMesh);
    std::sort(outlined.begin(), outlined.end(), byMesh);
    auto distance = [&](const Item* i) { return (i->center - view.position).SqrMagnitude(); };
    std::stable_sort(translucent.begin(), translucent.end(),
                     [&](const Item* a, const Item* b) { return distance(a) > distance(b); });

    // Every instance of the pass goes up in one upload; runs then draw from their offset.
    instances_.clear();
    const float pixelScale = view.viewportHeight / kReferenceHeight;
    for (const auto* list : {&opaque, &outlined, &translucent})
        for (const Item* i : *list) {
            Instance& in = instances_.emplace_back();
            std::memcpy(in.model, &i->model.m[0][0], sizeof in.model);
            const engine::Color c = list == &outlined ? i->outlineColor : i->color;
            in.color[0] = c.r, in.color[1] = c.g, in.color[2] = c.b, in.color[3] = c.a;
            in.params[0] = i->effect, in.params[1] = i->unlit ? 1.0f : 0.0f;
            in.params[2] = i->outlineWidth * pixelScale, in.params[3] = 0;
        }
    instanceBuffer_.Upload(GL_ARRAY_BUFFER, instances_.data(), instances_.size() * sizeof(Instance));
    instanceOffset_ = 0;

    auto drawList = [&](const std::vector<const Item*>& list, bool mergeAny) {
        size_t first = 0;
        for (size_t i = 1; i <= list.size(); ++i) {
            bool same = i < list.size() && list[i]->mesh == list[first]->mesh &&
                        (mergeAny || list[i]->mirrored == list[first]->mirrored);
            if (same) continue;
            DrawRun(list, first, i, stats);
            first = i;
        }
    };

    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    UseMeshProgram(view, lighting);
    drawList(opaque, false);
    stats.meshInstances += static_cast<int>(opaque.size() + translucent.size());

    if (!outlined.empty()) {
        glUseProgram(outlineProgram_.id());
        SetUniform(outline_.viewProjection, view.viewProjection);
        glUniform2f(outline_.viewport, view.viewportWidth, view.viewportHeight);
        glCullFace(GL_FRONT);
        for (const Item* i : outlined) meshes_.EnsureOutlineNormals(*i->mesh);
        drawList(outlined, false);
        glCullFace(GL_BACK);
    }

    if (!translucent.empty()) {
        UseMeshProgram(view, lighting);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        // Consecutive equal meshes may share a call: the far-to-near order between them still holds.
        drawList(translucent, true);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glFrontFace(GL_CW);
}

void SceneRenderer::DrawRun(const std::vector<const Item*>& items, size_t first, size_t last, RenderStats& stats) {
    const GpuMesh& mesh = *items[first]->mesh;
    const GLsizei count = static_cast<GLsizei>(last - first);
    glBindVertexArray(mesh.vao.id());
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.id());
    const size_t base = instanceOffset_ * sizeof(Instance);
    for (GLuint c = 0; c < 4; ++c) {
        glEnableVertexAttribArray(kInstanceModel + c);
        glVertexAttribPointer(kInstanceModel + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<const void*>(base + offsetof(Instance, model) + c * 16));
        glVertexAttribDivisor(kInstanceModel + c, 1);
    }
    glEnableVertexAttribArray(kInstanceColor);
    glVertexAttribPointer(kInstanceColor, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<const void*>(base + offsetof(Instance, color)));
    glVertexAttribDivisor(kInstanceColor, 1);
    glEnableVertexAttribArray(kInstanceParams);
    glVertexAttribPointer(kInstanceParams, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<const void*>(base + offsetof(Instance, params)));
    glVertexAttribDivisor(kInstanceParams, 1);
    // The engine's front faces run clockwise; a mirroring matrix turns them round.
    glFrontFace(items[first]->mirrored ? GL_CCW : GL_CW);
    glDrawArraysInstanced(GL_TRIANGLES, 0, mesh.vertexCount, count);
    glBindVertexArray(0);
    instanceOffset_ += last - first;
    ++stats.drawCalls;
}

}  // namespace frontend
