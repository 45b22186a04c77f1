#pragma once
// The one writer thread behind every data file the game keeps while it runs. The frame takes a
// snapshot of what must be written and hands it over; the writer replaces the file with
// WriteFileAtomic (temporary file, fsync, rename, folder fsync), so a frame never waits on a
// disk sync.
//
//   SaveWriter::Submit(path, bytes, {.keepBackup = true}, [](WriteResult r) { ... });
//   SaveWriter::WriteNow(path, bytes, {});   // quitting, account switches: waits for the write
//   SaveWriter::WaitIdle();                  // everything handed over is on disk (or failed)
//
// A snapshot not yet started is replaced by a newer one of the same file (the newest wins; the
// older one's callback is dropped). Writes of different files keep the order they were handed
// over in. A `done` callback runs on the main thread (through the main-thread inbox, so in the
// next frame), or inside WaitIdle when that comes first.
//
// With keepBackup the file being replaced stays as "<name>.bak" (its backup generation), so a
// file damaged later can still be opened from the one before.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "vantor/io/AtomicFile.h"

namespace vantor {

class SaveWriter {
 public:
  struct Options {
    bool keepBackup = false;
  };
  using Done = std::function<void(WriteResult)>;

  static void Submit(const std::filesystem::path& target, std::vector<uint8_t> bytes, Options options,
                     Done done = nullptr);
  // Hands the snapshot over like Submit and waits until it is written; the result of that write.
  static WriteResult WriteNow(const std::filesystem::path& target, std::vector<uint8_t> bytes, Options options);
  // Waits until every snapshot handed over so far is written, then runs the callbacks of the
  // writes finished meanwhile on the calling thread (the main thread). False when any write
  // finished since the last WaitIdle failed.
  static bool WaitIdle();
  // True while a snapshot is queued or being written.
  static bool Busy();

  // The backup generation of `target`: "<name>.bak" beside it.
  static std::filesystem::path BackupPath(const std::filesystem::path& target);

  // Files the writer has written since the start of the process (figures and tests).
  static uint64_t FilesWritten();

  // Stops the thread after the queued snapshots are written and joins it. The next Submit
  // starts a new one. Called at the end of the program.
  static void Shutdown();
};

}  // namespace vantor
