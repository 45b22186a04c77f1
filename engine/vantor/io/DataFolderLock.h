#pragma once
// One game per data folder: an exclusive lock on "game.lock" in the folder, held for the life
// of the process (or until Release). A second game started on the same folder cannot take it
// and must stop before it reads or writes anything there.
//
//   if (DataFolderLock::Acquire(folder) == DataFolderLock::Result::Busy) { ...say so, exit... }
//
// The lock is flock(2) on an open file: the system drops it when the holder ends, however it
// ends, so a crashed game never leaves the folder locked.
#include <string>

namespace vantor {

class DataFolderLock {
 public:
  enum class Result {
    Taken,   // this process holds the folder now (also when it held it already)
    Busy,    // another game holds it
    Failed,  // the folder or the lock file could not be made or opened
  };
  static constexpr const char* kFileName = "game.lock";

  // Creates the folder when missing; touches nothing else in it.
  static Result Acquire(const std::string& folder);
  // True when this process holds the lock of `folder` (the persistent folder when empty).
  static bool Holds(const std::string& folder = "");
  static void Release();
};

}  // namespace vantor
