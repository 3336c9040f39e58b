// What the crash writer stores in frame n, shared with the crash test that checks a reopened store against it.
#pragma once

#include <string>

#include "engine/data/key_value_store.h"

namespace crash_frame {

constexpr int kBlobs = 20;
constexpr int kSmall = 50;

inline std::string BlobKey(int i) { return "blob_" + std::to_string(i); }
inline std::string SmallKey(int i) { return "small_" + std::to_string(i); }

/// About 4 KB of JSON-ish text naming the frame throughout, so a blob from another frame never matches.
inline std::string Blob(int n, int i) {
    std::string s = "{\"frame\":" + std::to_string(n) + ",\"slot\":" + std::to_string(i) + ",\"tasks\":[";
    while (s.size() < 4000) s += "{\"id\":" + std::to_string(n) + ",\"progress\":0.5,\"name\":\"patrol\"},";
    return s + "{}]}";
}

/// Small keys cycle through the three types.
inline void SetSmall(engine::KeyValueStore& store, int n, int i) {
    switch (i % 3) {
        case 0: store.SetInt(SmallKey(i), n); break;
        case 1: store.SetFloat(SmallKey(i), static_cast<float>(n) + 0.25f); break;
        default: store.SetString(SmallKey(i), std::to_string(n)); break;
    }
}

inline bool SmallMatches(const engine::KeyValueStore& store, int n, int i) {
    switch (i % 3) {
        case 0: return store.GetInt(SmallKey(i), -1) == n;
        case 1: return store.GetFloat(SmallKey(i), -1) == static_cast<float>(n) + 0.25f;
        default: return store.GetString(SmallKey(i)) == std::to_string(n);
    }
}

inline void Write(engine::KeyValueStore& store, int n) {
    store.SetInt("frame", n);
    for (int i = 0; i < kBlobs; ++i) store.SetString(BlobKey(i), Blob(n, i));
    for (int i = 0; i < kSmall; ++i) SetSmall(store, n, i);
}

}  // namespace crash_frame
