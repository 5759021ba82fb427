#include <cstdio>

// Start-up: the game controller is not built yet, so the program reports that and stops.
int WinMain() {
    std::fprintf(stderr, "Quorvane_Duskmere: the game's start-up is not built yet.\n");
    return 1;
}
