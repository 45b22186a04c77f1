#pragma once
// Each machine's look: its colours and featured symbol, its cabinet (the background the
// reels sit on), its pay-table ground and its lobby icon.
#include <cairo.h>

#include <string>

#include "Paint.h"

namespace art {

struct MachineTheme {
  std::string key;   // the machine's sheet name ("rwb", "x5"...)
  std::string name;  // the name players see ("Red White Blue")
  Rgb dark, main, accent, light;
  // What the cabinet and the icon show: "sevens-rwb", "stars", "multiplier:x5", ...
  std::string feature;
};

// The theme of the machine whose sheet is `key`, named `name` (from the sheet's labels).
MachineTheme ThemeFor(const std::string& key, const std::string& name);

// The machine's cabinet for a 1000 x 1000 picture (scaled with it): the reel windows where
// the machine's panel puts its reels (three reels of 150 at the centre; the bonus machine's
// left of centre with its bonus reel beside it; the four-machine panel's four windows of
// three reels of 100), the title, lights and the theme's pattern.
void DrawMachineBackground(cairo_t* cr, double w, double h, const MachineTheme& t);
// A plain ground for the pay table; its lines are written over it at run time.
void DrawPayTableGround(cairo_t* cr, double w, double h, const MachineTheme& t);
// The machine's tile in the lobby list.
void DrawLobbyIcon(cairo_t* cr, double w, double h, const MachineTheme& t);

}  // namespace art
