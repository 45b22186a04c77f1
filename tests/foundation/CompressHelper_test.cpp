/*
 * Checks gzip and zip compression of byte blocks, strings, files and folders. Data goes through a
 * round trip first, then damaged input, wrong passwords and size limits must end in an exception
 * instead of partial or wrong output. Archive contents are also inspected or written through
 * libzip directly, and exchanged with Python, so a mistake made alike in packing and unpacking
 * would still show. File tests work in temporary folders and check what is left on disk after a
 * failure.
 */
#include "foundation/CompressHelper.h"

#include <gtest/gtest.h>
#include <zip.h>

#include "foundation/TestFiles.h"

using namespace ClientServerLib;
using testfiles::Bytes;
using testfiles::ReadFile;
using testfiles::TempDir;
using testfiles::WriteFile;
namespace fs = std::filesystem;

namespace {

// A fixed seed and wrapping 32-bit arithmetic give the same bytes on every run. The shift picks
// higher bits, because the low bits of such a generator repeat quickly; the remainder limits the
// output to the letters 'a' to 'g'.
std::vector<uint8_t> Sample(size_t n) {
  std::vector<uint8_t> v(n);
  uint32_t x = 12345;
  for (auto& b : v) {
    x = x * 1103515245u + 12345u;
    b = static_cast<uint8_t>((x >> 16) % 7 + 'a');  // compressible but not trivial
  }
  return v;
}

// The string is built from a range and not from a C string, so zero bytes are kept.
void WriteBytes(const fs::path& p, const std::vector<uint8_t>& b) {
  WriteFile(p, std::string(b.begin(), b.end()));
}

// Lists names in archive order. An archive that does not open gives an empty list, so the caller's
// comparison fails instead of the helper crashing.
std::vector<std::string> EntryNames(const std::string& zipPath) {
  int err = 0;
  zip_t* za = zip_open(zipPath.c_str(), ZIP_RDONLY, &err);
  std::vector<std::string> names;
  if (!za) return names;
  for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i)
    names.push_back(zip_get_name(za, static_cast<zip_uint64_t>(i), 0));
  // Closes without writing anything back. The names were copied into strings before this, since
  // libzip's pointers die with the archive.
  zip_discard(za);
  return names;
}

std::vector<std::string> EntryNames(const std::vector<uint8_t>& archive) {
  TempDir tmp;
  WriteBytes(tmp.path() / "a.zip", archive);
  return EntryNames(tmp / "a.zip");
}

// ---- gzip -----------------------------------------------------------------------------------

TEST(CompressHelper, NeedCompressThreshold) {
  // The limit itself is not enough: 1024 stays uncompressed and 1025 is the first size that
  // qualifies.
  EXPECT_FALSE(CompressHelper::NeedCompress(1024));
  EXPECT_TRUE(CompressHelper::NeedCompress(1025));
}

TEST(CompressHelper, GzipRoundTrip) {
  for (size_t n : {size_t{1}, size_t{1024}, size_t{200000}}) {
    SCOPED_TRACE(n);
    auto data = Sample(n);
    auto gz = CompressHelper::CompressBytes(data);
    // A gzip member has at least a 10-byte header and an 8-byte trailer. The assertion also guards
    // the two index reads that follow.
    ASSERT_GE(gz.size(), 18u);
    EXPECT_EQ(gz[0], 0x1F);  // gzip magic
    EXPECT_EQ(gz[1], 0x8B);
    EXPECT_EQ(CompressHelper::DeCompressBytes(gz), data);
  }
  // Empty input gives empty output rather than a gzip of nothing, and the reverse call accepts
  // that.
  EXPECT_TRUE(CompressHelper::CompressBytes({}).empty());
  EXPECT_TRUE(CompressHelper::DeCompressBytes({}).empty());
  EXPECT_EQ(CompressHelper::DeCompressString(CompressHelper::CompressString("h\xC3\xA9llo")), "h\xC3\xA9llo");
  EXPECT_EQ(CompressHelper::DeCompressString({}), "");
}

TEST(CompressHelper, GunzipReadsConcatenatedMembers) {
  auto a = CompressHelper::CompressString("first ");
  auto b = CompressHelper::CompressString("second");
  // The gzip format allows members back to back; reading has to go on after the first trailer and
  // join the texts.
  a.insert(a.end(), b.begin(), b.end());
  EXPECT_EQ(CompressHelper::DeCompressString(a), "first second");
}

TEST(CompressHelper, GunzipRefusesBadData) {
  auto gz = CompressHelper::CompressBytes(Sample(5000));
  struct Case {
    const char* name;
    std::vector<uint8_t> data;
  };
  auto truncated = gz;
  truncated.resize(gz.size() / 2);
  auto noTrailer = gz;
  // The trailer is a 4-byte checksum followed by a 4-byte length, so this cuts off just the
  // length.
  noTrailer.resize(gz.size() - 4);
  auto badCrc = gz;
  // Six bytes from the end lies within the checksum, which takes up the 8th to the 5th byte from
  // the end.
  badCrc[gz.size() - 6] ^= 0x55;
  auto trailingJunk = gz;
  // A further member would be accepted here, but 'x' does not begin one.
  trailingJunk.push_back('x');
  const Case cases[] = {
      {"not gzip", Bytes("plain text, no gzip header")},
      {"truncated", truncated},
      {"missing trailer", noTrailer},
      {"crc mismatch", badCrc},
      {"trailing junk", trailingJunk},
      {"magic only", {0x1F, 0x8B}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(CompressHelper::DeCompressBytes(c.data), CompressError);
  }
}

TEST(CompressHelper, GunzipOutputCap) {
  // Zeros shrink to very little, so the limit has to apply to the output and not to the input
  // size.
  auto gz = CompressHelper::CompressBytes(std::vector<uint8_t>(100000, 0));
  // The cap is inclusive: exactly 100000 bytes pass and 99999 fail. A cap of 0 is a real limit,
  // not a sign for unlimited.
  EXPECT_EQ(CompressHelper::DeCompressBytes(gz, 100000).size(), 100000u);
  EXPECT_THROW(CompressHelper::DeCompressBytes(gz, 99999), CompressError);
  EXPECT_THROW(CompressHelper::DeCompressBytes(gz, 0), CompressError);
}

// ---- zip of bytes ---------------------------------------------------------------------------

TEST(CompressHelper, ZipBytesRoundTripWithAndWithoutPassword) {
  auto data = Sample(30000);
  for (const std::string pw : {"", "s3cret"}) {
    SCOPED_TRACE(pw);
    auto archive = CompressHelper::ZipCompressBytes(data, pw);
    // Bytes have no file name of their own, so the single entry gets a fixed one.
    EXPECT_EQ(EntryNames(archive), std::vector<std::string>{"zipfile"});
    EXPECT_EQ(CompressHelper::ZipDeCompressBytes(archive, pw), data);
  }
  EXPECT_EQ(CompressHelper::ZipDeCompressString(CompressHelper::ZipCompressString("hi", "pw"), "pw"), "hi");
  // Empty data gives no archive at all, even with a password, and unpacking nothing gives nothing.
  EXPECT_TRUE(CompressHelper::ZipCompressBytes({}, "pw").empty());
  EXPECT_TRUE(CompressHelper::ZipDeCompressBytes({}, "pw").empty());
}

TEST(CompressHelper, ZipBytesRefusesWrongOrMissingPasswordAndBadData) {
  auto archive = CompressHelper::ZipCompressBytes(Sample(5000), "right");
  EXPECT_THROW(CompressHelper::ZipDeCompressBytes(archive, ""), CompressError);
  // These include near misses, one with different case and one with an extra character; each has
  // to raise an error and not return wrongly decrypted bytes.
  for (const char* wrong : {"wrong", "Right", "right1", "x"}) {
    SCOPED_TRACE(wrong);
    EXPECT_THROW(CompressHelper::ZipDeCompressBytes(archive, wrong), CompressError);
  }
  auto cut = archive;
  // Zip keeps its directory at the end, so half an archive has lost the list of its entries.
  cut.resize(archive.size() / 2);
  EXPECT_THROW(CompressHelper::ZipDeCompressBytes(cut, "right"), CompressError);
  // Starts with the signature of a zip entry, but no directory follows.
  EXPECT_THROW(CompressHelper::ZipDeCompressBytes(Bytes("PK\x03\x04 not really"), ""), CompressError);
  auto plain = CompressHelper::ZipCompressBytes(Sample(5000), "");
  // A third of the way in is well past the short entry header and well before the directory, so
  // the structure stays readable and only the content is wrong.
  plain[plain.size() / 3] ^= 0xFF;  // damage inside the deflated data
  EXPECT_THROW(CompressHelper::ZipDeCompressBytes(plain, ""), CompressError);
  // The entry unpacks to 5000 bytes, one more than the cap allows.
  EXPECT_THROW(
      CompressHelper::ZipDeCompressBytes(CompressHelper::ZipCompressBytes(Sample(5000), ""), "", 4999),
      CompressError);
}

// ---- zip of files and folders ---------------------------------------------------------------

TEST(CompressHelper, FolderZipAndUnzipKeepRelativePlaces) {
  TempDir tmp;
  WriteFile(tmp.path() / "data/top.txt", "top");
  WriteFile(tmp.path() / "data/sub/inner.txt", "inner");
  std::string zipPath = tmp / "data.zip";
  CompressHelper::ZipCommpressFile(tmp / "data", zipPath, "", -1);
  // Names are relative to the zipped folder, without a leading data/, and use forward slashes. The
  // file directly in the folder comes before the one in the subfolder.
  EXPECT_EQ(EntryNames(zipPath), (std::vector<std::string>{"top.txt", "sub/inner.txt"}));

  CompressHelper::ZipDeCommpressFile(zipPath, tmp / "out", "");
  EXPECT_EQ(ReadFile(tmp.path() / "out/top.txt"), "top");
  EXPECT_EQ(ReadFile(tmp.path() / "out/sub/inner.txt"), "inner");
  // Counts direct children only: top.txt and sub, with nothing extra left beside them.
  EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path() / "out"), fs::directory_iterator()), 2);

  // An empty target means the archive's name without its extension, beside it.
  fs::remove_all(tmp.path() / "data");
  // The source folder was deleted just before, so inner.txt can only come from this call; data.zip
  // unpacks into data.
  CompressHelper::ZipDeCommpressFile(zipPath, "", "");
  EXPECT_EQ(ReadFile(tmp.path() / "data/sub/inner.txt"), "inner");
}

TEST(CompressHelper, FileZipWithPasswordAndLevels) {
  TempDir tmp;
  WriteFile(tmp.path() / "dir/one.txt", std::string(5000, 'z'));
  // Covers the default (-1), no compression (0) and both ends of the scale; 10 is refused further
  // down.
  for (int level : {-1, 0, 1, 9}) {
    SCOPED_TRACE(level);
    std::string zipPath = tmp / ("one" + std::to_string(level) + ".zip");
    CompressHelper::ZipCommpressFile(tmp / "dir/one.txt", zipPath, "pw", level);
    // A single file is stored under its bare name, without the folder dir.
    EXPECT_EQ(EntryNames(zipPath), std::vector<std::string>{"one.txt"});
    fs::path out = tmp.path() / ("out" + std::to_string(level));
    CompressHelper::ZipDeCommpressFile(zipPath, out.string(), "pw");
    EXPECT_EQ(ReadFile(out / "one.txt"), std::string(5000, 'z'));
  }
  EXPECT_THROW(CompressHelper::ZipCommpressFile(tmp / "dir/one.txt", tmp / "x.zip", "", 10),
               std::invalid_argument);
  // A missing path is reported as a filesystem error, apart from the CompressError used for bad
  // archive content.
  EXPECT_THROW(CompressHelper::ZipCommpressFile(tmp / "missing", tmp / "x.zip", "", -1),
               fs::filesystem_error);
  EXPECT_THROW(CompressHelper::ZipDeCommpressFile(tmp / "missing.zip", tmp / "o", ""), fs::filesystem_error);
}

// Writes an archive with the given entry names straight through libzip.
void MakeRawZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries) {
  int err = 0;
  zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  ASSERT_NE(za, nullptr);
  for (const auto& [name, text] : entries) {
    // libzip does not copy the buffer and reads it only when the archive is closed, so it must
    // live until then. The last argument of zip_source_buffer hands it over to be freed. The extra
    // byte keeps the allocation from being zero-sized for empty text.
    char* copy = static_cast<char*>(malloc(text.size() + 1));
    memcpy(copy, text.data(), text.size());
    zip_source_t* s = zip_source_buffer(za, copy, text.size(), 1);
    ASSERT_GE(zip_file_add(za, name.c_str(), s, ZIP_FL_ENC_UTF_8), 0) << name;
  }
  // The archive is written only here, so errors in the content can surface at this point too.
  ASSERT_EQ(zip_close(za), 0);
}

TEST(CompressHelper, UnzipRefusesEntriesThatLeaveTheTargetAndWritesNothing) {
  // The names climb directly, climb after a detour (a/../../ goes one level above the target),
  // start at the root, use backslashes, or name a drive.
  const char* escapes[] = {"../evil.txt", "a/../../evil.txt", "/tmp/evil.txt", "..\\evil.txt", "C:/evil.txt"};
  for (const char* name : escapes) {
    SCOPED_TRACE(name);
    TempDir tmp;
    std::string zipPath = tmp / "bad.zip";
    // The harmless entry comes first: if names were checked one by one while writing, good.txt
    // would already be on disk when the second one is refused.
    MakeRawZip(zipPath, {{"good.txt", "good"}, {name, "evil"}});
    EXPECT_THROW(CompressHelper::ZipDeCommpressFile(zipPath, tmp / "out", ""), CompressError);
    EXPECT_FALSE(fs::exists(tmp.path() / "out"));
    EXPECT_FALSE(fs::exists(tmp.path() / "evil.txt"));
  }
  // Steps that stay inside are fine.
  TempDir tmp;
  // a/../b.txt steps into a and back out, so it resolves to b.txt inside the target.
  MakeRawZip(tmp / "ok.zip", {{"a/../b.txt", "b"}, {"./c/d.txt", "d"}});
  CompressHelper::ZipDeCommpressFile(tmp / "ok.zip", tmp / "out", "");
  EXPECT_EQ(ReadFile(tmp.path() / "out/b.txt"), "b");
  EXPECT_EQ(ReadFile(tmp.path() / "out/c/d.txt"), "d");
}

TEST(CompressHelper, FailedUnzipLeavesExistingFilesAlone) {
  TempDir tmp;
  WriteFile(tmp.path() / "out/keep.txt", "old");
  WriteFile(tmp.path() / "src/keep.txt", "new");
  WriteFile(tmp.path() / "src/more.txt", "more");
  // keep.txt exists in both places with different text, so even a partial overwrite would show.
  CompressHelper::ZipCommpressFile(tmp / "src", tmp / "p.zip", "right", -1);
  EXPECT_THROW(CompressHelper::ZipDeCommpressFile(tmp / "p.zip", tmp / "out", "wrong"), CompressError);
  EXPECT_THROW(CompressHelper::ZipDeCommpressFile(tmp / "p.zip", tmp / "out", ""), CompressError);
  EXPECT_EQ(ReadFile(tmp.path() / "out/keep.txt"), "old");
  // A count of 1 proves that more.txt was not written either, nor any temporary file left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path() / "out"), fs::directory_iterator()), 1);

  WriteFile(tmp.path() / "junk.zip", "not a zip");
  EXPECT_THROW(CompressHelper::ZipDeCommpressFile(tmp / "junk.zip", tmp / "out2", ""), CompressError);
  // An unreadable archive must not even create the target folder.
  EXPECT_FALSE(fs::exists(tmp.path() / "out2"));
}

// ---- interoperability with Python's gzip and zipfile ----------------------------------------

bool HavePython() {
  return !testfiles::FindPython().empty();
}

TEST(CompressHelper, PythonReadsOurGzipAndWeReadItsGzip) {
  if (!HavePython()) GTEST_SKIP() << "python3 not found";
  TempDir tmp;
  auto data = Sample(65536);
  WriteBytes(tmp.path() / "plain.bin", data);
  WriteBytes(tmp.path() / "ours.gz", CompressHelper::CompressBytes(data));
  // Exit code 3 marks a mismatch in our gzip. Otherwise Python compresses the reversed data, so
  // the file coming back cannot be mistaken for the one sent.
  const char* script =
      "import gzip, sys\n"
      "plain = open(sys.argv[1], 'rb').read()\n"
      "if gzip.decompress(open(sys.argv[2], 'rb').read()) != plain: sys.exit(3)\n"
      "open(sys.argv[3], 'wb').write(gzip.compress(plain[::-1], compresslevel=9))\n";
  ASSERT_EQ(testfiles::RunPython(script, {tmp / "plain.bin", tmp / "ours.gz", tmp / "theirs.gz"}), 0);
  auto theirs = Bytes(ReadFile(tmp.path() / "theirs.gz"));
  // The reverse iterators rebuild the order in which Python wrote the bytes.
  EXPECT_EQ(CompressHelper::DeCompressBytes(theirs), std::vector<uint8_t>(data.rbegin(), data.rend()));
}

TEST(CompressHelper, PythonReadsOurZipsWithPassword) {
  if (!HavePython()) GTEST_SKIP() << "python3 not found";
  TempDir tmp;
  auto data = Sample(20000);
  WriteBytes(tmp.path() / "plain.bin", data);
  WriteBytes(tmp.path() / "bytes.zip", CompressHelper::ZipCompressBytes(data, "pa55"));
  WriteFile(tmp.path() / "tree/a.txt", "alpha");
  WriteFile(tmp.path() / "tree/sub/b.txt", "beta");
  CompressHelper::ZipCommpressFile(tmp / "tree", tmp / "tree.zip", "pa55", 6);
  // Each check has its own exit code, so a failed run tells which one broke. Bit 0 of the flags
  // marks an encrypted entry. Reading without a password must raise RuntimeError; if it does not,
  // sys.exit(5) gets through, because SystemExit is not caught by that handler. Names are sorted
  // first, so this test does not depend on entry order.
  const char* script =
      "import zipfile, sys\n"
      "plain = open(sys.argv[1], 'rb').read()\n"
      "z = zipfile.ZipFile(sys.argv[2])\n"
      "if z.namelist() != ['zipfile']: sys.exit(3)\n"
      "if z.infolist()[0].flag_bits & 1 != 1: sys.exit(4)\n"
      "try:\n"
      "    z.read('zipfile')\n"
      "    sys.exit(5)\n"
      "except RuntimeError:\n"
      "    pass\n"
      "if z.read('zipfile', pwd=b'pa55') != plain: sys.exit(6)\n"
      "t = zipfile.ZipFile(sys.argv[3])\n"
      "if sorted(t.namelist()) != ['a.txt', 'sub/b.txt']: sys.exit(7)\n"
      "if t.read('sub/b.txt', pwd=b'pa55') != b'beta': sys.exit(8)\n"
      "with zipfile.ZipFile(sys.argv[4], 'w', zipfile.ZIP_DEFLATED) as o:\n"
      "    o.writestr('x/y.txt', b'from python')\n"
      "    o.writestr('top.txt', plain)\n";
  ASSERT_EQ(
      testfiles::RunPython(script, {tmp / "plain.bin", tmp / "bytes.zip", tmp / "tree.zip", tmp / "py.zip"}),
      0);
  // Python stored x/y.txt first and top.txt second; the last check relies on that order, as it
  // reads just the first entry.
  CompressHelper::ZipDeCommpressFile(tmp / "py.zip", tmp / "pyout", "");
  EXPECT_EQ(ReadFile(tmp.path() / "pyout/x/y.txt"), "from python");
  EXPECT_EQ(Bytes(ReadFile(tmp.path() / "pyout/top.txt")), data);
  // The first entry of their archive, read as bytes.
  EXPECT_EQ(CompressHelper::ZipDeCompressString(Bytes(ReadFile(tmp.path() / "py.zip")), ""), "from python");
}

}  // namespace
