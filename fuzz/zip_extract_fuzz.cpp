// Reads arbitrary bytes as a zip archive: as bytes (the first entry, within the output cap)
// and as a file extracted into a folder. Either works or fails with a CompressError or a
// file-system error; nothing is ever written outside the target folder, and a failed
// extraction leaves the target as it was (no staging folder, no partial file).
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <system_error>

#include "foundation/CompressHelper.h"

namespace fs = std::filesystem;

namespace {

// Everything below `dir`, as paths relative to it.
size_t CountEntries(const fs::path& dir) {
  size_t n = 0;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    ++n;
  }
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using ClientServerLib::CompressError;
  using ClientServerLib::CompressHelper;
  constexpr size_t kCap = 1 << 20;
  // One scratch folder per process, removed when it ends.
  struct Scratch {
    fs::path path;
    Scratch() {
      std::string templ = (fs::temp_directory_path() / "zip_extract_fuzz-XXXXXX").string();
      if (!mkdtemp(templ.data())) std::abort();
      path = templ;
    }
    ~Scratch() {
      std::error_code ec;
      fs::remove_all(path, ec);
    }
  };
  static const Scratch scratch;
  const fs::path& root = scratch.path;

  try {
    auto first = CompressHelper::ZipDeCompressBytes(std::span<const uint8_t>(data, size), "", kCap);
    if (first.size() > kCap) std::abort();
  } catch (const CompressError&) {
  }

  // root/box/archive.zip extracts into root/box/out; root/box holds nothing else, so anything
  // that appears beside them (or above box) escaped the target.
  const fs::path box = root / "box";
  const fs::path out = box / "out";
  fs::remove_all(box);
  fs::create_directories(out);
  { std::ofstream(out / "kept.txt") << "kept"; }
  const fs::path archive = box / "archive.zip";
  {
    std::ofstream file(archive, std::ios::binary);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  bool extracted = false;
  try {
    CompressHelper::ZipDeCommpressFile(archive.string(), out.string(), "");
    extracted = true;
  } catch (const CompressError&) {
  } catch (const fs::filesystem_error&) {
  }
  size_t beside = 0;
  for (const auto& e : fs::directory_iterator(box)) {
    if (e.path() != archive && e.path() != out) ++beside;
  }
  if (beside != 0 || CountEntries(root) != CountEntries(box) + 1) std::abort();
  for (const auto& e : fs::directory_iterator(out)) {
    if (e.path().filename().string().rfind(".unzip-", 0) == 0) std::abort();  // staging left behind
  }
  if (!extracted && CountEntries(out) != 1) std::abort();  // a failure leaves the target as it was
  {
    std::ifstream kept(out / "kept.txt");
    std::string text;
    kept >> text;
    // A whole extraction may replace the file with the archive's own; a failed one never does.
    if (!extracted && text != "kept") std::abort();
  }
  fs::remove_all(box);
  return 0;
}
