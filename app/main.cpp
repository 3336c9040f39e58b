#include <cstdio>

int main() {
    std::puts("island-patrol: the engine is being built; no game yet.");
    return 0;
}
