// kvrpuzzles2b: writes the model descriptions (kvrmodel text) of the sample light rays (Back_34_MG10), safe
// dials (Back_8_MG14) and coin faces (Back_46_MG15) scenes, and the coin faces' frame animation files.
//
//   kvrpuzzles2b models-folder animation-folder
//
// For each scene it writes "<scene>.txt" (the models) and "<scene>_triggers.txt" (the pick triangles) into the
// models folder; the coin faces also get "Back_46_MG15_GUI.txt" (button models) and "Back_46_MG15_coins.txt"
// (coin frames). The animation folder gets "a_b46mg15_coin_1.xml" to "_12.xml". Quads are laid out in design
// pixels (1024 x 768, y down; scene x = px - 512, z = 384 - py) at a drawing height.
#include <cmath>
#include <cstdio>
#include <numbers>
#include <sstream>
#include <string>

#include "PuzzleText.h"

namespace {

using puzzletext::Name;
using puzzletext::SOut;
using puzzletext::Texture;
using puzzletext::Write;

// Places keep two decimals here.
void Quad(std::ostringstream& out, const std::string& name, double cx, double cy, double w, double h, double y,
          const char* color) {
    puzzletext::Quad(out, name, cx, cy, w, h, y, color, true);
}
void PaintedQuad(std::ostringstream& out, const std::string& name, double cx, double cy, double w, double h,
                 double y, const std::string& file) {
    puzzletext::PaintedQuad(out, name, cx, cy, w, h, y, file, true);
}

constexpr double kPi = std::numbers::pi;

// Light rays: three angels (with their rays) on the centre, the hearts at their start places.
void LightRays(SOut& o) {
    // Each ray has the colour of the heart it must reach (ray 0 the blue one, 1 the red, 2 the green).
    const char* rayTint[3] = {"E06090FF", "E0FF6060", "E060E060"};
    const double limit[3] = {400, 210, 300};
    // Heart records 0, 1, 2 carry the numbers 3, 1, 2; they start at polar angle -offset.
    const int heart[3] = {3, 1, 2};
    const double distance[3] = {250, 330, 160}, offset[3] = {-2.3, -2.2, -1.9};
    PaintedQuad(o.models, "S_Back_34_MG10", 512, 384, 1024, 768, 0, "B34MG10_back.png");
    for (int i = 0; i < 3; ++i) {
        const int n = i + 1;
        PaintedQuad(o.models, Name("angel_%.2d", n), 512, 384, 24, 24, 20, Name("B34MG10_angel%d.png", n));
        Quad(o.triggers, Name("T_angel_%.2d", n), 512, 384, 26, 26, 20, nullptr);
        // The ray leaves the centre along local x, from 20 to its length limit.
        char ray[200];
        std::snprintf(ray, sizeof ray, "model %s\n  place 0 20 0\n  quad 20 -3 %.0f 3 0\n  color %s\n",
                      Name("lych_%.2d", n).c_str(), limit[i], rayTint[i]);
        o.models << ray;
        const double a = -offset[i];
        const double px = 512 + distance[i] * std::cos(a), py = 384 - distance[i] * std::sin(a);
        PaintedQuad(o.models, Name("serdce_%.2d", heart[i]), px, py, 30, 30, 20,
                    Name("B34MG10_heart%d.png", heart[i]));
        Quad(o.triggers, Name("T_serdce_%.2d", heart[i]), px, py, 28, 28, 20, nullptr);
    }
}

// Safe dials: three rings in a row with their digit windows above, the handle frames below.
void SafeDials(SOut& o) {
    PaintedQuad(o.models, "S_Back_8_MG14", 512, 384, 1024, 768, 0, "B8MG14_back.png");
    Quad(o.models, "shkala_2", 512, 384, 4, 4, 1, "00000000");
    PaintedQuad(o.models, "S_mebel_1", 120, 384, 160, 500, 2, "B8MG14_cabinet.png");
    PaintedQuad(o.models, "S_mebel_2", 904, 384, 160, 500, 2, "B8MG14_cabinet.png");
    PaintedQuad(o.models, "S_statoskop", 512, 180, 60, 40, 30, "B8MG14_stethoscope.png");
    Quad(o.models, "A_volna_1_1", 512, 180, 90, 90, 31, "80A0C0FF");
    Quad(o.models, "A_volna_2_1", 512, 180, 130, 130, 31, "60A0C0FF");
    for (int d = 0; d < 3; ++d) {
        const int n = d + 1;
        const double cx = 312 + 200 * d, cy = 384;
        // The digit window shows the shaded strip of "B8MG14_digits.png"; the puzzle scrolls it by a tenth of
        // its height (0.0955102) a digit.
        Quad(o.models, Name("cufru_%i", n), cx, cy - 100, 40, 40, 10, "FFFFFFFF");
        o.models << "  texture Data\\Textures\\B8MG14_digits.png\n  seting MT_TEXTURE_ALPHA_SMOOTH\n";
        // The ring with its digits and a notch, so that its turn shows.
        char ring[320];
        std::snprintf(ring, sizeof ring,
                      "model %s\n  place %.1f 12 %.1f\n  quad -60 -60 60 60 0\n  color FFFFFFFF\n"
                      "  texture Data\\Textures\\B8MG14_dial.png\n  seting MT_TEXTURE_ALPHA_SMOOTH\n"
                      "  quad -3 54 3 60 1\n  color FFFFE080\n",
                      Name("koleco_%i", n).c_str(), cx - 512, 384 - cy);
        o.models << ring;
        Quad(o.models, Name("blik_%i", n), cx - 30, cy - 30, 16, 16, 14, "80FFFFFF");
        Quad(o.triggers, Name("T_koleco_%i", n), cx, cy, 120, 120, 12, nullptr);
    }
    for (int k = 1; k <= 6; ++k) {
        char frame[200];
        std::snprintf(frame, sizeof frame,
                      "model %s\n  place 0 20 -220\n  rotate_y %d\n  quad -70 -8 70 8 0\n"
                      "  color FFFFFFFF\n",
                      Name("A_rychka_%i", k).c_str(), 15 * (6 - k));
        o.models << frame;
        Texture(o.models, "B8MG14_handle.png");
    }
}

// Coin faces: twelve faces on the circle about (4, 52) at the places of angle 0, the two marks, furniture.
void CoinFaces(SOut& o, std::ostringstream& gui, std::ostringstream& coins) {
    PaintedQuad(o.models, "Back_46_MG15", 512, 384, 1024, 768, 0, "B46MG15_back.png");
    PaintedQuad(o.models, "S_Mebel", 512, 740, 1024, 56, 2, "B46MG15_beam.png");
    PaintedQuad(o.models, "S_Mebel2", 512, 28, 1024, 56, 2, "B46MG15_beam.png");
    Quad(o.models, "moneta_01", 4, 4, 4, 4, 1, "00000000");
    // The scene picks nothing itself (the buttons do); the model tool wants one model per file.
    Quad(o.triggers, "T_Back_46_MG15", 4, 4, 4, 4, 1, nullptr);
    for (int b = 0; b < 12; ++b) {
        const double theta = kPi / 2 - (b + 1) * kPi / 6;
        const double px = 512 + 4 + 189 * std::cos(theta), py = 384 - 52 - 189 * std::sin(theta);
        // Each face carries its home hour (its place's number on the table) and a colour of its own.
        PaintedQuad(o.models, Name("S_FaceM%i", b + 1), px, py, 54, 54, 20,
                    Name("B46MG15_face%.2d.png", b + 1));
        for (int f = 0; f < 3; ++f) {
            PaintedQuad(coins, Name("Coin_%.2d", b + 1) + "_" + std::to_string(f), px, py, 54 - 14 * f, 54,
                        22, "B46MG15_coin.png");
        }
    }
    for (const char* button : {"left", "change", "right"})
        gui << "model B46_Button_" << button << "\n  quad -40 -22 40 22 20\n  color FFFFFFFF\n"
            << "  texture Data\\Textures\\B46MG15_button_" << button
            << ".png\n  seting MT_TEXTURE_ALPHA_SMOOTH\n";
}

std::string CoinAnimation(int n) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- Face " << n
        << " turning into a coin (made by kvrpuzzles2b). -->\n<Animation>\n"
        << "  <Frames FileName=\"Data\\Models\\Back_46_MG15_coins.KVRM\">\n";
    for (int f = 0; f < 3; ++f) out << "    <Frame ModelName=\"" << Name("Coin_%.2d", n) << "_" << f << "\"/>\n";
    out << "  </Frames>\n</Animation>\n";
    return out.str();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: kvrpuzzles2b models-folder animation-folder\n");
        return 2;
    }
    const std::string dir = argv[1], animDir = argv[2];
    bool ok = true;
    SOut rays, safe, faces;
    std::ostringstream gui, coins;
    LightRays(rays);
    SafeDials(safe);
    CoinFaces(faces, gui, coins);
    const struct {
        const char* scene;
        SOut* out;
    } scenes[] = {{"Back_34_MG10", &rays}, {"Back_8_MG14", &safe}, {"Back_46_MG15", &faces}};
    for (const auto& s : scenes) {
        ok = ok && Write(dir + "/" + s.scene + ".txt", "# Models of " + std::string(s.scene) + " (made by kvrpuzzles2b).\n" +
                                                           s.out->models.str());
        ok = ok && Write(dir + "/" + s.scene + "_triggers.txt",
                         "# Pick triangles of " + std::string(s.scene) + " (made by kvrpuzzles2b).\n" +
                             s.out->triggers.str());
    }
    ok = ok && Write(dir + "/Back_46_MG15_GUI.txt", "# Button models of Back_46_MG15_GUI.xml.\n" + gui.str());
    ok = ok && Write(dir + "/Back_46_MG15_coins.txt", "# Coin frames of the coin faces.\n" + coins.str());
    for (int n = 1; n <= 12 && ok; ++n) ok = Write(animDir + "/" + Name("a_b46mg15_coin_%i.xml", n), CoinAnimation(n));
    if (!ok) {
        std::fprintf(stderr, "kvrpuzzles2b: cannot write into %s or %s\n", dir.c_str(), animDir.c_str());
        return 1;
    }
    return 0;
}
