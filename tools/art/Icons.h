#pragma once
// The pictures of the common panels: top-bar icons, buttons, panel grounds, the shade, the
// daily gifts, the players' faces, the VIP badges, the win banners, the pay lines.
// Each draws into the box (0, 0, w, h) on a transparent ground.
#include <cairo.h>

#include <string>

#include "Paint.h"

namespace art {

void DrawCoin(cairo_t* cr, double w, double h);
void DrawDiamond(cairo_t* cr, double w, double h);
void DrawXp(cairo_t* cr, double w, double h);
void DrawPower(cairo_t* cr, double w, double h);
void DrawShade(cairo_t* cr, double w, double h);
void DrawLoading(cairo_t* cr, double w, double h);
void DrawPanel(cairo_t* cr, double w, double h, Rgb top, Rgb bottom, Rgb border);
void DrawButton(cairo_t* cr, double w, double h, Rgb body);
void DrawClose(cairo_t* cr, double w, double h);
void DrawHand(cairo_t* cr, double w, double h, bool pointsRight);
void DrawClouds(cairo_t* cr, double w, double h);
// A win title ("BIG WIN") in the colours of its rank (0 big, 1 huge, 2 epic).
void DrawWinTitle(cairo_t* cr, double w, double h, const std::string& text, int rank);
void DrawCounter(cairo_t* cr, double w, double h);
void DrawGift(cairo_t* cr, double w, double h, bool open);
// Face `index` from 1: each its own skin, hair and ground.
void DrawFace(cairo_t* cr, double w, double h, int index);
// VIP badge of `level` from 0 (member) to 6 (royal).
void DrawVipBadge(cairo_t* cr, double w, double h, int level);
// Pay line `index` from 0, in its own colour.
void DrawPayLine(cairo_t* cr, double w, double h, int index);
// A banner word of the win tips ("TRIPLE CHERRY").
void DrawWinWords(cairo_t* cr, double w, double h, const std::string& text);

}  // namespace art
