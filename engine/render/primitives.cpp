// The primitive meshes. Closed shapes have their faces' fronts outside; see mesh.h for the winding rule.
#include <cmath>

#include "engine/render/mesh.h"

namespace engine {
namespace {

constexpr int kSegments = 24;    // around the y axis
constexpr int kHalfRings = 8;    // rings of a half sphere

struct Lists {
    std::vector<Vec3> vertices, normals;
    std::vector<Vec2> uv;
    std::vector<int> triangles;

    int Add(Vec3 p, Vec3 n, Vec2 t) {
        vertices.push_back(p);
        normals.push_back(n);
        uv.push_back(t);
        return static_cast<int>(vertices.size()) - 1;
    }
    Mesh Build(const char* name) {
        Mesh m;
        m.name = name;
        m.SetVertices(std::move(vertices));
        m.SetNormals(std::move(normals));
        m.SetUVs(std::move(uv));
        m.SetTriangles(std::move(triangles));
        m.RecalculateBounds();
        return m;
    }
};

// A flat square of half size `half` facing `n`: u = Cross(n, v) makes Cross(v, u) = n the front.
void Face(Lists& l, Vec3 center, Vec3 n, Vec3 v, float half) {
    const Vec3 u = Vec3::Cross(n, v);
    const int a = l.Add(center - (u + v) * half, n, {0, 0});
    const int b = l.Add(center + (v - u) * half, n, {0, 1});
    const int c = l.Add(center + (u - v) * half, n, {1, 0});
    const int d = l.Add(center + (u + v) * half, n, {1, 1});
    l.triangles.insert(l.triangles.end(), {a, b, c, c, b, d});
}

// One ring of a surface of revolution about y: its height, radius and outward normal in the (radius, y)
// plane.
struct Ring {
    float y, radius, normalR, normalY;
};

// Revolves the rings (bottom to top) around y. The angle runs from +z towards +x, so a quad's corners
// (lower, next angle, upper) run clockwise seen from outside. Pole rings of radius 0 add no thin triangles.
void Lathe(Lists& l, const std::vector<Ring>& rings) {
    const int first = static_cast<int>(l.vertices.size());
    const int columns = kSegments + 1;  // the seam is doubled for the uvs
    for (size_t r = 0; r < rings.size(); ++r)
        for (int s = 0; s <= kSegments; ++s) {
            const float a = 2 * kPi * s / kSegments;
            const float sn = std::sin(a), cs = std::cos(a);
            const Ring& g = rings[r];
            l.Add({g.radius * sn, g.y, g.radius * cs}, Vec3{g.normalR * sn, g.normalY, g.normalR * cs}.Normalized(),
                  {static_cast<float>(s) / kSegments, static_cast<float>(r) / (rings.size() - 1)});
        }
    for (size_t r = 0; r + 1 < rings.size(); ++r)
        for (int s = 0; s < kSegments; ++s) {
            const int lo = first + static_cast<int>(r) * columns + s, hi = lo + columns;
            if (rings[r].radius > 0) l.triangles.insert(l.triangles.end(), {lo, lo + 1, hi});
            if (rings[r + 1].radius > 0) l.triangles.insert(l.triangles.end(), {lo + 1, hi + 1, hi});
        }
}

// A flat disc at height y facing up (or down).
void Cap(Lists& l, float y, float radius, bool up) {
    const Vec3 n = up ? Vec3::Up() : Vec3::Down();
    const int center = l.Add({0, y, 0}, n, {0.5f, 0.5f});
    for (int s = 0; s <= kSegments; ++s) {
        const float a = 2 * kPi * s / kSegments;
        l.Add({radius * std::sin(a), y, radius * std::cos(a)}, n, {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
    }
    for (int s = 0; s < kSegments; ++s) {
        const int p = center + 1 + s, q = p + 1;
        if (up)
            l.triangles.insert(l.triangles.end(), {center, p, q});
        else
            l.triangles.insert(l.triangles.end(), {center, q, p});
    }
}

// A flat band between two circles at height 0, facing up: the thin outline of a circle on the ground.
void Band(Lists& l, float inner, float outer) {
    constexpr int segments = 2 * kSegments;  // a large circle needs the finer steps
    const int first = static_cast<int>(l.vertices.size());
    for (int s = 0; s <= segments; ++s) {
        const float a = 2 * kPi * s / segments;
        const float sn = std::sin(a), cs = std::cos(a);
        const float u = static_cast<float>(s) / segments;
        l.Add({inner * sn, 0, inner * cs}, Vec3::Up(), {u, 0});
        l.Add({outer * sn, 0, outer * cs}, Vec3::Up(), {u, 1});
    }
    for (int s = 0; s < segments; ++s) {
        const int in = first + 2 * s, out = in + 1, nextIn = in + 2, nextOut = in + 3;
        l.triangles.insert(l.triangles.end(), {in, out, nextOut, in, nextOut, nextIn});
    }
}

// Rings of a half sphere of radius r around height cy, from angle a0 to a1 (0 = bottom pole, pi = top).
void SphereRings(std::vector<Ring>& rings, float cy, float r, float a0, float a1) {
    for (int k = 0; k <= kHalfRings; ++k) {
        const float a = a0 + (a1 - a0) * k / kHalfRings;
        float radius = r * std::sin(a);
        if (radius < 1e-5f) radius = 0;  // a pole (sin of the float pi is not quite 0)
        rings.push_back({cy - r * std::cos(a), radius, std::sin(a), -std::cos(a)});
    }
}

}  // namespace

Mesh Mesh::Primitive(PrimitiveType type) {
    Lists l;
    switch (type) {
        case PrimitiveType::Box:
            Face(l, {0, 0.5f, 0}, Vec3::Up(), Vec3::Forward(), 0.5f);
            Face(l, {0, -0.5f, 0}, Vec3::Down(), Vec3::Forward(), 0.5f);
            Face(l, {0.5f, 0, 0}, Vec3::Right(), Vec3::Up(), 0.5f);
            Face(l, {-0.5f, 0, 0}, Vec3::Left(), Vec3::Up(), 0.5f);
            Face(l, {0, 0, 0.5f}, Vec3::Forward(), Vec3::Up(), 0.5f);
            Face(l, {0, 0, -0.5f}, Vec3::Back(), Vec3::Up(), 0.5f);
            return l.Build("Box");
        case PrimitiveType::Sphere: {
            std::vector<Ring> rings;
            SphereRings(rings, 0, 0.5f, 0, kPi / 2);
            rings.pop_back();  // the equator is the first ring of the upper half
            SphereRings(rings, 0, 0.5f, kPi / 2, kPi);
            Lathe(l, rings);
            return l.Build("Sphere");
        }
        case PrimitiveType::Capsule: {
            std::vector<Ring> rings;
            SphereRings(rings, -0.5f, 0.5f, 0, kPi / 2);
            SphereRings(rings, 0.5f, 0.5f, kPi / 2, kPi);
            Lathe(l, rings);
            return l.Build("Capsule");
        }
        case PrimitiveType::Cylinder:
            Lathe(l, {{-1, 0.5f, 1, 0}, {1, 0.5f, 1, 0}});
            Cap(l, 1, 0.5f, true);
            Cap(l, -1, 0.5f, false);
            return l.Build("Cylinder");
        case PrimitiveType::Plane: {
            Mesh m = Grid(10, 10, 10, 10);
            m.name = "Plane";
            return m;
        }
        case PrimitiveType::Quad:
            Face(l, Vec3::Zero(), Vec3::Back(), Vec3::Up(), 0.5f);
            return l.Build("Quad");
        case PrimitiveType::Ring:
            Band(l, 0.5f * (1 - kRingBand), 0.5f);
            return l.Build("Ring");
    }
    return {};
}

}  // namespace engine
