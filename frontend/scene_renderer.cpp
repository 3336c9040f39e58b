/*
 * Turns the scene's renderers into instanced OpenGL draws in two stages. Collect rebuilds a list
 * of items that depends on no camera; Draw can then run for one view after another on that list,
 * filtering it by layer, sorting it, filling one instance buffer and drawing runs of equal meshes
 * from it. DrawRun finds its data by a running offset, so the lists must be drawn in the order
 * they were written to the buffer. Init has to succeed before the first Draw.
 */
#include "frontend/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "engine/core/scene_graph.h"
#include "engine/render/camera.h"
#include "engine/render/outline.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "frontend/shader.h"

namespace frontend {
namespace {

// These must match the layout qualifiers in the shader sources below. A matrix takes one location
// per column: the model matrix fills 3 to 6 and the normal matrix 10 to 12, while 9 is left to the
// per-vertex face normal.
constexpr GLuint kInstanceModel = 3, kInstanceColor = 7, kInstanceParams = 8, kInstanceNormal = 10;
constexpr float kReferenceHeight = engine::Canvas::kReferenceResolution.y;

// Flat shading: light is worked out per face on its first vertex (the provoking one, see mesh_cache.h) and
// held across it; a face seen from behind (translucent meshes are drawn from both sides) is lit as its front.
const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 9) in vec3 aFaceNormal;
layout(location = 3) in mat4 iModel;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iParams;
layout(location = 10) in mat3 iNormalMatrix;
uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uCameraForward;
uniform bool uOrthographic;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform int uPointCount;
uniform vec4 uPointPositionRange[4];
uniform vec3 uPointColor[4];
out vec4 vColor;
flat out vec3 vLight;
void main() {
    vec4 world = iModel * vec4(aPosition, 1.0);
    gl_Position = uViewProjection * world;
    vec4 base = aColor * iColor;
    float grey = dot(base.rgb, vec3(0.299, 0.587, 0.114));
    vColor = vec4(mix(base.rgb, vec3(grey), clamp(iParams.x, 0.0, 1.0)), base.a);
    if (iParams.y > 0.5) {
        vLight = vec3(1.0);
        return;
    }
    vec3 n = normalize(iNormalMatrix * aFaceNormal);
    vec3 toViewer = uOrthographic ? -uCameraForward : uCameraPosition - world.xyz;
    if (dot(n, toViewer) < 0.0) n = -n;
    vec3 light = uAmbient + uLightColor * max(dot(n, -uLightDirection), 0.0);
    for (int i = 0; i < uPointCount; ++i) {
        vec3 d = uPointPositionRange[i].xyz - world.xyz;
        float dist = length(d);
        float fade = clamp(1.0 - dist / uPointPositionRange[i].w, 0.0, 1.0);
        light += uPointColor[i] * fade * fade * max(dot(n, d / max(dist, 1e-4)), 0.0);
    }
    vLight = light;
}
)";

// Ambient, directional and point light can add up to more than 1, so the lit colour is capped at
// white. Light does not touch alpha.
const char* kMeshFragment = R"(#version 330 core
in vec4 vColor;
flat in vec3 vLight;
out vec4 fragColor;
void main() { fragColor = vec4(min(vColor.rgb * vLight, vec3(1.0)), clamp(vColor.a, 0.0, 1.0)); }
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

// The sign of the 3 x 3 determinant tells whether the matrix turns triangles inside out. A scale
// of (-1, 1, 1) gives -1 and counts as mirrored; (-1, -1, 1) gives +1 and does not, as two
// mirrorings make a rotation.
bool Mirrored(const engine::Mat4& m) {
    const auto& a = m.m;
    float det = a[0][0] * (a[1][1] * a[2][2] - a[2][1] * a[1][2]) - a[1][0] * (a[0][1] * a[2][2] - a[2][1] * a[0][2]) +
                a[2][0] * (a[0][1] * a[1][2] - a[1][1] * a[0][2]);
    return det < 0;
}

/// The inverse transpose of the matrix's rotation and scale, column by column: it keeps normals at right
/// angles to their faces under non-uniform scale. Singular matrices give zeros (their faces have no area).
void NormalMatrix(const engine::Mat4& m, float (&out)[9]) {
    const auto& a = m.m;  // a[column][row]
    const float c00 = a[1][1] * a[2][2] - a[2][1] * a[1][2], c01 = a[2][1] * a[0][2] - a[0][1] * a[2][2],
                c02 = a[0][1] * a[1][2] - a[1][1] * a[0][2];
    // Expands along the first row, reusing its three cofactors. For a scale of (2, 1, 1) the
    // result is 2 and the normal matrix becomes diag(0.5, 1, 1): the normal (1, 1, 0) turns into
    // (0.5, 1, 0), still at right angles to the stretched edge (2, -1, 0).
    const float det = a[0][0] * c00 + a[1][0] * c01 + a[2][0] * c02;
    // The limit applies to volume, not length: a uniform scale of 0.001 gives 1e-9 and passes,
    // while 0.00001 gives 1e-15 and yields zeros.
    if (std::abs(det) < 1e-12f) {
        std::fill(out, out + 9, 0.0f);
        return;
    }
    const float inv = 1 / det;
    // The cofactors (cof[row][column]) over the determinant are the inverse's transpose.
    const float cof[3][3] = {{c00, c01, c02},
                             {a[2][0] * a[1][2] - a[1][0] * a[2][2], a[0][0] * a[2][2] - a[2][0] * a[0][2],
                              a[1][0] * a[0][2] - a[0][0] * a[1][2]},
                             {a[1][0] * a[2][1] - a[2][0] * a[1][1], a[2][0] * a[0][1] - a[0][0] * a[2][1],
                              a[0][0] * a[1][1] - a[1][0] * a[0][1]}};
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) out[col * 3 + row] = cof[row][col] * inv;
}

// A skinned renderer carries its own mesh, so it is asked first; other renderers take theirs from
// a MeshFilter, and without one the result is null.
engine::MeshPtr MeshOf(const engine::Renderer& r) {
    if (const auto* skinned = dynamic_cast<const engine::SkinnedMeshRenderer*>(&r)) return skinned->sharedMesh();
    const auto* filter = r.GetComponent<engine::MeshFilter>();
    return filter ? filter->sharedMesh() : nullptr;
}

// Alpha is multiplied too, so a tint can make an opaque colour translucent: 1 x 0.5 gives 0.5.
engine::Color Multiply(engine::Color a, engine::Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

// The view keeps a pointer to the camera, through which Draw reads the culling mask and the
// projection kind, so the camera must outlive it. The matrices multiply right to left: world to
// camera first, then projection.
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
    // Both programs are built before either is checked, so one run logs the errors of both.
    meshProgram_ = BuildProgram("mesh", kMeshVertex, kMeshFragment);
    outlineProgram_ = BuildProgram("outline", kOutlineVertex, kOutlineFragment);
    if (!meshProgram_ || !outlineProgram_) return false;
    GLuint p = meshProgram_.id();
    // Filled by position: the order must be that of the struct's fields in the header. All are
    // GLint, so the compiler would not notice a swap.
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
    // Draw groups items by this pointer, so renderers can share a call only when the cache gives
    // them the same GpuMesh.
    GpuMesh* gpu = meshes_.Get(MeshOf(r));
    if (!gpu) return;
    Item item;
    item.mesh = gpu;
    item.model = r.transform().localToWorldMatrix();
    item.mirrored = Mirrored(item.model);
    item.layer = r.object().layer();
    // Depth sorting uses the middle of the bounds rather than the object's origin, which may lie
    // at a corner or outside the mesh.
    item.center = item.model.MultiplyPoint3x4(gpu->bounds.center);
    // Without a material the item keeps its defaults: lit, not greyed and with no outline of its
    // own.
    if (const engine::Material* m = r.sharedMaterial().get()) {
        item.color = m->color;
        item.unlit = m->HasColor("_TintColor");
        if (item.unlit) item.color = Multiply(item.color, m->GetColor("_TintColor"));
        item.effect = m->GetFloat("_EffectAmount");
        item.outlineWidth = m->GetFloat("_OutlineWidth");
        item.outlineColor = m->HasColor("_OutlineColor") ? m->GetColor("_OutlineColor") : engine::Color::Black();
    }
    // An active Outline replaces both material values, so a width of 0 here switches a material's
    // outline off. If the component found is inactive, the material's values stay.
    if (const auto* o = r.object().GetComponentInParent<engine::Outline>(); o && o->IsActiveAndEnabled()) {
        item.outlineWidth = o->width;
        item.outlineColor = o->highlighted ? o->highlightColor : o->color;
    }
    // Has to follow the tint step above, since the tint's alpha counts.
    item.translucent = item.color.a < 1 || gpu->translucent;
    items_.push_back(item);
}

void SceneRenderer::UseMeshProgram(const View& view, const Lighting& lighting) {
    // glUniform calls act on the program in use, so this comes first. Draw calls this method again
    // for the translucent pass because the outline pass may have switched programs.
    glUseProgram(meshProgram_.id());
    SetUniform(mesh_.viewProjection, view.viewProjection);
    SetUniform(mesh_.cameraPosition, view.position);
    SetUniform(mesh_.cameraForward, view.forward);
    // Under an orthographic camera every point is seen from the same direction, so the shader
    // takes the camera's forward axis instead of its position.
    glUniform1i(mesh_.orthographic, view.camera->orthographic ? 1 : 0);
    SetUniform(mesh_.lightDirection, lighting.direction);
    SetUniform(mesh_.lightColor, lighting.color);
    SetUniform(mesh_.ambient, lighting.ambient);
    glUniform1i(mesh_.pointCount, lighting.pointCount);
    // Only the first pointCount entries are sent, and the shader reads no further. The count must
    // stay within kMaxPointLights, and the vectors are read as tightly packed floats from the
    // first x on.
    if (lighting.pointCount > 0) {
        glUniform4fv(mesh_.pointPositionRange, lighting.pointCount, &lighting.pointPositionRange[0].x);
        glUniform3fv(mesh_.pointColor, lighting.pointCount, &lighting.pointColor[0].x);
    }
}

void SceneRenderer::Draw(const View& view, const Lighting& lighting, RenderStats& stats) {
    // These point into items_, which must not change while Draw runs.
    std::vector<const Item*> opaque, translucent, outlined;
    for (const Item& item : items_) {
        if (!view.camera->cullingMask.Includes(item.layer)) continue;
        (item.translucent ? translucent : opaque).push_back(&item);
        // An outlined item is in two lists and is drawn twice: once as itself and once as its
        // hull.
        if (item.outlineWidth > 0) outlined.push_back(&item);
    }
    if (opaque.empty() && translucent.empty()) return;
    auto byMesh = [](const Item* a, const Item* b) {
        return a->mesh != b->mesh ? a->mesh < b->mesh : a->mirrored < b->mirrored;
    };
    // The squared distance sorts the same way and saves the root.
    auto distance = [&](const Item* i) { return (i->center - view.position).SqrMagnitude(); };
    // Opaque runs go near to far (by their nearest member), each near to far inside, so the depth test
    // throws away hidden pixels before they are shaded; a big ground's centre is far, so it comes late.
    std::unordered_map<const GpuMesh*, float> nearest;
    // With mesh A at squared distances 4 and 100 and mesh B at 9, A's value is 4 and B's is 9, so
    // all of A is drawn before B, even its far member.
    for (const Item* i : opaque) {
        auto [it, added] = nearest.try_emplace(i->mesh, distance(i));
        if (!added) it->second = std::min(it->second, distance(i));
    }
    std::sort(opaque.begin(), opaque.end(), [&](const Item* a, const Item* b) {
        if (a->mesh != b->mesh) {
            float na = nearest[a->mesh], nb = nearest[b->mesh];
            // Two meshes with equal nearest distances are told apart by pointer; otherwise their
            // items could mix and break up the runs.
            return na != nb ? na < nb : a->mesh < b->mesh;
        }
        // Mirroring is compared before distance, so a mesh splits into at most two runs, one for
        // each winding.
        return a->mirrored != b->mirrored ? a->mirrored < b->mirrored : distance(a) < distance(b);
    });
    std::sort(outlined.begin(), outlined.end(), byMesh);
    // Blending depends on order, so this list is sorted strictly by distance; items equally far
    // away keep the order in which they were gathered.
    std::stable_sort(translucent.begin(), translucent.end(),
                     [&](const Item* a, const Item* b) { return distance(a) > distance(b); });

    // Every instance of the pass goes up in one upload; runs then draw from their offset.
    instances_.clear();
    // A viewport 960 pixels high against the 1920 reference gives 0.5, so an outline of width 4 is
    // drawn 2 pixels wide.
    const float pixelScale = view.viewportHeight / kReferenceHeight;
    // This order must match the order of the drawList calls below, or runs would read another
    // list's instances.
    for (const auto* list : {&opaque, &outlined, &translucent})
        for (const Item* i : *list) {
            Instance& in = instances_.emplace_back();
            std::memcpy(in.model, &i->model.m[0][0], sizeof in.model);
            // The same item can be written twice with different colours; the list's address tells
            // which pass this copy is for.
            const engine::Color c = list == &outlined ? i->outlineColor : i->color;
            in.color[0] = c.r, in.color[1] = c.g, in.color[2] = c.b, in.color[3] = c.a;
            in.params[0] = i->effect, in.params[1] = i->unlit ? 1.0f : 0.0f;
            in.params[2] = i->outlineWidth * pixelScale, in.params[3] = 0;
            NormalMatrix(i->model, in.normal);
        }
    instanceBuffer_.Upload(GL_ARRAY_BUFFER, instances_.data(), instances_.size() * sizeof(Instance));
    instanceOffset_ = 0;

    // Cuts a sorted list into runs. The loop goes one past the end to draw the last run: for
    // meshes A, A, B it draws [0, 2) at i = 2 and [2, 3) at i = 3. An empty list draws nothing.
    // With mergeAny, mirrored and plain items share a run, which is right only while culling is
    // off.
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

    // OpenGL takes the last vertex by default; flat light here is worked out on the first.
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    UseMeshProgram(view, lighting);
    drawList(opaque, false);
    // Translucent renderers are counted here as well, before they are drawn; outline hulls are not
    // counted.
    stats.meshInstances += static_cast<int>(opaque.size() + translucent.size());

    if (!outlined.empty()) {
        glUseProgram(outlineProgram_.id());
        SetUniform(outline_.viewProjection, view.viewProjection);
        glUniform2f(outline_.viewport, view.viewportWidth, view.viewportHeight);
        // With front faces culled only the far side of the enlarged hull is left, and the depth
        // test hides it behind the mesh except for a rim around it.
        glCullFace(GL_FRONT);
        for (const Item* i : outlined) meshes_.EnsureOutlineNormals(*i->mesh);
        drawList(outlined, false);
        glCullFace(GL_BACK);
    }

    if (!translucent.empty()) {
        UseMeshProgram(view, lighting);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        // Alpha has its own factors so that an opaque target stays opaque: blending 0.5 over 1
        // gives 0.5 + 0.5 = 1, whereas the colour factors would give 0.25 + 0.5 = 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Translucent surfaces are still hidden by opaque ones, but must not hide each other by
        // writing depth.
        glDepthMask(GL_FALSE);
        // Consecutive equal meshes may share a call: the far-to-near order between them still holds.
        drawList(translucent, true);
        // glClear obeys this mask, so leaving it off would stop a later depth clear from working.
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    // The last run may have been a mirrored one, which leaves the winding reversed.
    glFrontFace(GL_CW);
}

// Takes its instances from instanceOffset_ on, so calls must follow the upload order without
// skipping a run.
void SceneRenderer::DrawRun(const std::vector<const Item*>& items, size_t first, size_t last, RenderStats& stats) {
    const GpuMesh& mesh = *items[first]->mesh;
    const GLsizei count = static_cast<GLsizei>(last - first);
    glBindVertexArray(mesh.vao.id());
    // glVertexAttribPointer records the buffer bound at the time, so this must precede the
    // pointers below. They are stored in the mesh's vertex array and set anew for each run, as the
    // offset changes.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.id());
    // The draw call takes no first instance, so the start goes into the pointers. An Instance is
    // 33 floats or 132 bytes: after a run of 3, the next begins at byte 396.
    const size_t base = instanceOffset_ * sizeof(Instance);
    for (GLuint c = 0; c < 4; ++c) {
        glEnableVertexAttribArray(kInstanceModel + c);
        glVertexAttribPointer(kInstanceModel + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<const void*>(base + offsetof(Instance, model) + c * 16));
        // A divisor of 1 moves the attribute on once per instance instead of once per vertex.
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
    for (GLuint c = 0; c < 3; ++c) {
        glEnableVertexAttribArray(kInstanceNormal + c);
        glVertexAttribPointer(kInstanceNormal + c, 3, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<const void*>(base + offsetof(Instance, normal) + c * 12));
        glVertexAttribDivisor(kInstanceNormal + c, 1);
    }
    // The engine's front faces run clockwise; a mirroring matrix turns them round.
    glFrontFace(items[first]->mirrored ? GL_CCW : GL_CW);
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, count);
    // Unbound so that a later index buffer binding does not end up in this mesh's vertex array.
    glBindVertexArray(0);
    instanceOffset_ += last - first;
    ++stats.drawCalls;
}

}  // namespace frontend
