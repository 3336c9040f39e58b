/*
 * Reads regular files whole, up to a byte limit, and reports failures as a FileFault with a phrase
 * worded to follow a path. ReadWholeFile checks the type on the open descriptor, so the file
 * tested is the file read. CheckFileSlot tests a path without opening it.
 */
#include "engine/util/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {
namespace {

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "not a regular file";
}

// Closes the descriptor on every return path; a negative value means there is nothing to close.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) close(fd);
    }
};

}  // namespace

FileFault ReadWholeFile(const std::string& path, std::string& out, std::string& problem, size_t maxBytes) {
    out.clear();
    // Non-blocking, so that opening a FIFO does not wait for a writer; the type is checked on the open file.
    Fd f{open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (f.fd < 0) {
        // Saved at once, because building the message could change errno.
        const int err = errno;
        problem = err == ENOENT ? "does not exist" : std::string("cannot be opened: ") + std::strerror(err);
        return err == ENOENT ? FileFault::Missing : FileFault::Unreadable;
    }
    struct stat st{};
    if (fstat(f.fd, &st) != 0) {
        problem = std::string("cannot be read: ") + std::strerror(errno);
        return FileFault::Unreadable;
    }
    if (!S_ISREG(st.st_mode)) {
        problem = std::string("is ") + KindOf(st.st_mode) + ", not a file";
        return FileFault::NotAFile;
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        problem = "is larger than " + std::to_string(maxBytes) + " bytes";
        return FileFault::Unreadable;
    }
    std::string text;
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = read(f.fd, buf, sizeof buf);
        // A signal arrived before any data was read, so the read is simply tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            problem = std::string("cannot be read: ") + std::strerror(errno);
            return FileFault::Unreadable;
        }
        if (n == 0) break;
        // The file may have grown since fstat, so the bytes really read are counted too. Exactly
        // maxBytes still passes.
        if (text.size() + static_cast<size_t>(n) > maxBytes) {
            problem = "is larger than " + std::to_string(maxBytes) + " bytes";
            return FileFault::Unreadable;
        }
        text.append(buf, static_cast<size_t>(n));
    }
    // Filled only on success; after a failure `out` stays empty.
    out = std::move(text);
    return FileFault::None;
}

FileFault CheckFileSlot(const std::string& path, std::string& problem) {
    struct stat st{};
    // A path that stat cannot resolve, such as a missing one, counts as no fault and leaves
    // `problem` untouched.
    if (stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return FileFault::None;
    problem = std::string("is ") + KindOf(st.st_mode) + ", not a file";
    return FileFault::NotAFile;
}

}  // namespace engine
