// art_generator: draws the picture of every sprite the resource tree names.
//
//   art_generator --resources DIR --out DIR [--stamp FILE] [--contact FILE] [--jobs N] [--check]
//
// The picture of sprite s of the sheet "A/B/x.sheet.json" is written to "<out>/A/B/x/s.png",
// the picture of the single sprite "A/B/y.sprite.json" to "<out>/A/B/y.png", each in the size
// its file gives. Drawing is deterministic: the same resources give the same bytes. A file
// whose bytes did not change is left alone, so its time stamp stays. --contact also writes
// one PNG of every picture with its name, to look at them all at once. --stamp touches FILE
// when everything was written (the build's record that the pictures are up to date).
// --check writes nothing: it draws every picture again and fails when a file in DIR is
// missing or holds other bytes.
#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Catalog.h"
#include "Paint.h"

namespace fs = std::filesystem;

// Fontconfig keeps its font lists for the life of the process and frees some of them only
// partly; in the sanitizer build that is not a leak of ours.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

namespace {

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

bool SameBytes(const fs::path& file, const std::string& bytes) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec) || fs::file_size(file, ec) != bytes.size()) return false;
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str() == bytes;
}

// Writes through a temporary file and a rename, so a reader never sees half a picture.
bool WriteFile(const fs::path& file, const std::string& bytes, std::string& error) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  fs::path tmp = file;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      error = "cannot write " + tmp.string();
      return false;
    }
  }
  fs::rename(tmp, file, ec);
  if (ec) {
    error = "cannot write " + file.string() + ": " + ec.message();
    fs::remove(tmp, ec);
    return false;
  }
  return true;
}

std::string Encode(cairo_surface_t* surface) {
  std::string bytes;
  cairo_surface_write_to_png_stream(surface, AppendBytes, &bytes);
  return bytes;
}

// One sheet of every picture: a grid of cells on a checkerboard (so transparency shows), each
// picture fitted into its cell with its file under it.
bool WriteContactSheet(const art::Catalog& catalog, const std::vector<cairo_surface_t*>& surfaces,
                       const fs::path& file, std::string& error) {
  const int cell = 220, pic = 180, caption = 28, columns = 12;
  const int count = static_cast<int>(surfaces.size());
  const int rows = std::max(1, (count + columns - 1) / columns);
  cairo_surface_t* sheet = art::NewSurface(columns * cell, rows * (cell + caption));
  cairo_t* cr = cairo_create(sheet);
  art::SetColor(cr, art::Hex("#202028"));
  cairo_paint(cr);
  for (int i = 0; i < count; ++i) {
    const art::Picture& p = catalog.pictures[static_cast<size_t>(i)];
    const double x0 = (i % columns) * cell + (cell - pic) / 2.0;
    const double y0 = (i / columns) * (cell + caption) + (cell - pic) / 2.0;
    for (int cy = 0; cy < pic / 12; ++cy)
      for (int cx = 0; cx < pic / 12; ++cx) {
        cairo_rectangle(cr, x0 + cx * 12, y0 + cy * 12, 12, 12);
        art::SetColor(cr, (cx + cy) % 2 ? art::Hex("#9A9AA4") : art::Hex("#C8C8D0"));
        cairo_fill(cr);
      }
    const double scale =
        std::min(1.0, std::min(pic / static_cast<double>(p.width), pic / static_cast<double>(p.height)));
    cairo_save(cr);
    cairo_translate(cr, x0 + (pic - p.width * scale) / 2, y0 + (pic - p.height * scale) / 2);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, surfaces[static_cast<size_t>(i)], 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    const std::string name = p.output.substr(0, p.output.size() - 4);
    const size_t cut = name.rfind('/', name.rfind('/') - 1);
    const std::string shortName = cut == std::string::npos ? name : name.substr(cut + 1);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 11);
    art::SetColor(cr, art::Hex("#FFFFFF"));
    cairo_move_to(cr, x0, y0 + pic + 14);
    cairo_show_text(cr, shortName.c_str());
    cairo_move_to(cr, x0, y0 + pic + 28);
    art::SetColor(cr, art::Hex("#B8B8C8"));
    const std::string size = p.label + "  " + std::to_string(p.width) + "x" + std::to_string(p.height);
    cairo_show_text(cr, size.c_str());
  }
  cairo_destroy(cr);
  const std::string bytes = Encode(sheet);
  cairo_surface_destroy(sheet);
  return WriteFile(file, bytes, error);
}

int Usage() {
  std::fprintf(stderr,
               "usage: art_generator --resources DIR --out DIR [--stamp FILE] [--contact FILE] [--jobs N] "
               "[--check]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path resources, out, stamp, contact;
  bool check = false;
  unsigned jobs = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--check") {
      check = true;
      continue;
    }
    if (i + 1 >= argc) return Usage();
    if (a == "--resources")
      resources = argv[++i];
    else if (a == "--out")
      out = argv[++i];
    else if (a == "--stamp")
      stamp = argv[++i];
    else if (a == "--contact")
      contact = argv[++i];
    else if (a == "--jobs")
      jobs = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
    else
      return Usage();
  }
  if (resources.empty() || out.empty()) return Usage();

  art::Catalog catalog;
  std::string error;
  if (!art::ReadCatalog(resources, catalog, error)) {
    std::fprintf(stderr, "art_generator: %s\n", error.c_str());
    return 1;
  }

  const size_t count = catalog.pictures.size();
  std::vector<cairo_surface_t*> surfaces(count, nullptr);
  std::vector<std::string> problems;
  std::mutex problemsMutex;
  // The biggest pictures first, so no thread is left with a big one at the end.
  std::vector<size_t> order(count);
  for (size_t i = 0; i < count; ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return catalog.pictures[a].width * catalog.pictures[a].height >
           catalog.pictures[b].width * catalog.pictures[b].height;
  });
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t n = next++; n < count; n = next++) {
      const size_t i = order[n];
      const art::Picture& p = catalog.pictures[i];
      cairo_surface_t* s = art::NewSurface(p.width, p.height);
      cairo_t* cr = cairo_create(s);
      const bool known = art::DrawPicture(cr, p, catalog);
      cairo_status_t status = cairo_status(cr);
      cairo_destroy(cr);
      cairo_surface_flush(s);
      std::string failure;
      if (status != CAIRO_STATUS_SUCCESS) {
        failure = p.output + ": " + cairo_status_to_string(status);
      } else {
        const std::string bytes = Encode(s);
        const fs::path file = out / p.output;
        if (!SameBytes(file, bytes)) {
          if (check)
            failure = p.output + ": the built file is missing or differs from what the resources draw";
          else
            WriteFile(file, bytes, failure);
        }
      }
      std::lock_guard lock(problemsMutex);
      if (!known)
        std::fprintf(stderr, "art_generator: no drawing knows %s (\"%s\"); it shows its label\n",
                     p.output.c_str(), p.label.c_str());
      if (!failure.empty()) problems.push_back(failure);
      surfaces[i] = s;
    }
  };
  std::vector<std::thread> threads;
  for (unsigned t = 1; t < jobs; ++t) threads.emplace_back(work);
  work();
  for (auto& t : threads) t.join();

  if (problems.empty() && !check && !contact.empty() && !WriteContactSheet(catalog, surfaces, contact, error))
    problems.push_back(error);
  for (cairo_surface_t* s : surfaces) cairo_surface_destroy(s);
  for (const std::string& p : problems) std::fprintf(stderr, "art_generator: %s\n", p.c_str());
  if (!problems.empty()) return 1;
  if (check) {
    std::printf("art_generator: all %zu pictures match\n", count);
    return 0;
  }
  if (!stamp.empty() && !WriteFile(stamp, std::to_string(count) + " pictures\n", error)) {
    std::fprintf(stderr, "art_generator: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
