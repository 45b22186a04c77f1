/*
 * Wraps std::filesystem and C stdio for whole-folder work and byte transfer. ListDir reads one
 * folder level into separate file and folder lists, and the listing, emptying and copying methods
 * all work from those lists, recursing where they need deeper levels. CopyDirectory first
 * normalises both paths and refuses a target inside the source, then hands over to CopyTree.
 */
#include "foundation/FileHelper.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace ClientServerLib {
namespace {

// Splits one level into two lists and appends to both. The is_directory test follows symbolic
// links, so a link to a folder lands in dirs.
void ListDir(const fs::path& dir, std::vector<fs::path>& files, std::vector<fs::path>& dirs) {
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.is_directory()) {
      dirs.push_back(e.path());
    } else {
      files.push_back(e.path());
    }
  }
}

void CopyTree(const fs::path& src, const fs::path& tgt) {
  // The target is made before the source is listed, so an empty source folder still appears in the
  // copy.
  fs::create_directories(tgt);
  std::vector<fs::path> files, dirs;
  ListDir(src, files, dirs);
  for (const auto& f : files) {
    // Without overwrite_existing, copy_file would throw on a file that is already in the target.
    fs::copy_file(f, tgt / f.filename(), fs::copy_options::overwrite_existing);
  }
  for (const auto& d : dirs) CopyTree(d, tgt / d.filename());
}

// True when `inner` is `outer` or lies below it, comparing whole components.
bool IsSameOrBelow(const fs::path& inner, const fs::path& outer) {
  // With outer /a/b, inner /a/b/c matches both components and gives true, while /a/bc fails at
  // "bc" against "b", which a plain string prefix test would accept.
  auto i = inner.begin();
  for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
    if (o->empty()) continue;  // the trailing empty component of "a/b/"
    if (i == inner.end() || *i != *o) return false;
  }
  return true;
}

fs::path FullPath(const std::string& p) {
  // weakly_canonical resolves links and ".." in the part that exists and accepts a missing tail,
  // so a target not yet created can still be compared.
  fs::path full = fs::weakly_canonical(fs::absolute(p));
  // Drop a trailing separator so "a/" and "a" compare alike.
  if (!full.has_filename() && full.has_parent_path() && full != full.root_path()) full = full.parent_path();
  return full;
}

}  // namespace

int FileHelper::GetFileType(const std::string& path) {
  // The error_code overload keeps a missing or inaccessible path from throwing; both end as -1.
  std::error_code ec;
  auto st = fs::status(path, ec);
  if (ec) return -1;
  if (fs::is_directory(st)) return 2;
  if (fs::exists(st)) return 1;
  return -1;
}

std::string FileHelper::GetCommonPath(const std::string& path) {
  std::string out = path;
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

void FileHelper::GetAllFiles(std::vector<std::string>& files, const std::string& dir) {
  std::vector<fs::path> here, dirs;
  ListDir(dir, here, dirs);
  for (const auto& f : here) files.push_back(f.string());
  for (const auto& d : dirs) GetAllFiles(files, d.string());
}

void FileHelper::CleanDirectory(const std::string& dir) {
  std::vector<fs::path> files, dirs;
  // The listing is complete before the first deletion, so no directory iterator walks a folder
  // while it changes.
  ListDir(dir, files, dirs);
  for (const auto& d : dirs) fs::remove_all(d);
  for (const auto& f : files) fs::remove(f);
}

void FileHelper::CopyDirectory(const std::string& srcDir, const std::string& tgtDir) {
  fs::path src = FullPath(srcDir);
  fs::path tgt = FullPath(tgtDir);
  // This must come before CopyTree: copying /a into /a/b would create b, find it in the listing of
  // /a and descend without end. It also precedes the source test, so a missing source with such a
  // target still throws.
  if (IsSameOrBelow(tgt, src)) throw std::invalid_argument(kCopyIntoItself);
  if (!fs::is_directory(src)) return;
  CopyTree(src, tgt);
}

void FileHelper::AppendBytes(const std::string& path, std::span<const uint8_t> datas) {
  std::FILE* f = std::fopen(path.c_str(), "ab");
  if (!f)
    throw fs::filesystem_error("cannot open for append", path,
                               std::error_code(errno, std::generic_category()));
  size_t written = datas.empty() ? 0 : std::fwrite(datas.data(), 1, datas.size(), f);
  // errno is saved at once because fclose may overwrite it.
  int writeErr = written == datas.size() ? 0 : errno;
  // fwrite may only fill a buffer, so a full disk can first show up when fclose flushes it. The
  // write error takes precedence when both fail.
  int closeErr = std::fclose(f) == 0 ? 0 : errno;
  if (writeErr || closeErr) {
    throw fs::filesystem_error("cannot append", path,
                               std::error_code(writeErr ? writeErr : closeErr, std::generic_category()));
  }
}

std::vector<uint8_t> FileHelper::ReadToEnd(std::istream* stream) {
  std::vector<uint8_t> out;
  if (!stream) return out;
  char block[1024];
  // A short last block sets the stream's fail state although it delivered bytes, so the loop tests
  // gcount instead: 2500 bytes arrive as 1024, 1024 and 452, then 0 ends it.
  while (stream->read(block, sizeof block), stream->gcount() > 0) {
    out.insert(out.end(), block, block + stream->gcount());
  }
  return out;
}

}  // namespace ClientServerLib
