#include "vantor/io/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <string>
#include <system_error>

namespace vantor {
namespace fs = std::filesystem;

namespace {

struct ArmedFault {
  FileFaults::Stage stage;
  int remaining;
};

struct FaultTable {
  std::mutex mutex;
  std::vector<ArmedFault> armed;
  std::atomic<int> count{0};  // lets the writer skip the lock when nothing is armed
};

FaultTable& Faults() {
  static FaultTable table;
  return table;
}

std::atomic<uint64_t> g_syncs{0};

int SyncFd(int fd) {
  g_syncs.fetch_add(1, std::memory_order_relaxed);
  int rc;
  do {
    rc = ::fsync(fd);
  } while (rc != 0 && errno == EINTR);
  return rc;
}

// Retries on EINTR and short writes.
bool WriteAll(int fd, const uint8_t* data, size_t size) {
  // One fault check per file, not per system call, so "the n-th write" means the n-th file.
  if (FileFaults::ShouldFail(FileFaults::Stage::Write)) return false;
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool SyncFolder(const fs::path& folder) {
  if (FileFaults::ShouldFail(FileFaults::Stage::DirSync)) return false;
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  int rc = SyncFd(fd);
  ::close(fd);
  return rc == 0;
}

std::string TemporaryName(const fs::path& target) {
  static std::atomic<unsigned> serial{0};
  return "." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
         std::to_string(serial.fetch_add(1));
}

// The file about to be replaced becomes the backup generation: a second name for it made
// beside the backup and renamed over it, so an earlier backup is replaced in one step. No
// file there yet (a first write) leaves the backup as it is.
void KeepBackup(const fs::path& target, const fs::path& backup) {
  const fs::path link = backup.parent_path() / TemporaryName(backup);
  if (::link(target.c_str(), link.c_str()) != 0) return;
  ::rename(link.c_str(), backup.c_str());
  // When the backup already is this very file (an earlier write failed after this step),
  // rename leaves both names in place; the second name must not stay behind.
  ::unlink(link.c_str());
}

// A fresh temporary file beside the target; O_EXCL so two writers never share one.
int CreateTemporary(const fs::path& target, fs::path& tempPath) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = TemporaryName(target);
    tempPath = target.parent_path() / name;
    int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    if (errno != EEXIST) return -1;
  }
  return -1;
}

}  // namespace

const char* WriteResultName(WriteResult result) {
  switch (result) {
    case WriteResult::Ok:
      return "Ok";
    case WriteResult::OpenFailed:
      return "OpenFailed";
    case WriteResult::WriteFailed:
      return "WriteFailed";
    case WriteResult::SyncFailed:
      return "SyncFailed";
    case WriteResult::RenameFailed:
      return "RenameFailed";
    case WriteResult::DirSyncFailed:
      return "DirSyncFailed";
  }
  return "Unknown";
}

uint64_t FileSyncCount() {
  return g_syncs.load(std::memory_order_relaxed);
}

WriteResult WriteFileAtomic(const fs::path& target, std::span<const uint8_t> data) {
  return WriteFileAtomic(target, data, fs::path());
}

WriteResult WriteFileAtomic(const fs::path& target, std::span<const uint8_t> data, const fs::path& backup) {
  const fs::path folder = target.parent_path();
  if (FileFaults::ShouldFail(FileFaults::Stage::Open)) return WriteResult::OpenFailed;
  if (!folder.empty()) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return WriteResult::OpenFailed;
  }
  fs::path tempPath;
  int fd = CreateTemporary(target, tempPath);
  if (fd < 0) return WriteResult::OpenFailed;

  auto abandon = [&](WriteResult result, bool closeFd) {
    if (closeFd) ::close(fd);
    ::unlink(tempPath.c_str());
    return result;
  };

  if (!WriteAll(fd, data.data(), data.size())) return abandon(WriteResult::WriteFailed, true);
  if (FileFaults::ShouldFail(FileFaults::Stage::Sync)) return abandon(WriteResult::SyncFailed, true);
  if (SyncFd(fd) != 0) return abandon(WriteResult::SyncFailed, true);
  // Some file systems report deferred write errors only at close.
  if (::close(fd) != 0) return abandon(WriteResult::SyncFailed, false);

  if (!backup.empty()) KeepBackup(target, backup);
  if (FileFaults::ShouldFail(FileFaults::Stage::Rename) || ::rename(tempPath.c_str(), target.c_str()) != 0) {
    return abandon(WriteResult::RenameFailed, false);
  }
  if (!SyncFolder(folder)) return WriteResult::DirSyncFailed;
  return WriteResult::Ok;
}

WriteResult WriteFileAtomic(const fs::path& target, std::string_view text) {
  return WriteFileAtomic(
      target, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

std::optional<std::vector<uint8_t>> ReadFile(const fs::path& path, ReadError* error) {
  auto fail = [&](ReadError why) -> std::optional<std::vector<uint8_t>> {
    if (error) *error = why;
    return std::nullopt;
  };
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(errno == ENOENT || errno == ENOTDIR ? ReadError::Missing : ReadError::Unreadable);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail(ReadError::Unreadable);
  }
  std::vector<uint8_t> bytes;
  bytes.reserve(static_cast<size_t>(st.st_size));
  uint8_t buffer[64 * 1024];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return fail(ReadError::Unreadable);
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  ::close(fd);
  if (error) *error = ReadError::None;
  return bytes;
}

fs::path SetAsideDamaged(const fs::path& path) {
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(path, ec))) return {};
  if (FileFaults::ShouldFail(FileFaults::Stage::SetAside)) return {};
  const std::string base = path.filename().string() + ".damaged-";
  for (int n = 1; n < 100000; ++n) {
    fs::path candidate = path.parent_path() / (base + std::to_string(n));
    // RENAME_NOREPLACE makes "is the name free" and "take it" one step, so an earlier
    // set-aside file is never replaced even by a concurrent writer.
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, candidate.c_str(), RENAME_NOREPLACE) == 0) {
      SyncFolder(path.parent_path());
      return candidate;
    }
    if (errno == EEXIST) continue;
    if (errno != EINVAL && errno != ENOSYS) return {};
    // The file system cannot rename without replacing: a hard link refuses an existing name too.
    if (::link(path.c_str(), candidate.c_str()) == 0) {
      ::unlink(path.c_str());
      SyncFolder(path.parent_path());
      return candidate;
    }
    if (errno == EEXIST) continue;
    return {};
  }
  return {};
}

void FileFaults::FailAt(Stage stage, int nth) {
  if (nth < 1) nth = 1;
  FaultTable& table = Faults();
  std::lock_guard<std::mutex> lock(table.mutex);
  table.armed.push_back({stage, nth});
  table.count.store(static_cast<int>(table.armed.size()));
}

void FileFaults::Clear() {
  FaultTable& table = Faults();
  std::lock_guard<std::mutex> lock(table.mutex);
  table.armed.clear();
  table.count.store(0);
}

bool FileFaults::ShouldFail(Stage stage) {
  FaultTable& table = Faults();
  if (table.count.load() == 0) return false;
  std::lock_guard<std::mutex> lock(table.mutex);
  bool fail = false;
  for (auto it = table.armed.begin(); it != table.armed.end();) {
    if (it->stage == stage && --it->remaining == 0) {
      fail = true;
      it = table.armed.erase(it);
    } else {
      ++it;
    }
  }
  table.count.store(static_cast<int>(table.armed.size()));
  return fail;
}

}  // namespace vantor
