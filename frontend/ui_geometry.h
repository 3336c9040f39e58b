// UI geometry in the unit square of an element's rectangle ((0, 0) bottom-left, (1, 1) top-right), mapped
// onto the element's four corners afterwards, so rotated and world-space elements come out right too.
//
// Filled images (engine/ui/image.h) show fillAmount of themselves:
//   Horizontal / Vertical: a strip from the origin side (0 left / bottom, 1 right / top).
//   Radial360: a sector around the centre, starting towards the origin edge (0 bottom, 1 right, 2 top,
//     3 left) and sweeping fillAmount x 360 degrees, clockwise as seen on screen when fillClockwise.
//   Radial180: a half turn around the midpoint of the origin edge (same numbering), starting along that edge.
//   Radial90: a quarter turn around a corner: 0 bottom-left, 1 bottom-right, 2 top-right, 3 top-left
//     (the edges' order carried to the corners), starting along one of its edges.
// The sweep maps fillAmount linearly to the angle, as a clock hand does; the covered area is not linear.
#pragma once

#include <vector>

#include "engine/math/vec.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"

namespace frontend {

struct FillSpec {
    engine::ImageType type = engine::ImageType::Simple;
    engine::FillMethod method = engine::FillMethod::Horizontal;
    int origin = 0;
    bool clockwise = true;
    float amount = 1;  ///< 0..1

    static FillSpec Of(const engine::Image& image);
};

/// The visible part as a triangle list in unit-square coordinates (also the texture coordinates).
std::vector<engine::Vec2> FillTriangles(const FillSpec& fill);

/// Where a block of `size` (fractions of the rectangle's width and height) sits inside the unit square for
/// an alignment: its bottom-left corner. A block larger than the rectangle overflows away from the anchored
/// side (evenly around a centred one).
engine::Vec2 AlignBlock(engine::TextAnchor anchor, engine::Vec2 size);

/// Unit-square point to the element's plane: corners are bottom-left, top-left, top-right, bottom-right.
engine::Vec3 MapToCorners(const engine::Vec3 (&corners)[4], engine::Vec2 unit);

}  // namespace frontend
