// kvrpuzzles2a: writes the model descriptions (kvrmodel text) of the sample sliding stones (Back_11_MG13),
// orrery (Back_2_MG01) and rings (Back_33_MG09) puzzle scenes.
//
//   kvrpuzzles2a output-folder
//
// For each scene it writes "<scene>.txt" (the models) and "<scene>_triggers.txt" (the pick triangles), laid
// out in design pixels (1024 x 768, y down; scene x = px - 512, z = 384 - py). Pieces that turn about a centre
// are placed at that centre with their shape away from it.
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
using puzzletext::Texture;

constexpr double kPi = std::numbers::pi;

// A model placed at window point (cx, cy) with a quad from local (x0, z0) to (x1, z1) at height y; no colour
// writes a trigger.
void Shape(std::ostringstream& out, const std::string& name, double cx, double cy, double x0, double z0, double x1,
           double z1, double y, const char* color) {
    char line[240];
    std::snprintf(line, sizeof line, "model %s\n  place %.1f %.1f %.1f\n  quad %.1f %.1f %.1f %.1f 0\n", name.c_str(),
                  cx - 512, y, 384 - cy, x0, z0, x1, z1);
    out << line;
    if (color) out << "  color " << color << "\n";
}

// A ring between radii r0 and r1 (a disc when r0 is 0) about window point (cx, cy), as 48 sectors.
void Ring(std::ostringstream& out, const std::string& name, double cx, double cy, double r0, double r1, double y,
          const char* color) {
    out << "model " << name << "\n";
    char line[120];
    std::snprintf(line, sizeof line, "  place %.1f %.1f %.1f\n  triangles", cx - 512, y, 384 - cy);
    out << line;
    const int n = 48;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * kPi * i / n, b = 2 * kPi * (i + 1) / n;
        auto pt = [&](double r, double t) {
            std::snprintf(line, sizeof line, " %.2f 0 %.2f", r * std::cos(t), r * std::sin(t));
            out << line;
        };
        pt(r1, a), pt(r1, b), pt(r0, a);
        if (r0 > 0) pt(r0, a), pt(r1, b), pt(r0, b);
    }
    out << "\n";
    if (color) out << "  color " << color << "\n";
}

// Sliding stones: a 3 x 4 grid of 90-pixel cells, row 0 at the bottom; the bolts below the grid.
void SlidingStones(SOut& o) {
    const char* names[11] = {"kamen_8", "kamen_7", "kamen_6", "kamen_5", "kamen_4", "kamen_3",
                             "kamen_2", "kamen_1", "G_kamen_01", "G_kamen_02", "G_kamen_03"};
    // The start grid by row (bottom first), -1 the gap.
    const int start[4][3] = {{0, 1, 2}, {3, 4, 8}, {5, 6, 7}, {9, -1, 10}};
    const char* marked[3] = {"B11MG13_stone_red.png", "B11MG13_stone_green.png", "B11MG13_stone_blue.png"};
    PaintedQuad(o.models, "S_Back_11_MG13", 512, 384, 1024, 768, 0, "B11MG13_back.png");
    PaintedQuad(o.models, "S_mebel_01", 512, 400, 300, 390, 3, "B11MG13_frame.png");
    // The puzzle picks by cell, not by triangle; the trigger file holds the grid's outline only.
    Quad(o.triggers, "T_Setka", 512, 400, 270, 360, 1, nullptr);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) {
            const int t = start[r][c];
            if (t < 0) continue;
            const double px = 422 + 90 * c, py = 535 - 90 * r;
            Quad(o.models, std::string("ten_") + names[t], px, py, 88, 88, 10, "FF201810");
            PaintedQuad(o.models, names[t], px, py, 78, 78, 20, t >= 8 ? marked[t - 8] : "B11MG13_stone.png");
        }
    for (int m = 0; m < 3; ++m) {
        PaintedQuad(o.models, Name("zasov_%.2d", m + 1), 422 + 90 * m, 680, 24, 60, 5, "B11MG13_bolt.png");
    }
}

// Orrery: planets and pick triangles placed at the centre (pixel 507, 322) with their shape at local
// (0, -R); the four gears at the corners turn about their own origins. The lower pair stands clear of the
// game panel (its top edge at pixel 640, its guide button from 612).
void Orrery(SOut& o) {
    const double radius[5] = {71, 125, 183, 238, 284};
    const double cx = 507, cy = 322;
    PaintedQuad(o.models, "S_Back_2_MG01", 512, 384, 1024, 768, 0, "B2MG01_back.png");
    Quad(o.models, "S_Back_2_minigame", 4, 4, 4, 4, 1, "00000000");
    PaintedQuad(o.models, "S_Solnce", cx, cy, 40, 40, 8, "B2MG01_sun.png");
    for (int k = 0; k < 5; ++k) {
        const double r = radius[k];
        Ring(o.models, Name("S_Orbita%d", k + 1), cx, cy, r - 1.5, r + 1.5, 2, "60A0A0C0");
        Shape(o.models, Name("S_Planeta%d", k + 1), cx, cy, -16, -r - 16, 16, -r + 16, 20, "FFFFFFFF");
        Texture(o.models, Name("B2MG01_planet%d.png", k + 1));
        Shape(o.triggers, Name("TFP_Planeta%d", k + 1), cx, cy, -22, -r - 22, 22, -r + 22, 20, nullptr);
    }
    const double gx[4] = {90, 934, 90, 934}, gy[4] = {90, 90, 548, 548};
    for (int g = 0; g < 4; ++g) {
        Shape(o.models, Name("S_Shesternya_%.2d", g + 1), gx[g], gy[g], -50, -50, 50, 50, 10, "FFFFFFFF");
        Texture(o.models, "B2MG01_gear.png");
    }
}

// Rings: the centre at the middle of the screen; ring 0 (radius 85) inside ring 1 (150); chips placed at the
// centre and drawn at their home slots (slot 0 to the right, clockwise); side places beyond ring 1 at slots
// 6 and 0.
void Rings(SOut& o) {
    const double cx = 512, cy = 384;
    PaintedQuad(o.models, "S_back", 512, 384, 1024, 768, 0, "B33MG09_back.png");
    Ring(o.models, "S_Disk_2", cx, cy, 0, 115, 4, "FF504030");
    Ring(o.models, "S_Disk_1", cx, cy, 115, 185, 3, "FF605040");
    Ring(o.triggers, "T_pole_02", cx, cy, 0, 115, 4, nullptr);
    Ring(o.triggers, "T_pole_01", cx, cy, 115, 185, 3, nullptr);
    for (int ring = 0; ring < 2; ++ring) {
        const double r = ring == 0 ? 85 : 150, h = ring == 0 ? 14 : 17;
        for (int s = 0; s < 12; ++s) {
            const double a = -s * kPi / 6;
            const double x = r * std::cos(a), z = r * std::sin(a);
            // Each chip carries the hour of its home slot, upright only there.
            const int digit = ring == 0 ? 2 : 1;
            Shape(o.models, Name("kryg%i_%.2d", digit, s + 1), cx, cy, x - h, z - h, x + h, z + h, 30,
                  "FFFFFFFF");
            Texture(o.models, Name("B33MG09_chip%i_%.2d.png", digit, s + 1));
        }
    }
    for (int i = 1; i <= 3; ++i)
        for (int s = 0; s < 12; ++s) {
            const double r = i == 1 ? 150 : i == 2 ? 85 : 40, a = -s * kPi / 6;
            PaintedQuad(o.models, Name("sel_kryg%i_%.2d", i, s + 1), cx + r * std::cos(a),
                        cy - r * std::sin(a), 40, 40, 40, "B33MG09_select.png");
        }
    for (int k = 1; k <= 4; ++k) Ring(o.models, Name("A_KrygSvet_%d", k), cx, cy, 30 * k, 30 * k + 8, 35, "C0FFE080");
    PaintedQuad(o.models, "A_Simvolu", cx, cy, 60, 60, 36, "B33MG09_sign.png");
    Ring(o.models, "A_SvechenieOverley", cx, cy, 0, 190, 45, "80FFF0C0");
    PaintedQuad(o.models, "zasov_left", 180, 384, 90, 30, 6, "B33MG09_bolt.png");
    PaintedQuad(o.models, "zasov_right", 844, 384, 90, 30, 6, "B33MG09_bolt.png");
    // Place 0 on the left, place 1 on the right; the chip triangles over each ring's slot beside them.
    PaintedQuad(o.models, "S_Mesto_01", cx - 250, cy, 110, 50, 2, "B33MG09_place.png");
    PaintedQuad(o.models, "S_Mesto_02", cx + 250, cy, 110, 50, 2, "B33MG09_place.png");
    Quad(o.triggers, "T_sr_01", cx - 250, cy, 110, 50, 5, nullptr);
    Quad(o.triggers, "T_sr_02", cx + 250, cy, 110, 50, 5, nullptr);
    const char* grips[4] = {"01", "02", "03", "04"};
    const double gripX[4] = {-150, -85, 85, 150};
    for (int g = 0; g < 4; ++g)
        Quad(o.models, std::string("S_Hvat_") + grips[g], cx + gripX[g], cy, 4, 4, 1, "00000000");
    Quad(o.triggers, "T_st_02", cx - 85, cy, 32, 32, 6, nullptr);
    Quad(o.triggers, "T_st_01", cx - 150, cy, 36, 36, 6, nullptr);
    Quad(o.triggers, "T_st_03", cx + 85, cy, 32, 32, 6, nullptr);
    Quad(o.triggers, "T_st_04", cx + 150, cy, 36, 36, 6, nullptr);
}

} // namespace

int main(int argc, char** argv) {
    const puzzletext::SScene scenes[] = {{"Back_11_MG13", SlidingStones}, {"Back_2_MG01", Orrery}, {"Back_33_MG09", Rings}};
    return puzzletext::WriteScenes(argc, argv, "kvrpuzzles2a", scenes, std::size(scenes));
}
