// Writes frames to a store until it is killed: frame n is crash_frame::Write(n) then one commit. After each
// commit it reports n on stdout as 4 raw bytes, so the test knows the last frame that surely reached the file.
// It carries on from the frame it finds, so frame numbers only grow across runs.
#include <unistd.h>

#include <cstdio>

#include "engine/data/key_value_store.h"
#include "frame.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s STORE\n", argv[0]);
        return 2;
    }
    engine::KeyValueStore store;
    if (!store.Open(argv[1])) return 1;
    for (int n = store.GetInt("frame") + 1;; ++n) {
        crash_frame::Write(store, n);
        store.CommitFrame();
        if (store.PendingChanges() != 0) return 1;
        if (write(STDOUT_FILENO, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) return 1;
    }
}
