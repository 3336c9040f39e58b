// Files in folders the player or the data may have changed (the save folder, the data folder): reading one
// whole never blocks, never throws and says why a file could not be read, so every reader gives a clear log
// line and its documented fallback; before writing one, a writer asks whether the path can take a file.
//
// Only a regular file is read. A missing path, a directory, a FIFO, a socket or a device, a file that cannot
// be opened or read (permissions, I/O errors) and a file larger than the limit are refused with the reason.
// Opening never waits for a FIFO's writer; asking before a write keeps a writer from waiting for a FIFO's
// reader.
#pragma once

#include <cstddef>
#include <string>

namespace engine {

enum class FileFault {
    None,
    Missing,     ///< nothing at the path
    NotAFile,    ///< a directory, FIFO, socket or device
    Unreadable,  ///< cannot be opened or read, or is too large
};

inline constexpr size_t kMaxReadFileBytes = size_t{64} << 20;

/// Reads the regular file at `path` into `out`. On a fault `out` is empty and `problem` says why, phrased to
/// follow the path ("is a directory, not a file", "cannot be read: Permission denied").
FileFault ReadWholeFile(const std::string& path, std::string& out, std::string& problem,
                        size_t maxBytes = kMaxReadFileBytes);

/// NotAFile (with `problem`) when something other than a regular file holds `path`; None when a file is there
/// or nothing is.
FileFault CheckFileSlot(const std::string& path, std::string& problem);

}  // namespace engine
