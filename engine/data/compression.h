// Byte codecs for saved data: Base64 (standard alphabet, '=' padding) and gzip through zlib, plus the game's
// "compressed text": UTF-8 bytes gzip-compressed, then Base64.
//
// Decoders take untrusted input: anything malformed (a character outside the alphabet, bad padding, a broken or
// truncated gzip stream, bytes after its end) returns false with one warning logged, and `out` is then
// unspecified. Nothing here throws or keeps state.
#pragma once

#include <string>
#include <string_view>

namespace engine {

std::string Base64Encode(std::string_view bytes);
/// Strict: length a multiple of 4, no whitespace, padding only at the end.
bool Base64Decode(std::string_view text, std::string& out);

/// One gzip member (RFC 1952) at the default level. False only when zlib itself fails (logged).
bool GzipCompress(std::string_view in, std::string& out);
/// Exactly one gzip member; its CRC and length are checked by zlib.
bool GzipDecompress(std::string_view in, std::string& out);

/// gzip then Base64. Empty on a zlib failure (logged).
std::string CompressedText(std::string_view utf8);
/// Base64 then gunzip: the reverse of CompressedText.
bool DecompressedText(std::string_view base64, std::string& out);

}  // namespace engine
