// Compiles the readable workbook sources (JSON, one file per workbook, named like the workbook)
// into the binary workbooks the game reads, following the table definition.
//
//   workbook_compiler --config Config.xml --out DIR  a.json b.json ...   writes DIR/a.bytes ...
//   workbook_compiler --config Config.xml --check DIR a.json ...         exit 1 when DIR is stale
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/tables/ExcelTablesConfig.h"
#include "foundation/tables/WorkbookCompiler.h"
#include "slots/quillmoor/SlotsLevelConfig.h"

namespace fs = std::filesystem;

namespace {

bool ReadFile(const fs::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Written beside the target and renamed over it, so a reader never sees half a workbook.
bool WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
  fs::path temp = path;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) return false;
  }
  std::error_code ec;
  fs::rename(temp, path, ec);
  return !ec;
}

int Usage() {
  std::cerr << "usage: workbook_compiler --config Config.xml (--out DIR | --check DIR) source.json...\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // The level workbook's row is the slot module's; it registers the row with the table types.
  SlotsGame::Quillmoor::RegisterRowTypes();
  std::string configPath;
  fs::path dir;
  bool check = false;
  std::vector<fs::path> sources;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--config" && i + 1 < argc) {
      configPath = argv[++i];
    } else if ((arg == "--out" || arg == "--check") && i + 1 < argc) {
      check = arg == "--check";
      dir = argv[++i];
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage();
    } else {
      sources.emplace_back(arg);
    }
  }
  if (configPath.empty() || dir.empty()) return Usage();

  std::string configText;
  if (!ReadFile(configPath, configText)) {
    std::cerr << "cannot read " << configPath << "\n";
    return 1;
  }
  ExcelReader::ExcelTablesConfig config;
  try {
    config.ReadConfig(configText, configPath);
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  ExcelReader::WorkbookCompiler compiler(config);
  std::error_code ec;
  if (!check) fs::create_directories(dir, ec);

  int failures = 0;
  for (const fs::path& source : sources) {
    const std::string name = source.stem().string();
    std::string text;
    if (!ReadFile(source, text)) {
      std::cerr << "cannot read " << source << "\n";
      ++failures;
      continue;
    }
    std::vector<uint8_t> bytes;
    try {
      bytes = compiler.Compile(name, text);
    } catch (const std::exception& e) {
      std::cerr << source.string() << ": " << e.what() << "\n";
      ++failures;
      continue;
    }
    const fs::path target = dir / (name + ".bytes");
    std::string existing;
    const bool same = ReadFile(target, existing) && existing.size() == bytes.size() &&
                      std::equal(bytes.begin(), bytes.end(), existing.begin(),
                                 [](uint8_t a, char b) { return a == static_cast<uint8_t>(b); });
    if (check) {
      if (!same) {
        std::cerr << target.string() << " does not match " << source.string()
                  << " (rebuild the target update_workbooks)\n";
        ++failures;
      }
    } else if (!same && !WriteFile(target, bytes)) {
      std::cerr << "cannot write " << target << "\n";
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
