// DataManager: the save-store utility. Records go to the device key-value store as compact JSON text under
// one key each (fields in declared order, enums as numbers, unset text as null, date-times as ISO 8601,
// missing fields read back as their defaults, unknown ones ignored). It also offers file, compression, hex and
// whitespace helpers; the game's own records use only the key-value operations.
//
// Loads never throw: an absent key or file yields no record, and so does a file that is not a readable file
// (a directory, a FIFO), with an error line. A stored text that is not a valid record is
// logged, kept under "<key>.corrupt-<UTC time>" so nothing is lost, and also yields no record, so callers fall
// back to their defaults as they do for a fresh install.
//
// Files live under <save folder>/<saveDirectory>/<dir>; the save folder is the World's. Without a save folder
// the file operations log an error and do nothing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/registry.h"
#include "engine/data/json.h"
#include "engine/core/registry.h"

class DataManager {
public:
    static inline std::string saveDirectory = "DataCache";

    template <class T>
    static void SaveData(const T& data, std::string_view prefKey) {
        SaveDataToPrefs(data, prefKey);
    }
    template <class T>
    static std::optional<T> LoadData(std::string_view prefKey) {
        return LoadDataFromPrefs<T>(prefKey);
    }

    template <class T>
    static void SaveDataToPrefs(const T& data, std::string_view prefKey) {
        StoreText(prefKey, ToJson(data));
    }
    template <class T>
    static std::optional<T> LoadDataFromPrefs(std::string_view prefKey) {
        std::optional<std::string> text = StoredText(prefKey);
        if (!text) return std::nullopt;
        std::optional<T> record = FromJson<T>(*text, "store key \"" + std::string(prefKey) + "\"");
        if (!record) SetAside(prefKey, *text);
        return record;
    }

    template <class T>
    static std::string ToJson(const T& data) {
        engine::WriteContext w;
        return engine::ToJson(engine::Codec<T>::Write(data, w));
    }
    template <class T>
    static std::string ListToJson(const std::vector<T>& list) {
        return ToJson(list);
    }
    /// The record, or none (logged, naming `source`) when the text is not JSON or not this record's shape.
    template <class T>
    static std::optional<T> FromJson(std::string_view json, std::string_view source = "JSON text") {
        engine::Value v;
        if (!ParseText(json, source, v)) return std::nullopt;
        T out{};
        engine::ReadContext ctx;
        ctx.source = std::string(source);
        ctx.strictFields = false;
        if (!engine::Codec<T>::Read(v, out, ctx)) return std::nullopt;
        return out;
    }
    template <class T>
    static std::optional<std::vector<T>> JsonToList(std::string_view json) {
        return FromJson<std::vector<T>>(json);
    }

    template <class T>
    static void SaveDataToDisk(const T& data, std::string_view baseDir, std::string_view fileName) {
        WriteFile(baseDir, fileName, ToJson(data));
    }
    template <class T>
    static std::optional<T> LoadDataFromDisk(std::string_view baseDir, std::string_view fileName) {
        std::optional<std::string> text = ReadJsonToString(baseDir, fileName);
        if (!text) return std::nullopt;
        return FromJson<T>(*text, (GetFullPath(baseDir) / fileName).string());
    }
    static bool DataExists(std::string_view baseDir, std::string_view fileName);
    /// <save folder>/<saveDirectory>/<dir>; empty when the World has no save folder.
    static std::filesystem::path GetFullPath(std::string_view dir);
    static std::optional<std::string> ReadJsonToString(std::string_view directory, std::string_view fileName);
    static void DeleteFile(std::string_view directory, std::string_view fileName);
    static void DeleteAllFilesInDir(std::string_view directory);
    /// The folder's files, oldest first by creation time (then by name); creates the base folder if missing.
    static std::vector<std::filesystem::path> GetAllFilesContent(std::string_view directory);
    /// Texts of the files of GetAllFilesContent whose extension contains "json".
    static std::vector<std::string> GetJsonStringsFromAllFiles(std::string_view directory);

    /// UTF-8 bytes, gzip-compressed, as Base64.
    static std::string Compressed(std::string_view s);
    /// The reverse of Compressed; none (logged) when the text is not such data.
    static std::optional<std::string> Decompressed(std::string_view s);
    /// Upper-case hexadecimal, two digits per byte, no separators.
    static std::string ByteArrayToHex(const std::vector<uint8_t>& bytes);
    /// Pairs of hex digits (either case) back to bytes; none (logged) for an odd length or a non-hex digit.
    static std::optional<std::vector<uint8_t>> StringToByteArray(std::string_view hex);
    static std::string RemoveWhitespace(std::string_view input);

private:
    static void StoreText(std::string_view key, std::string text);
    static std::optional<std::string> StoredText(std::string_view key);
    static void SetAside(std::string_view key, const std::string& text);
    static bool ParseText(std::string_view json, std::string_view source, engine::Value& out);
    static void WriteFile(std::string_view baseDir, std::string_view fileName, const std::string& text);
    /// A save file's text; none when it is missing, or (with an error line) not a readable file.
    static std::optional<std::string> ReadSaveFile(const std::filesystem::path& path);
};
