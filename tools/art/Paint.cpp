/*
 * Turns colours, shapes and text into paths, sources and paint on a cairo context. The context's
 * current path and source are the shared state: a caller builds a path, sets a colour or gradient,
 * then paints with FillAndOutline, or calls Gloss to use the path as a clip. Shape builders append
 * to whatever path is already there, so a path left unpainted joins the next one. Gloss and
 * FittedText restore the source and line settings they change, while the colour, gradient and
 * outline helpers leave theirs set.
 */
#include "Paint.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace art {

// Parsing stops at the first character that is not a hex digit, and text without any gives black.
// "#FF9F1C" becomes 255/255, 159/255, 28/255.
Rgb Hex(const char* hex) {
  if (*hex == '#') ++hex;
  const unsigned long v = std::strtoul(hex, nullptr, 16);
  return {((v >> 16) & 0xff) / 255.0, ((v >> 8) & 0xff) / 255.0, (v & 0xff) / 255.0};
}

Rgb Mix(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb Shade(Rgb c, double amount) {
  return amount >= 0 ? Mix(c, Rgb{1, 1, 1}, amount) : Mix(c, Rgb{0, 0, 0}, -amount);
}

void SetColor(cairo_t* cr, Rgb c, double alpha) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // A radius above half the shorter side would make the corner arcs overlap, so a 40 x 20 box gets
  // at most 10.
  r = std::max(0.0, std::min(r, std::min(w, h) / 2));
  cairo_new_sub_path(cr);
  // cairo_arc draws a line from the current point to its start, so the four corners in turn also
  // supply the straight edges.
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void Star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < points * 2; ++i) {
    // Corners alternate between the outer and inner radius, starting straight up. Five points give
    // ten corners, 36 degrees apart.
    const double a = rotation - M_PI / 2 + i * M_PI / points;
    const double r = i % 2 == 0 ? outer : inner;
    if (i == 0)
      cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    else
      cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
  }
  cairo_close_path(cr);
}

void Circle(cairo_t* cr, double cx, double cy, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_close_path(cr);
}

void VerticalGradient(cairo_t* cr, double y0, double y1, Rgb top, Rgb mid, Rgb bottom) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(p, 0.5, mid.r, mid.g, mid.b);
  cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
  cairo_set_source(cr, p);
  // The context holds its own reference to the pattern, so only ours is dropped here.
  cairo_pattern_destroy(p);
}

void BallGradient(cairo_t* cr, double cx, double cy, double r, Rgb light, Rgb base, Rgb dark) {
  cairo_pattern_t* p = cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.4, r * 0.05, cx, cy, r);
  cairo_pattern_add_color_stop_rgb(p, 0, light.r, light.g, light.b);
  cairo_pattern_add_color_stop_rgb(p, 0.55, base.r, base.g, base.b);
  cairo_pattern_add_color_stop_rgb(p, 1, dark.r, dark.g, dark.b);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
}

void FillAndOutline(cairo_t* cr, Rgb outline, double width, double alpha) {
  cairo_fill_preserve(cr);
  if (width > 0) {
    SetColor(cr, outline, alpha);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
  } else {
    // Without a stroke to consume it, the filled path would leak into the next shape.
    cairo_new_path(cr);
  }
}

void Gloss(cairo_t* cr, double x, double y, double w, double h, double strength) {
  cairo_save(cr);
  cairo_clip(cr);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h * 0.55);
  // The shine fades out at 0.55 h, just before the ellipse ends at 0.57 h, so its lower edge
  // doesn't show.
  cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, strength);
  cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
  cairo_set_source(cr, p);
  cairo_new_path(cr);
  cairo_save(cr);
  cairo_translate(cr, x + w / 2, y + h * 0.12);
  cairo_scale(cr, w * 0.62, h * 0.45);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  // Undoes only the scaling that made the ellipse; the path itself survives a restore.
  cairo_restore(cr);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  cairo_restore(cr);
}

void FittedText(cairo_t* cr, const std::string& text, double cx, double cy, double maxW, double maxH,
                const TextStyle& style) {
  cairo_save(cr);
  cairo_select_font_face(cr, style.serif ? "DejaVu Serif" : "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                         style.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  // Measure at a reference size, then scale the path to fit both ways.
  const double ref = 100;
  cairo_set_font_size(cr, ref);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, text.c_str(), &ext);
  // Empty or blank text has no ink, and the scale below would divide by zero.
  if (ext.width <= 0 || ext.height <= 0) {
    cairo_restore(cr);
    return;
  }
  // Leaves room for the outline on both sides. With outlineWidth 0.06, text measuring 400 x 80 in
  // a 600 x 82 box gives min(600/448, 82/89.6), about 0.915, so the size is 91.5.
  const double pad = 1 + 2 * style.outlineWidth;
  const double scale = std::min(maxW / (ext.width * pad), maxH / (ext.height * pad));
  const double size = ref * scale;
  cairo_set_font_size(cr, size);
  cairo_text_extents(cr, text.c_str(), &ext);
  // Bearings run from the text origin to the ink, so subtracting them centres the visible letters
  // rather than the baseline.
  const double x = cx - ext.width / 2 - ext.x_bearing;
  const double y = cy - ext.height / 2 - ext.y_bearing;
  const double top = cy - ext.height / 2;
  const double bottom = cy + ext.height / 2;

  if (style.shadow) {
    cairo_new_path(cr);
    cairo_move_to(cr, x + size * 0.04, y + size * 0.06);
    cairo_text_path(cr, text.c_str());
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    if (style.outlineWidth > 0) {
      cairo_set_line_width(cr, size * style.outlineWidth * 2);
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
      cairo_stroke_preserve(cr);
    }
    cairo_fill(cr);
  }
  cairo_new_path(cr);
  cairo_move_to(cr, x, y);
  cairo_text_path(cr, text.c_str());
  if (style.outlineWidth > 0) {
    SetColor(cr, style.outline);
    // A stroke straddles the letter edge and the fill then covers its inner half, so double width
    // leaves outlineWidth showing.
    cairo_set_line_width(cr, size * style.outlineWidth * 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
  }
  cairo_pattern_t* p = cairo_pattern_create_linear(0, top, 0, bottom);
  cairo_pattern_add_color_stop_rgb(p, 0, style.top.r, style.top.g, style.top.b);
  cairo_pattern_add_color_stop_rgb(p, 1, style.bottom.r, style.bottom.g, style.bottom.b);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  cairo_restore(cr);
}

// The caller owns the surface and must destroy it. On failure cairo returns a surface in an error
// state, not null.
cairo_surface_t* NewSurface(int w, int h) {
  return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
}

}  // namespace art
