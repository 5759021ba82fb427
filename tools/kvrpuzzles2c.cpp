// kvrpuzzles2c: writes the model descriptions (kvrmodel text) of the sample jigsaw (Back_43_MG16), wiring
// (Back_45_MG17) and bookshelf (Back_47_MG18) scenes.
//
//   kvrpuzzles2c output-folder
//
// For each scene it writes "<scene>.txt" (the models) and "<scene>_triggers.txt" (the pick triangles); the
// jigsaw adds "<scene>_points.txt" (the snakes' paths) and the wiring "<scene>_GUI.txt" (its reset button).
// Quads are laid out in design pixels (1024 x 768, y down; scene x = px - 512, z = 384 - py).
#include <cstdio>
#include <iterator>
#include <sstream>
#include <string>

#include "PuzzleText.h"

namespace {

using puzzletext::Name;
using puzzletext::PaintedQuad;
using puzzletext::Quad;
using puzzletext::SOut;
using puzzletext::Texture;

// One more part of the last model: a quad in the model's own units at height y.
void Part(std::ostringstream& out, double x0, double z0, double x1, double z1, double y, const char* color) {
    char line[160];
    std::snprintf(line, sizeof line, "  quad %.1f %.1f %.1f %.1f %.1f\n  color %s\n", x0, z0, x1, z1, y, color);
    out << line;
}

// Jigsaw: 25 pieces of 80 pixels on a 5 x 5 grid in the middle, each showing its own part of one picture;
// two snake paths cross the picture.
void Jigsaw(SOut& o) {
    PaintedQuad(o.models, "S_Back_43_MG16", 512, 384, 1024, 768, 0, "B43MG16_back.png");
    Quad(o.models, "S_Ten", 517, 596, 400, 16, 2, "FF000000");
    Quad(o.models, "A_Effect_zmeya_01", 4, 4, 4, 4, 30, "00000000");
    for (int k = 0; k < 25; ++k) {
        const int r = k / 5, c = k % 5;
        const double px = 352 + 80 * c, py = 224 + 80 * r;
        PaintedQuad(o.models, Name("K_%.2d", k + 1), px, py, 76, 76, 10,
                    Name("B43MG16_piece%.2d.png", k + 1));
        Quad(o.models, Name("sel_%.2d", k + 1), px, py, 80, 80, 11, "80FFF0A0");
        Quad(o.triggers, Name("TK_%.2d", k + 1), px, py, 78, 78, 10, nullptr);
    }
    o.extraName = "_points";
    o.extra << "model P_Effect_zmeya_01\n  points -200 40 200 -100 40 120 0 40 160 100 40 40 200 40 -200\n";
    o.extra << "model P_Effect_zmeya_02\n  points 200 40 200 100 40 100 0 40 -160 -100 40 -40 -200 40 -200\n";
}

// Wiring: the board with its 4 x 4 terminals (scene x -249 + 165 i, z -205 + 165 j), the clamp and its pick
// area centred on their origins, the wire strip from local z 0 to 1, and the reset button's model.
void Wiring(SOut& o) {
    PaintedQuad(o.models, "S_Back_45_MG17", 512, 384, 1024, 768, 0, "B45MG17_back.png");
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            const double x = -249 + 165 * i, z = -205 + 165 * j;
            Part(o.models, x - 16, z - 16, x + 16, z + 16, 1, "FFFFFFFF");
            Texture(o.models, "B45MG17_terminal.png");
        }
    // The clamp is drawn larger than the terminal it sits on, so that it shows.
    o.models << "model S_RedPoint_02\n  place 0 0 0\n  quad -18 -18 18 18 0\n  color FFFFFFFF\n";
    Texture(o.models, "B45MG17_clamp.png");
    o.models << "model A_Poloska\n  place 0 0 0\n  quad -3 0 3 1 0\n  color FFE0C060\n";
    o.triggers << "model T_point_01\n  place 0 0 0\n  quad -20 -20 20 20 0\n";
    o.extraName = "_GUI";
    o.extra << "model B45MG17_Reset\n  screen 0 0 80 40 20\n  color FFFFFFFF\n";
    Texture(o.extra, "B45MG17_reset.png");
}

// Bookshelf: two shelves of six books (upper at y 250, lower at y 530), each with its sign on the spine.
void Bookshelf(SOut& o) {
    static const char* const books[2][6] = {{"Oven", "Telec", "Bliznecu", "Krab", "Lion", "Deva"},
                                            {"Vesu", "Skorp", "Strelec", "Kozerog", "Vodoley", "Rubu"}};
    PaintedQuad(o.models, "S_Back", 512, 384, 1024, 768, 0, "B47MG18_back.png");
    Part(o.models, -340, 40, 340, 52, 1, "FFFFFFFF");
    Texture(o.models, "B47MG18_shelf.png");
    Part(o.models, -340, -240, 340, -228, 1, "FFFFFFFF");
    Texture(o.models, "B47MG18_shelf.png");
    for (int s = 0; s < 2; ++s)
        for (int i = 0; i < 6; ++i) {
            const double px = 262 + 100 * i, py = s == 0 ? 250 : 530;
            // Each book has its own colour and its number in the order of the signs; its sign sits on the spine.
            PaintedQuad(o.models, std::string("S_Kniga") + books[s][i], px, py, 70, 170, 10,
                        ("B47MG18_book_" + std::string(books[s][i]) + ".png"));
            PaintedQuad(o.models, std::string("S_") + books[s][i], px, py, 40, 40, 12,
                        ("B47MG18_sign_" + std::string(books[s][i]) + ".png"));
            Quad(o.triggers, std::string("T_Kniga") + books[s][i], px, py, 70, 170, 10, nullptr);
        }
}

} // namespace

int main(int argc, char** argv) {
    const puzzletext::SScene scenes[] = {{"Back_43_MG16", Jigsaw}, {"Back_45_MG17", Wiring}, {"Back_47_MG18", Bookshelf}};
    return puzzletext::WriteScenes(argc, argv, "kvrpuzzles2c", scenes, std::size(scenes));
}
