#pragma once
// What to draw: every sprite that a picture file of the resource tree names (sprite sheets
// "*.sheet.json" and single sprites "*.sprite.json"), each with the generated file its picture
// goes to, and the drawing that picture gets.
#include <cairo.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace art {

struct Picture {
  std::string source;  // the resource file, relative to the resource root
  std::string stem;    // its logical path: the file without its suffix
  bool inSheet = false;
  std::string name;   // the sprite's name (a single sprite's is its file's name)
  std::string label;  // what the sprite shows
  int width = 0;
  int height = 0;
  std::string output;  // the PNG, relative to the generated root
  // Labels of the other sprites of the same sheet (tall symbols count their pieces by them).
  std::vector<std::string> sheetLabels;
};

struct Catalog {
  std::vector<Picture> pictures;  // in path order
  // Machine name ("Red White Blue") -> its sheet's name ("rwb"), from the sheets' labels.
  std::map<std::string, std::string> machineByName;
};

// Reads every picture file under `resources`. False with `error` set when a file does not
// read or names a sprite without a usable size.
bool ReadCatalog(const std::filesystem::path& resources, Catalog& out, std::string& error);

// Draws `p` into `cr` (a transparent surface of its size). Returns false when no drawing of
// ours knows the sprite; it then gets a plain tile showing its label.
bool DrawPicture(cairo_t* cr, const Picture& p, const Catalog& catalog);

}  // namespace art
