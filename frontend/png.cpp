/*
 * Does all the encoding in memory before touching the disk: the pixels are packed to three bytes
 * each, stb_image_write hands its output to Append piece by piece, and the finished bytes go out
 * in one fwrite.
 */
#include "frontend/png.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace frontend {
namespace {

void Append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// Reads errno as it stands, so it has to run before any other library call, such as removing the
// partial file, can change it.
std::string Reason(const std::string& what) { return what + (errno ? std::string(": ") + std::strerror(errno) : ""); }

}  // namespace

bool WritePng(const RgbaImage& image, const std::string& path, std::string& error) {
    if (image.empty()) {
        error = "nothing to write";
        return false;
    }
    // The width is widened before multiplying, so the byte count is not worked out in int.
    std::vector<uint8_t> rgb(static_cast<size_t>(image.width) * image.height * 3);
    for (size_t i = 0, n = static_cast<size_t>(image.width) * image.height; i < n; ++i)
        std::memcpy(&rgb[i * 3], &image.pixels[i * 4], 3);
    std::vector<uint8_t> png;
    if (!stbi_write_png_to_func(Append, &png, image.width, image.height, 3, rgb.data(), image.width * 3)) {
        error = "cannot encode the PNG";
        return false;
    }
    // Written beside the target and renamed over it, so a failed write never leaves half a picture.
    const std::string partial = path + ".part";
    // Successful calls do not reset errno; without this an older failure could be named as the
    // reason.
    errno = 0;
    std::FILE* f = std::fopen(partial.c_str(), "wb");
    if (!f) {
        error = Reason("cannot write " + path);
        return false;
    }
    const bool written = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    const bool closed = std::fclose(f) == 0;
    // fclose flushes the last buffered bytes, so a full disk may show only there.
    if (!written || !closed || std::rename(partial.c_str(), path.c_str()) != 0) {
        error = Reason("cannot write " + path);
        std::remove(partial.c_str());
        return false;
    }
    return true;
}

}  // namespace frontend
