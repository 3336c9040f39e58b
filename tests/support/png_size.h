// The width and height a PNG file's header states.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <utility>

namespace test {

/// {0, 0} when the file is missing or does not start like a PNG.
inline std::pair<int, int> PngSize(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char h[24] = {};
    in.read(reinterpret_cast<char*>(h), sizeof h);
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!in || !std::equal(signature, signature + 8, h)) return {0, 0};
    auto be32 = [&](int at) { return h[at] << 24 | h[at + 1] << 16 | h[at + 2] << 8 | h[at + 3]; };
    return {be32(16), be32(20)};  // the IHDR chunk follows the signature
}

}  // namespace test
