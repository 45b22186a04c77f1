/*
 * Compresses and restores data as gzip streams or zip archives, in memory with zlib and libzip,
 * and packs or unpacks files on disk. The in-memory calls turn empty input into empty output, and
 * the string forms only convert around the byte forms. Small owner types release the library
 * handles when an exception leaves a function, so a handle that has been closed by hand must be
 * released from its owner first. Both zip readers share ReadEntry and both zip writers share
 * SetEntryOptions. Unpacking to disk checks the entry names, extracts into a staging folder inside
 * the target and then renames the files into place.
 */
#include "foundation/CompressHelper.h"

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

#include "foundation/ByteHelper.h"
#include "foundation/FileHelper.h"

namespace fs = std::filesystem;

namespace ClientServerLib {
namespace {

// Size of the work buffers. Output caps are tested once per block, so at most one block is decoded
// beyond a cap before the call throws.
constexpr size_t kBlock = 64 * 1024;

std::span<const uint8_t> AsBytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// ---- gzip -----------------------------------------------------------------------------------

struct Deflater {
  z_stream zs{};
  bool ok = false;
  // Window bits 15 select the largest window, 32 KiB, and the added 16 asks zlib for a gzip header
  // and trailer instead of the zlib ones. The flag ok records whether there is a state for the
  // destructor to end.
  Deflater() { ok = deflateInit2(&zs, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) == Z_OK; }
  ~Deflater() {
    if (ok) deflateEnd(&zs);
  }
};

struct Inflater {
  z_stream zs{};
  bool ok = false;
  // With 16 added to the window bits, inflate accepts gzip data alone; a bare zlib stream is
  // refused as malformed.
  Inflater() { ok = inflateInit2(&zs, 15 + 16) == Z_OK; }
  ~Inflater() {
    if (ok) inflateEnd(&zs);
  }
};

// ---- libzip ---------------------------------------------------------------------------------

std::string ZipErrorText(zip_error_t* err) {
  return zip_error_strerror(err);
}

std::string ArchiveErrorText(zip_t* za) {
  return zip_error_strerror(zip_get_error(za));
}

struct ZipDiscard {
  // Drops the archive without writing its pending changes, which is the wanted result when an
  // exception interrupts the building of one. After a successful zip_close the handle is already
  // freed, so the owner must have let go of it with release().
  void operator()(zip_t* za) const {
    if (za) zip_discard(za);
  }
};
using ZipPtr = std::unique_ptr<zip_t, ZipDiscard>;

struct ZipFileClose {
  void operator()(zip_file_t* f) const {
    if (f) zip_fclose(f);
  }
};
using ZipFilePtr = std::unique_ptr<zip_file_t, ZipFileClose>;

// Maps the level to a method and its strength: 0 stores the bytes as they are, -1 deflates at 6,
// and 1 to 9 deflate at that level. An empty password leaves the entry unencrypted.
void SetEntryOptions(zip_t* za, zip_int64_t idx, int level, const std::string& passWord) {
  zip_int32_t method = level == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
  // libzip's own default is level 9; the zip default is 6, as gzip's.
  zip_uint32_t flags = level < 0 ? 6 : static_cast<zip_uint32_t>(level);
  if (zip_set_file_compression(za, static_cast<zip_uint64_t>(idx), method,
                               method == ZIP_CM_STORE ? 0 : flags) != 0) {
    throw CompressError("zip: cannot set compression: " + ArchiveErrorText(za));
  }
  if (!passWord.empty() && zip_file_set_encryption(za, static_cast<zip_uint64_t>(idx), ZIP_EM_TRAD_PKWARE,
                                                   passWord.c_str()) != 0) {
    throw CompressError("zip: cannot set encryption: " + ArchiveErrorText(za));
  }
}

// Opens entry `index` with the password and hands its bytes to `sink` in blocks; refuses more
// than `maxOutput` bytes. A wrong password shows as an open failure or a checksum failure.
template <class Sink>
void ReadEntry(zip_t* za, zip_uint64_t index, const std::string& passWord, size_t maxOutput, Sink&& sink) {
  // The password is passed on only when there is one; an empty string selects the plain open.
  ZipFilePtr f(passWord.empty() ? zip_fopen_index(za, index, 0)
                                : zip_fopen_index_encrypted(za, index, 0, passWord.c_str()));
  if (!f) throw CompressError("zip: cannot open entry: " + ArchiveErrorText(za));
  std::vector<uint8_t> block(kBlock);
  size_t total = 0;
  for (;;) {
    zip_int64_t n = zip_fread(f.get(), block.data(), block.size());
    if (n < 0)
      throw CompressError(std::string("zip: cannot read entry: ") +
                          zip_error_strerror(zip_file_get_error(f.get())));
    if (n == 0) break;
    total += static_cast<size_t>(n);
    // Tested before the block is handed on, so the sink never receives more than maxOutput bytes.
    // With a cap of 100000, the first full block of 65536 passes and a second one, making 131072,
    // throws.
    if (total > maxOutput) throw CompressError("zip: entry larger than the output cap");
    sink(block.data(), static_cast<size_t>(n));
  }
  // Closed by hand because the deleter would discard the result code. release() comes first so
  // that the handle is not closed twice.
  int rc = zip_fclose(f.release());
  if (rc != 0) throw CompressError("zip: entry failed its check (" + std::to_string(rc) + ")");
}

// The entry name as a relative path inside the target, or an empty path when it would leave it.
fs::path SafeRelative(std::string name, bool& isDir) {
  // Backslashes become slashes first, so the tests for a leading slash, a trailing slash and ".."
  // see names written with either separator.
  std::replace(name.begin(), name.end(), '\\', '/');
  isDir = !name.empty() && name.back() == '/';
  if (name.empty() || name.front() == '/') return {};
  if (name.size() >= 2 && name[1] == ':') return {};  // a drive letter
  fs::path rel;
  int depth = 0;
  size_t start = 0;
  while (start <= name.size()) {
    size_t slash = name.find('/', start);
    std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part == "..") {
      // depth counts the folders entered so far and may not drop below zero. "a/../b" goes 1, 0, 1
      // and gives "b", while "a/../../b" reaches -1 and gives an empty path.
      if (--depth < 0) return {};
      rel = rel.parent_path();
    } else if (!part.empty() && part != ".") {
      ++depth;
      rel /= part;
    }
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  // A folder entry can also end up empty here, as "./" does; isDir lets the caller tell that case
  // from a refused file name.
  return rel;
}

std::string MakeStagingDir(const fs::path& target) {
  // mkdtemp replaces the six X characters in place, so it needs a writable buffer. The folder is
  // made inside the target so that finished files can be moved out by rename instead of being
  // copied.
  std::string templ = (target / ".unzip-XXXXXX").string();
  if (!mkdtemp(templ.data())) {
    throw fs::filesystem_error("cannot create staging folder", target,
                               std::error_code(errno, std::generic_category()));
  }
  return templ;
}

}  // namespace

// ---- gzip -----------------------------------------------------------------------------------

std::vector<uint8_t> CompressHelper::CompressBytes(std::span<const uint8_t> data) {
  if (data.empty()) return {};
  Deflater d;
  if (!d.ok) throw CompressError("gzip: cannot start deflate");
  // Starts from zlib's worst-case estimate, so the buffer rarely has to grow; the estimate covers
  // at most UINT_MAX input bytes, and the loop below doubles the buffer when a longer input needs
  // more.
  std::vector<uint8_t> out(deflateBound(&d.zs, static_cast<uLong>(std::min<size_t>(data.size(), UINT_MAX))) +
                           64);
  size_t inPos = 0;
  int rc;
  do {
    // zlib counts available input in a 32-bit field, so larger input is fed in pieces. 5 GiB goes
    // in as 4294967295 bytes without a flush and then 1073741825 bytes with Z_FINISH.
    size_t chunk = std::min<size_t>(data.size() - inPos, UINT_MAX);
    d.zs.next_in = const_cast<Bytef*>(data.data() + inPos);
    d.zs.avail_in = static_cast<uInt>(chunk);
    inPos += chunk;
    int flush = inPos == data.size() ? Z_FINISH : Z_NO_FLUSH;
    do {
      if (d.zs.total_out >= out.size()) out.resize(out.size() * 2);
      size_t room = std::min<size_t>(out.size() - d.zs.total_out, UINT_MAX);
      // Worked out afresh on each round, since a resize may have moved the buffer; total_out is
      // the write position.
      d.zs.next_out = out.data() + d.zs.total_out;
      d.zs.avail_out = static_cast<uInt>(room);
      rc = deflate(&d.zs, flush);
      if (rc == Z_STREAM_ERROR) throw CompressError("gzip: deflate failed");
    } while (d.zs.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
  } while (inPos < data.size());
  out.resize(d.zs.total_out);
  return out;
}

std::vector<uint8_t> CompressHelper::DeCompressBytes(std::span<const uint8_t> data, size_t maxOutput) {
  if (data.empty()) return {};
  Inflater inf;
  if (!inf.ok) throw CompressError("gzip: cannot start inflate");
  std::vector<uint8_t> out;
  std::vector<uint8_t> block(kBlock);
  size_t inPos = 0;
  for (;;) {
    // Refilled only once zlib has used up the previous piece; until then next_in points at unread
    // input.
    if (inf.zs.avail_in == 0 && inPos < data.size()) {
      size_t chunk = std::min<size_t>(data.size() - inPos, UINT_MAX);
      inf.zs.next_in = const_cast<Bytef*>(data.data() + inPos);
      inf.zs.avail_in = static_cast<uInt>(chunk);
      inPos += chunk;
    }
    inf.zs.next_out = block.data();
    inf.zs.avail_out = static_cast<uInt>(block.size());
    int rc = inflate(&inf.zs, Z_NO_FLUSH);
    size_t produced = block.size() - inf.zs.avail_out;
    // Checked against the running total before the block is appended, so the result never grows
    // past maxOutput.
    if (out.size() + produced > maxOutput) {
      throw CompressError("gzip: inflated data larger than the output cap");
    }
    out.insert(out.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(produced));
    if (rc == Z_STREAM_END) {
      // A gzip file may hold several members in a row, and their contents are joined. Decoding
      // ends only when a member ends exactly where the input does; otherwise the bytes that follow
      // must form another complete member, or the call throws.
      if (inf.zs.avail_in == 0 && inPos == data.size()) return out;
      // Another member follows.
      if (inflateReset(&inf.zs) != Z_OK) throw CompressError("gzip: cannot restart inflate");
      continue;
    }
    if (rc == Z_OK) continue;
    // Truncated input shows up here: earlier rounds return Z_OK for what could be decoded, then a
    // round with no input left makes no progress.
    if (rc == Z_BUF_ERROR && inf.zs.avail_in == 0 && inPos == data.size()) {
      throw CompressError("gzip: data ends before the end of the stream");
    }
    if (rc == Z_BUF_ERROR) continue;
    throw CompressError(std::string("gzip: malformed data: ") + (inf.zs.msg ? inf.zs.msg : "error"));
  }
}

std::vector<uint8_t> CompressHelper::CompressString(const std::string& mes) {
  return CompressBytes(AsBytes(mes));
}

std::string CompressHelper::DeCompressString(std::span<const uint8_t> data, size_t maxOutput) {
  // The cap applies to the inflated bytes, before their conversion to a string.
  return ByteHelper::Utf8ToStr(DeCompressBytes(data, maxOutput));
}

// ---- zip of bytes ---------------------------------------------------------------------------

std::vector<uint8_t> CompressHelper::ZipCompressBytes(std::span<const uint8_t> data,
                                                      const std::string& passWord) {
  if (data.empty()) return {};
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* archiveSrc = zip_source_buffer_create(nullptr, 0, 0, &err);
  if (!archiveSrc) throw CompressError("zip: " + ZipErrorText(&err));
  ZipPtr za(zip_open_from_source(archiveSrc, ZIP_TRUNCATE, &err));
  if (!za) {
    // libzip takes ownership of the source only when the open succeeds, so after a failure it must
    // be freed here.
    zip_source_free(archiveSrc);
    std::string text = ZipErrorText(&err);
    zip_error_fini(&err);
    throw CompressError("zip: " + text);
  }
  zip_source_keep(archiveSrc);  // survives the archive's close so its bytes can be read
  std::unique_ptr<zip_source_t, void (*)(zip_source_t*)> keep(archiveSrc, zip_source_free);
  // The final 0 means that libzip neither copies nor frees the bytes. They are read during
  // zip_close, so data must stay valid until then.
  zip_source_t* entry = zip_source_buffer(za.get(), data.data(), data.size(), 0);
  if (!entry) throw CompressError("zip: " + ArchiveErrorText(za.get()));
  zip_int64_t idx = zip_file_add(za.get(), kEntryName, entry, ZIP_FL_ENC_UTF_8);
  if (idx < 0) {
    // As with the archive's source, ownership passes to the archive only on success.
    zip_source_free(entry);
    throw CompressError("zip: " + ArchiveErrorText(za.get()));
  }
  SetEntryOptions(za.get(), idx, -1, passWord);
  // The compression, the encryption and the writing into archiveSrc all happen in this call. On
  // failure the archive stays open and ZipPtr discards it.
  if (zip_close(za.get()) != 0)
    throw CompressError("zip: cannot write archive: " + ArchiveErrorText(za.get()));
  za.release();

  if (zip_source_open(archiveSrc) != 0) throw CompressError("zip: cannot read archive back");
  std::vector<uint8_t> out;
  std::vector<uint8_t> block(kBlock);
  zip_int64_t n;
  // n outlives the loop so that the end of the data (0) can be told from a read error (negative)
  // after the source is closed.
  while ((n = zip_source_read(archiveSrc, block.data(), block.size())) > 0) {
    out.insert(out.end(), block.begin(), block.begin() + n);
  }
  zip_source_close(archiveSrc);
  if (n < 0) throw CompressError("zip: cannot read archive back");
  return out;
}

std::vector<uint8_t> CompressHelper::ZipDeCompressBytes(std::span<const uint8_t> data,
                                                        const std::string& passWord, size_t maxOutput) {
  if (data.empty()) return {};
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* src = zip_source_buffer_create(data.data(), data.size(), 0, &err);
  if (!src) throw CompressError("zip: " + ZipErrorText(&err));
  ZipPtr za(zip_open_from_source(src, ZIP_RDONLY, &err));
  if (!za) {
    zip_source_free(src);
    std::string text = ZipErrorText(&err);
    zip_error_fini(&err);
    throw CompressError("zip: not a readable archive: " + text);
  }
  if (zip_get_num_entries(za.get(), 0) < 1) throw CompressError("zip: archive has no entry");
  std::vector<uint8_t> out;
  // Only the entry at index 0 is read, whatever its name; further entries are ignored.
  ReadEntry(za.get(), 0, passWord, maxOutput,
            [&](const uint8_t* p, size_t n) { out.insert(out.end(), p, p + n); });
  return out;
}

std::vector<uint8_t> CompressHelper::ZipCompressString(const std::string& mes, const std::string& passWord) {
  return ZipCompressBytes(AsBytes(mes), passWord);
}

std::string CompressHelper::ZipDeCompressString(std::span<const uint8_t> data, const std::string& passWord,
                                                size_t maxOutput) {
  return ByteHelper::Utf8ToStr(ZipDeCompressBytes(data, passWord, maxOutput));
}

// ---- zip of files ---------------------------------------------------------------------------

void CompressHelper::ZipCommpressFile(const std::string& path, const std::string& targetFile,
                                      const std::string& passWord, int level) {
  if (level < -1 || level > 9) throw std::invalid_argument("zip level must be -1 to 9");
  int kind = FileHelper::GetFileType(path);
  if (kind < 0) {
    throw fs::filesystem_error("file not found", path,
                               std::make_error_code(std::errc::no_such_file_or_directory));
  }
  fs::path full = fs::absolute(path).lexically_normal();
  // A path written with a trailing slash has no file name: "/data/logs/" becomes "/data/logs", so
  // that parent_path below steps up from the right place.
  if (!full.has_filename()) full = full.parent_path();
  fs::path baseDir = kind == 2 ? full : full.parent_path();
  std::string base = FileHelper::GetCommonPath(baseDir.string());
  // The closing slash makes the prefix end at a folder boundary. With base "/data/logs/", the file
  // "/data/logs/a/b.txt" is stored as "a/b.txt"; a single file "/data/x.txt" has base "/data/" and
  // is stored as "x.txt".
  if (base.empty() || base.back() != '/') base += '/';

  std::vector<std::string> files;
  if (kind == 2) {
    FileHelper::GetAllFiles(files, baseDir.string());
  } else {
    files.push_back(full.string());
  }
  std::error_code ec;
  // Resolved to a canonical path because the target may lie inside the folder being packed, and
  // the same file can be spelled in different ways.
  fs::path targetFull = fs::weakly_canonical(fs::absolute(targetFile), ec);

  int errorCode = 0;
  ZipPtr za(zip_open(targetFile.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &errorCode));
  if (!za) {
    zip_error_t err;
    zip_error_init_with_code(&err, errorCode);
    std::string text = ZipErrorText(&err);
    zip_error_fini(&err);
    throw CompressError("zip: cannot create " + targetFile + ": " + text);
  }
  for (const auto& file : files) {
    if (!ec && fs::weakly_canonical(file, ec) == targetFull) continue;  // never the archive itself
    std::string name = FileHelper::GetCommonPath(file);
    if (name.compare(0, base.size(), base) == 0) name.erase(0, base.size());
    // This only records where the content comes from. The files are read in zip_close, so they
    // must still exist and be readable at that point.
    zip_source_t* src = zip_source_file(za.get(), file.c_str(), 0, 0);
    if (!src) throw CompressError("zip: cannot read " + file + ": " + ArchiveErrorText(za.get()));
    zip_int64_t idx = zip_file_add(za.get(), name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (idx < 0) {
      zip_source_free(src);
      throw CompressError("zip: cannot add " + name + ": " + ArchiveErrorText(za.get()));
    }
    SetEntryOptions(za.get(), idx, level, passWord);
  }
  // Everything recorded above is read, compressed and written here, so problems with an input file
  // can surface only now.
  if (zip_close(za.get()) != 0) {
    throw CompressError("zip: cannot write " + targetFile + ": " + ArchiveErrorText(za.get()));
  }
  za.release();
}

void CompressHelper::ZipDeCommpressFile(const std::string& zipFile, const std::string& targetDir,
                                        const std::string& passWord) {
  if (FileHelper::GetFileType(zipFile) != 1) {
    throw fs::filesystem_error("file not found", zipFile,
                               std::make_error_code(std::errc::no_such_file_or_directory));
  }
  std::string targetText = targetDir;
  if (targetText.empty()) {
    fs::path z(zipFile);
    // Without a target, the archive unpacks beside itself into a folder named after it: "/a/b.zip"
    // goes to "/a/b".
    targetText = (z.parent_path() / z.stem()).string();
  }
  targetText = FileHelper::GetCommonPath(targetText);
  if (targetText.back() != '/') targetText += '/';
  fs::path target(targetText);

  int errorCode = 0;
  ZipPtr za(zip_open(zipFile.c_str(), ZIP_RDONLY, &errorCode));
  if (!za) {
    zip_error_t err;
    zip_error_init_with_code(&err, errorCode);
    std::string text = ZipErrorText(&err);
    zip_error_fini(&err);
    throw CompressError("zip: cannot open " + zipFile + ": " + text);
  }

  // Every name is checked before anything is written.
  struct Entry {
    // The position in the archive is kept because the content is opened by index, which still
    // tells entries with the same name apart.
    zip_uint64_t index;
    fs::path rel;
    bool isDir;
  };
  std::vector<Entry> entries;
  zip_int64_t count = zip_get_num_entries(za.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(za.get(), static_cast<zip_uint64_t>(i), 0);
    if (!name) throw CompressError("zip: unreadable entry name: " + ArchiveErrorText(za.get()));
    bool isDir = false;
    fs::path rel = SafeRelative(name, isDir);
    if (rel.empty() && !isDir)
      throw CompressError(std::string("zip: entry leaves the target folder: ") + name);
    entries.push_back({static_cast<zip_uint64_t>(i), rel, isDir});
  }

  // Remembered before the folder is made, so that a failure removes the target only if this call
  // created it.
  bool createdTarget = !fs::exists(target);
  fs::create_directories(target);
  fs::path staging;
  try {
    staging = MakeStagingDir(target);
    // Everything is extracted into staging first, so a wrong password or a damaged entry is
    // noticed before any existing file in the target is replaced.
    for (const auto& e : entries) {
      fs::path out = staging / e.rel;
      if (e.isDir) {
        fs::create_directories(out);
        continue;
      }
      // An archive need not list its folders, so the parents of each file are made here.
      fs::create_directories(out.parent_path());
      std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(out.c_str(), "wb"), &std::fclose);
      if (!f)
        throw fs::filesystem_error("cannot create", out, std::error_code(errno, std::generic_category()));
      ReadEntry(za.get(), e.index, passWord, SIZE_MAX, [&](const uint8_t* p, size_t n) {
        if (std::fwrite(p, 1, n, f.get()) != n) {
          throw fs::filesystem_error("cannot write", out, std::error_code(errno, std::generic_category()));
        }
      });
      // Buffered bytes may reach the disk only at close, so its result is checked here; the
      // deleter would ignore it.
      if (std::fclose(f.release()) != 0) {
        throw fs::filesystem_error("cannot write", out, std::error_code(errno, std::generic_category()));
      }
    }
    // Second pass, once all the entries have been extracted. If a name occurs twice, the later
    // content has overwritten the earlier in staging; the first occurrence moves it and the second
    // finds nothing there.
    for (const auto& e : entries) {
      fs::path final = target / e.rel;
      if (e.isDir) {
        fs::create_directories(final);
        continue;
      }
      fs::create_directories(final.parent_path());
      std::error_code gone;
      if (fs::exists(staging / e.rel, gone))
        fs::rename(staging / e.rel, final);  // a repeated name moved already
    }
    fs::remove_all(staging);
  } catch (...) {
    // Cleanup uses the non-throwing overloads, so the exception that is rethrown is the original
    // one and not a failure to delete.
    std::error_code ignore;
    if (!staging.empty()) fs::remove_all(staging, ignore);
    if (createdTarget) fs::remove_all(target, ignore);
    throw;
  }
}

}  // namespace ClientServerLib
