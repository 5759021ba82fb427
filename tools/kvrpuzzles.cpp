// kvrpuzzles: writes the model descriptions (kvrmodel text) of the sample puzzle scenes whose pieces come in
// regular sets: the coin rings (Back_20_MG8), the gear discs (Back_26_MG11) and the casket (Back_2-2_MG12).
//
//   kvrpuzzles output-folder
//
// For each scene it writes "<scene>.txt" (the models) and "<scene>_triggers.txt" (the pick triangles), all
// flat quads laid out in design pixels (1024 x 768, y down; scene x = px - 512, z = 384 - py) at a drawing
// height.
#include <cmath>
#include <cstdio>
#include <iterator>
#include <numbers>
#include <sstream>
#include <string>

#include "PuzzleText.h"

namespace {

using puzzletext::Name;
using puzzletext::PaintedQuad;
using puzzletext::Quad;
using puzzletext::SOut;

constexpr double kPi = std::numbers::pi;

// Coin rings: twenty coins on a shelf at the left, five rings of four places, a return area below.
void CoinRings(SOut& o) {
    // The board and the return tray are painted into the background.
    PaintedQuad(o.models, "S_Back_20_MG8", 512, 384, 1024, 768, 0, "B20MG8_back.png");
    Quad(o.models, "S_Kusok_01", 660, 380, 680, 420, 5, "00000000");
    Quad(o.models, "S_VozvratMonet", 160, 660, 240, 80, 4, "00000000");
    Quad(o.triggers, "T_VozvratMonet", 160, 660, 240, 80, 4, nullptr);
    const double dx[4] = {0, 45, 0, -45}, dy[4] = {-45, 0, 45, 0};
    for (int r = 1; r <= 5; ++r) {
        const double rx = 390 + 140 * (r - 1), ry = 330;
        Quad(o.models, Name("A_ZasvetAnim_%.2d", r), rx, ry, 24, 24, 35, "C0FFF0A0");
        for (int n = 0; n <= 4; ++n)
            Quad(o.models, Name("O_Anim_%i_%i", r, n), rx, 440, 12 + 20 * n, 10, 25, n == 4 ? "FF60FF60" : "FFA0C060");
        for (int k = 1; k <= 4; ++k) {
            const double sx = 70 + 55 * (k - 1), sy = 160 + 90 * (r - 1);
            // Each ring's four coins share a metal and emblem and carry their place's number.
            const std::string coin = Name("B20MG8_coin%i_%i.png", r, k);
            PaintedQuad(o.models, Name("S_NaPolke_M%i_%.2d", r, k), sx, sy, 40, 40, 20, coin);
            PaintedQuad(o.models, Name("S_Ten_M%i_%.2d", r, k), sx + 5, sy + 5, 40, 40, 15,
                        "B20MG8_shadow.png");
            Quad(o.triggers, Name("TS_NaPolke_M%i_%.2d", r, k), sx, sy, 40, 40, 20, nullptr);
            const double px = rx + dx[k - 1], py = ry + dy[k - 1];
            PaintedQuad(o.models, Name("S_M%i_%.2d", r, k), px, py, 36, 36, 30, coin);
            PaintedQuad(o.models, Name("S_ZM%d_%.2d", r, k), px, py, 44, 44, 28, "B20MG8_glow.png");
            Quad(o.triggers, Name("T%i_%i", r, k), px, py, 40, 40, 30, nullptr);
        }
    }
}

// Gear discs: the centre disc at the middle of the screen, the outer discs M1, M2, M4, M3 on its diagonals.
void GearDiscs(SOut& o) {
    const int number[5] = {0, 1, 2, 4, 3};
    const double base[5] = {0.75, -0.25, -0.75, 0.75, 0.25};
    const char* group[4] = {"red", "green", "blue", "yellow"};
    PaintedQuad(o.models, "S_Back_26_MG11", 512, 384, 1024, 768, 0, "B26MG11_back.png");
    Quad(o.models, "S_ZasvetCentr_M2", 512, 384, 20, 20, 15, "FFFFFFFF");
    Quad(o.models, "A_OverlayZasvet", 512, 384, 1024, 768, 40, "40FFF0C0");
    Quad(o.models, "S_MG11", 4, 4, 4, 4, 1, "00000000");
    for (int d = 0; d < 5; ++d) {
        // Scene point (x, z) is pixel (x + 512, 384 - z).
        const double a = (base[d] + 1.0) * kPi;
        const double cx = d ? 512 + 150 * std::cos(a) : 512, cy = d ? 384 - 150 * std::sin(a) : 384;
        const int n = number[d];
        if (d == 0) {
            PaintedQuad(o.models, "S_TenCentr_M0", cx, cy, 206, 206, 11, "B26MG11_shadow.png");
            PaintedQuad(o.models, "S_Centr_M0", cx, cy, 190, 190, 12, "B26MG11_centre.png");
        } else {
            // An outer disc's rim has the colour of the pieces that belong on it.
            PaintedQuad(o.models, Name("S_TenKrutit_M%i", n), cx, cy, 206, 206, 5, "B26MG11_shadow.png");
            PaintedQuad(o.models, Name("S_M%i", n), cx, cy, 190, 190, 10,
                        (std::string("B26MG11_disc_") + group[d - 1] + ".png"));
            Quad(o.models, Name("S_SvetFinal_M%i", n), cx, cy, 200, 200, 30, "80FFF0A0");
            for (int g = 1; g <= 8; ++g) {
                const double ga = 2 * kPi * g / 8;
                PaintedQuad(o.models, Name("S_Shesternya%i_%.2d", n, g), cx + 120 * std::cos(ga),
                            cy - 120 * std::sin(ga), 18, 18, 8, "B26MG11_gear.png");
            }
            for (int k = 0; k < 4; ++k) {
                const double pa = (base[d] - 0.5 * k) * kPi;
                PaintedQuad(o.models, Name("S_M%i_%.2d", n, k), cx + 75 * std::cos(pa),
                            cy - 75 * std::sin(pa), 36, 22, 20,
                            (std::string("B26MG11_piece_") + group[d - 1] + ".png"));
            }
        }
        Quad(o.triggers, Name("TM_M%d", n), cx, cy, 200, 200, d == 0 ? 12 : 10, nullptr);
    }
}

// Casket: seven lid segments around the centre (501, 236), seven chips on the table below.
void Casket(SOut& o) {
    // Chip j's picture; segment n is engraved with the shape of chip n.
    auto chip = [](int j) { return Name("B22MG12_chip%i.png", j + 1); };
    PaintedQuad(o.models, "S_Back_2-2_MG12", 512, 384, 1024, 768, 0, "B22MG12_back.png");
    PaintedQuad(o.models, "S_Kusok_01", 501, 236, 300, 300, 3, "B22MG12_lid.png");
    PaintedQuad(o.models, "S_Kusok_02", 501, 236, 60, 60, 40, "B22MG12_medallion.png");
    Quad(o.models, "S_Back_2-2MG12", 4, 4, 4, 4, 1, "00000000");
    Quad(o.models, "O_BlikStatuetki_00", 501, 236, 40, 60, 45, "80FFFFFF");
    Quad(o.models, "A_Effect_01", 501, 236, 260, 260, 42, "60FFF0A0");
    Quad(o.models, "A_Effect_02", 501, 236, 300, 300, 43, "60FFFFFF");
    PaintedQuad(o.models, "S_BackToPlace", 512, 700, 900, 60, 2, "B22MG12_strip.png");
    Quad(o.triggers, "T_BackToPlace", 512, 700, 900, 60, 2, nullptr);
    Quad(o.triggers, "TFP_B2-2Mochalka", 501, 236, 280, 280, 4, nullptr);
    for (int i = 1; i <= 12; ++i) {
        const double a = 2 * kPi * i / 12;
        Quad(o.models, Name("O_BlikMedalyona_%.2d", i), 501 + 30 * std::cos(a), 236 - 30 * std::sin(a), 10, 10, 44,
             "C0FFFFFF");
    }
    for (int k = 0; k < 7; ++k) {
        const int n = k + 1;
        const double a = kPi / 2 + 2 * kPi * k / 7;
        const double sx = 501 + 110 * std::cos(a), sy = 236 - 110 * std::sin(a);
        const double mx = 501 + 55 * std::cos(a), my = 236 - 55 * std::sin(a);
        PaintedQuad(o.models, Name("S_SegmentCentr%i_01", n), mx, my, 40, 40, 9, "B22MG12_inner.png");
        PaintedQuad(o.models, Name("S_Segment%i_01", n), sx, sy, 64, 64, 10,
                    Name("B22MG12_segment%i_1.png", n));
        PaintedQuad(o.models, Name("S_SegmentCentr%i_02", n), mx, my, 40, 40, 11, "B22MG12_inner.png");
        PaintedQuad(o.models, Name("S_Segment%i_02", n), sx, sy, 64, 64, 11,
                    Name("B22MG12_segment%i_2.png", n));
        PaintedQuad(o.models, Name("S_FTablo%i_02", n), sx, sy, 30, 30, 12, chip(k));
        Quad(o.triggers, Name("T_Tablo%d", n), sx, sy, 64, 64, 10, nullptr);
        for (int j = 0; j < 7; ++j) {
            PaintedQuad(o.models, j == k ? Name("S_FTablo%i_01", n) : Name("S_FTablo%i_n%d", n, j + 1), sx,
                        sy, 30, 30, 20, chip(j));
        }
        for (const char* glint : {"A_Krutilka_%.2d", "A_Cvetok_%.2d", "A_Luchi_%.2d"})
            Quad(o.models, Name(glint, n), sx, sy, 70, 70, 25, "80FFF0C0");
        const double tx = 170 + 110 * k, ty = 560;
        PaintedQuad(o.models, Name("S_F%i", n), tx, ty, 40, 40, 20, chip(k));
        Quad(o.triggers, Name("TS_F%d", n), tx, ty, 40, 40, 20, nullptr);
    }
}

} // namespace

int main(int argc, char** argv) {
    const puzzletext::SScene scenes[] = {{"Back_20_MG8", CoinRings}, {"Back_26_MG11", GearDiscs}, {"Back_2-2_MG12", Casket}};
    return puzzletext::WriteScenes(argc, argv, "kvrpuzzles", scenes, std::size(scenes));
}
