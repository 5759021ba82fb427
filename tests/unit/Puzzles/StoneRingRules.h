#pragma once
// Models of the rules of the sliding stones and rings boards, written apart from the puzzle classes, that
// the board and whole-program tests check each step against.
#include <algorithm>
#include <array>

namespace puzzletest {

// The stone grid by cell (column * 4 + row), -1 the gap.
using StoneGrid = std::array<int, 12>;

// A click on (c, r): the tiles from the clicked cell to the gap (same row or column) move one cell towards
// the gap; any other click changes nothing.
inline StoneGrid Slid(StoneGrid g, int c, int r) {
    const int gap = static_cast<int>(std::find(g.begin(), g.end(), -1) - g.begin());
    const int gc = gap / 4, gr = gap % 4;
    if ((gc != c && gr != r) || (gc == c && gr == r)) return g;
    const int dc = (gc > c) - (gc < c), dr = (gr > r) - (gr < r);
    for (int x = gc, y = gr; x != c || y != r; x -= dc, y -= dr) g[x * 4 + y] = g[(x - dc) * 4 + y - dr];
    g[c * 4 + r] = -1;
    return g;
}

// Both rings' slots and the two side places' spots.
struct SRingsModel {
    std::array<std::array<int, 12>, 2> ring{};
    std::array<std::array<int, 2>, 2> spot{{{-1, -1}, {-1, -1}}};
    static constexpr int kSlot[2] = {6, 0};

    // The fixed start: ring 0's slots 4 and 10 and ring 1's slots 3 and 4 exchanged.
    static SRingsModel Start() {
        SRingsModel m;
        for (int i = 0; i < 12; ++i) m.ring[0][i] = i, m.ring[1][i] = 12 + i;
        std::swap(m.ring[0][4], m.ring[0][10]);
        std::swap(m.ring[1][3], m.ring[1][4]);
        return m;
    }
    // n slots on: slot i takes the chip of slot i + 1.
    void Turn(int r, int n) {
        for (int k = 0; k < n; ++k) std::rotate(ring[r].begin(), ring[r].begin() + 1, ring[r].end());
    }
    // The outer chip at the place's slot (else the inner one) to the first free spot.
    void Out(int p) {
        const int j = spot[p][0] < 0 ? 0 : 1;
        int& from = ring[1][kSlot[p]] >= 0 ? ring[1][kSlot[p]] : ring[0][kSlot[p]];
        spot[p][j] = from;
        from = -1;
    }
    // The last parked chip back to its own ring.
    void In(int p) {
        const int j = spot[p][1] >= 0 ? 1 : 0;
        ring[spot[p][j] / 12][kSlot[p]] = spot[p][j];
        spot[p][j] = -1;
    }
    bool operator==(const SRingsModel&) const = default;
};

} // namespace puzzletest
