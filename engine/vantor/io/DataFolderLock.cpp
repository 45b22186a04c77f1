/*
 * Keeps one process-wide record, under a mutex, of the open lock file and its folder. Acquire
 * fills it, Holds compares against it and Release empties it; paths are normalized first, so two
 * spellings of one folder match.
 */
#include "vantor/io/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "vantor/platform/Application.h"

namespace vantor {
namespace fs = std::filesystem;

namespace {

struct Held {
  std::mutex mutex;
  int fd = -1;
  fs::path folder;
};

Held& TheLock() {
  static Held held;
  return held;
}

fs::path Normal(const std::string& folder) {
  std::error_code ec;
  fs::path p = fs::weakly_canonical(fs::path(folder), ec);
  if (ec) p = fs::path(folder).lexically_normal();
  // A trailing slash leaves an empty last part: "/data/save/" becomes "/data/save".
  if (!p.has_filename()) p = p.parent_path();
  return p;
}

}  // namespace

DataFolderLock::Result DataFolderLock::Acquire(const std::string& folder) {
  Held& held = TheLock();
  std::lock_guard<std::mutex> guard(held.mutex);
  std::error_code ec;
  fs::create_directories(folder, ec);
  const fs::path where = Normal(folder);
  // Needed because flock treats a second open of the file as a rival, even within one process, and
  // would answer Busy.
  if (held.fd >= 0 && held.folder == where) return Result::Taken;
  const fs::path file = where / kFileName;
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return Result::Failed;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first, since close may overwrite errno.
    const int why = errno;
    ::close(fd);
    return why == EWOULDBLOCK ? Result::Busy : Result::Failed;
  }
  // The old folder is let go only once the new one is locked, so a Busy or Failed result keeps the
  // earlier lock.
  if (held.fd >= 0) ::close(held.fd);
  held.fd = fd;
  held.folder = where;
  return Result::Taken;
}

bool DataFolderLock::Holds(const std::string& folder) {
  Held& held = TheLock();
  const fs::path where = Normal(folder.empty() ? Application::persistentDataPath() : folder);
  std::lock_guard<std::mutex> guard(held.mutex);
  return held.fd >= 0 && held.folder == where;
}

void DataFolderLock::Release() {
  Held& held = TheLock();
  std::lock_guard<std::mutex> guard(held.mutex);
  // Closing the descriptor drops the lock; the file itself stays in the folder.
  if (held.fd >= 0) ::close(held.fd);
  held.fd = -1;
  held.folder.clear();
}

}  // namespace vantor
