/*
 * Turns bytes into Base64 text or a gzip stream and back, and chains the two for compressed text.
 * Both gzip directions share one loop that feeds zlib and grows the output; the callers set up the
 * stream, run the loop, release the stream and then judge the final code. Decoding runs the stages
 * in reverse and stops at the first that fails.
 */
#include "engine/data/compression.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "engine/util/log.h"

namespace engine {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int kGzipWindowBits = 15 + 16;  // the largest window, with a gzip header and trailer

// Built at compile time. Bytes outside the alphabet stay -1, and that includes '=', so padding in
// a wrong place is rejected as an invalid character.
constexpr std::array<int8_t, 256> MakeDecodeTable() {
    std::array<int8_t, 256> table{};
    table.fill(-1);
    for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
    return table;
}
constexpr std::array<int8_t, 256> kDecode = MakeDecodeTable();

// Feeds `in` through `step` (deflate or inflate) into `out` until the stream ends or no progress can be made.
// Returns the last zlib code: Z_STREAM_END on success.
template <class Step>
int Pump(z_stream& zs, std::string_view in, std::string& out, Step step) {
    constexpr uInt kChunk = 64 * 1024;
    size_t fed = 0;
    int rc = Z_OK;
    while (rc == Z_OK) {
        // avail_in is a uInt and may be narrower than size_t, so a huge input goes in slices, the
        // next one only when zlib has used up the last.
        if (zs.avail_in == 0 && fed < in.size()) {
            size_t n = std::min<size_t>(in.size() - fed, std::numeric_limits<uInt>::max());
            zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data() + fed));
            zs.avail_in = static_cast<uInt>(n);
            fed += n;
        }
        size_t used = out.size();
        out.resize(used + kChunk);
        // The resize may have moved the buffer, so the output pointer is taken afresh each round.
        zs.next_out = reinterpret_cast<Bytef*>(out.data() + used);
        zs.avail_out = kChunk;
        // Once the last slice is handed over, each further call passes Z_FINISH, as deflate
        // requires until it reports the stream's end. Empty input finishes from the first call.
        rc = step(zs, fed == in.size() ? Z_FINISH : Z_NO_FLUSH);
        out.resize(used + kChunk - zs.avail_out);
    }
    return rc;
}

}  // namespace

std::string Base64Encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        size_t n = std::min<size_t>(3, bytes.size() - i);
        uint32_t v = 0;
        for (size_t k = 0; k < 3; ++k)
            v = v << 8 | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        // n input bytes give n + 1 digits, then padding. The single byte 0x41 becomes v =
        // 0x410000, whose first two digits are 16 and 16: "QQ==".
        for (size_t k = 0; k < 4; ++k) out.push_back(k <= n ? kAlphabet[(v >> (18 - 6 * k)) & 63] : '=');
    }
    return out;
}

bool Base64Decode(std::string_view text, std::string& out) {
    out.clear();
    if (text.size() % 4 != 0) {
        log::Warning("Base64: length ", text.size(), " is not a multiple of 4");
        return false;
    }
    size_t pad = 0;
    // The length check above guarantees at least four characters here, so size - 2 is in range.
    if (!text.empty() && text.back() == '=') pad = text[text.size() - 2] == '=' ? 2 : 1;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        // Only the last group may be short; an '=' in an earlier one is looked up and refused.
        size_t digits = i + 4 < text.size() ? 4 : 4 - pad;
        uint32_t v = 0;
        for (size_t k = 0; k < 4; ++k) {
            int d = k < digits ? kDecode[static_cast<unsigned char>(text[i + k])] : 0;
            if (d < 0) {
                log::Warning("Base64: invalid character at offset ", i + k);
                return false;
            }
            v = v << 6 | static_cast<uint32_t>(d);
        }
        // The reverse of the encoder: d digits carry d - 1 whole bytes. "QQ==" has two digits, v
        // is 0x410000 and the single byte 0x41 comes out.
        for (size_t k = 0; k + 1 < digits; ++k) out.push_back(static_cast<char>((v >> (16 - 8 * k)) & 0xff));
    }
    return true;
}

bool GzipCompress(std::string_view in, std::string& out) {
    out.clear();
    z_stream zs{};
    if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        log::Error("gzip: cannot start the compressor: ", zs.msg ? zs.msg : "out of memory");
        return false;
    }
    int rc = Pump(zs, in, out, [](z_stream& s, int flush) { return deflate(&s, flush); });
    deflateEnd(&zs);
    if (rc != Z_STREAM_END) {
        log::Error("gzip: compression failed (zlib code ", rc, ")");
        return false;
    }
    return true;
}

bool GzipDecompress(std::string_view in, std::string& out) {
    out.clear();
    z_stream zs{};
    if (inflateInit2(&zs, kGzipWindowBits) != Z_OK) {
        log::Error("gzip: cannot start the decompressor: ", zs.msg ? zs.msg : "out of memory");
        return false;
    }
    // inflate finishes on its own at the stream's end; Z_FINISH would only change how it reports a full buffer.
    int rc = Pump(zs, in, out, [](z_stream& s, int) { return inflate(&s, Z_NO_FLUSH); });
    // inflate stops after the first gzip member, so unread input means extra bytes, even if they
    // form a second valid member.
    bool trailing = rc == Z_STREAM_END && zs.total_in < in.size();
    std::string why = trailing ? "bytes after the end of the stream"
                      : zs.msg ? zs.msg
                      : rc == Z_BUF_ERROR ? "truncated stream"
                                          : "zlib code " + std::to_string(rc);
    inflateEnd(&zs);
    if (rc != Z_STREAM_END || trailing) {
        log::Warning("gzip: cannot decompress ", in.size(), " bytes: ", why);
        return false;
    }
    return true;
}

std::string CompressedText(std::string_view utf8) {
    std::string gz;
    // Even empty text gives a non-empty result, because gzip adds a header and trailer; an empty
    // string therefore means failure.
    return GzipCompress(utf8, gz) ? Base64Encode(gz) : std::string();
}

bool DecompressedText(std::string_view base64, std::string& out) {
    std::string gz;
    return Base64Decode(base64, gz) && GzipDecompress(gz, out);
}

}  // namespace engine
