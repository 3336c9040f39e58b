// PNG files from RGBA pixels (stb_image_write).
#pragma once

#include <string>

#include "frontend/image.h"

namespace frontend {

/// Writes the image as an opaque RGB PNG (alpha dropped: the window shows no transparency). False, with the
/// reason in `error`, when the file cannot be written.
bool WritePng(const RgbaImage& image, const std::string& path, std::string& error);

}  // namespace frontend
