#pragma once
// The reel symbols. Each draws itself into the box (0, 0, w, h) on a transparent ground,
// sized from the box, so one function serves every sheet's cell size.
#include <cairo.h>

#include <string>

#include "Paint.h"

namespace art {

struct SevenColors {
  Rgb light, body, dark, edge;
};
SevenColors RedSeven();
SevenColors WhiteSeven();
SevenColors BlueSeven();
SevenColors GoldSeven();
SevenColors ColoredSeven(const std::string& colorWord);  // "RED", "WHITE", "BLUE"; else red

struct PlateColors {
  Rgb light, body, dark, edge, text, textEdge;
};
PlateColors BlackPlate();
PlateColors ColoredPlate(const std::string& colorWord);

void DrawSeven(cairo_t* cr, double w, double h, const SevenColors& c);
// `plates` BAR plates stacked (1 to 3).
void DrawBars(cairo_t* cr, double w, double h, int plates, const PlateColors& c);
void DrawCherry(cairo_t* cr, double w, double h);
void DrawBell(cairo_t* cr, double w, double h);
void DrawStar(cairo_t* cr, double w, double h, Rgb body);
// A WILD badge; with a multiplier ("x3") a chip under it.
void DrawWild(cairo_t* cr, double w, double h, const std::string& multiplier);
void DrawWildCherry(cairo_t* cr, double w, double h);
void DrawDouble(cairo_t* cr, double w, double h, const std::string& multiplier);
// A multiplier badge ("x2", "x10"...), coloured by its value.
void DrawMultiplier(cairo_t* cr, double w, double h, const std::string& text);
// A row of three nines, for the machine that pays on them.
void DrawNines(cairo_t* cr, double w, double h);

// Draws the symbol a reel label names ("RED 7", "BAR 3", "WILD x5", "CHERRY", "x2"...);
// false when the label names no symbol known here.
bool DrawSymbolByLabel(cairo_t* cr, double w, double h, const std::string& label);

}  // namespace art
