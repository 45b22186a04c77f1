#pragma once
// File system helpers: kind of a path, "/" paths, file lists, emptying and copying folders,
// appending bytes, reading a stream to its end. File system failures throw
// std::filesystem::filesystem_error; what was done before the failure stays done.
#include <cstdint>
#include <istream>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace ClientServerLib {

class FileHelper {
 public:
  // 2 for an existing folder, 1 for an existing file, -1 otherwise (the folder test comes first).
  static int GetFileType(const std::string& path);
  // Every backslash replaced by "/".
  static std::string GetCommonPath(const std::string& path);
  // Appends the files of `dir` (in listing order), then those of each subfolder, all levels deep.
  static void GetAllFiles(std::vector<std::string>& files, const std::string& dir);
  // Deletes every subfolder of `dir` with its contents, then every file; `dir` stays.
  static void CleanDirectory(const std::string& dir);
  // Copies the tree of `srcDir` into `tgtDir`, replacing existing files. A target that is the
  // source or lies below it (compared by whole path components) throws std::invalid_argument
  // with the message kCopyIntoItself. A missing source does nothing.
  static void CopyDirectory(const std::string& srcDir, const std::string& tgtDir);
  // Appends to the file, creating it when missing.
  static void AppendBytes(const std::string& path, std::span<const uint8_t> datas);
  // All remaining bytes of the stream, read in blocks of 1024; a null stream gives none.
  static std::vector<uint8_t> ReadToEnd(std::istream* stream);

  static constexpr const char* kCopyIntoItself = "父目录不能拷贝到子目录";
};

}  // namespace ClientServerLib
