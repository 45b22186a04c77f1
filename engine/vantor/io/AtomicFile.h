#pragma once
// Whole-file reads and crash-safe rewrites for every data file the game keeps (preferences,
// account stores, record files, JSON stores). A rewrite either leaves the old contents or puts
// the new ones in place; a reader never sees half a file.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace vantor {

// One value per stage of WriteFileAtomic, so a caller (and a test) knows exactly how far it got.
enum class WriteResult {
  Ok,
  OpenFailed,     // the folder could not be made or the temporary file not created
  WriteFailed,    // writing the bytes to the temporary file failed (disk full, ...)
  SyncFailed,     // fsync or close of the temporary file failed
  RenameFailed,   // the temporary file could not replace the target
  DirSyncFailed,  // the new contents are in place, but the folder entry may not survive a power cut
};

const char* WriteResultName(WriteResult result);

// Writes `data` to a temporary file next to `target`, fsyncs it, renames it over `target` and
// fsyncs the folder. Missing parent folders are created. On every failure before the rename the
// old file is left untouched and the temporary file is removed; DirSyncFailed is the one stage
// that fails after the new contents are already in place.
WriteResult WriteFileAtomic(const std::filesystem::path& target, std::span<const uint8_t> data);
WriteResult WriteFileAtomic(const std::filesystem::path& target, std::string_view text);
// The same; just before the rename, the file being replaced (when there is one) also gets the
// name `backup` (an earlier file there is replaced), so the previous contents stay readable.
WriteResult WriteFileAtomic(const std::filesystem::path& target, std::span<const uint8_t> data,
                            const std::filesystem::path& backup);

// fsync calls made by this module (file and folder syncs) since the start of the process.
uint64_t FileSyncCount();

enum class ReadError {
  None,
  Missing,     // nothing at that path
  Unreadable,  // present, but not a regular file or reading failed
};

// The whole file, or nullopt; `error` (when given) says why.
std::optional<std::vector<uint8_t>> ReadFile(const std::filesystem::path& path, ReadError* error = nullptr);

// Renames a damaged file out of the way to the first unused name of the form
// "<name>.damaged-<n>" (n = 1, 2, ...), never replacing an earlier set-aside file. Returns the
// new path, or an empty path when the file could not be moved (it is then still where it was).
std::filesystem::path SetAsideDamaged(const std::filesystem::path& path);

// Process-wide fault injection for tests: makes the n-th future attempt of one stage fail as if
// the system call had failed. Attempts are counted per stage across all writes in the process.
class FileFaults {
 public:
  enum class Stage { Open, Write, Sync, Rename, DirSync, SetAside };

  // The `nth` attempt of `stage` from now (1 = the very next one) fails. Several may be armed.
  static void FailAt(Stage stage, int nth = 1);
  // Disarms everything.
  static void Clear();
  // Called by the writer at each stage; true when this attempt must fail.
  static bool ShouldFail(Stage stage);
};

}  // namespace vantor
