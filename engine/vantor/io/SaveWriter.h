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
// older one's callback is dropped). A `done` callback runs on the main thread (through the
// main-thread inbox, so in a later frame), or inside WaitIdle when that comes first.
//
// Pacing: each write of a file costs two disk syncs, and the account store changes a few times
// a spin, so a file is written at most once per interval (Interval(), a few seconds). A
// snapshot handed over sooner waits in the queue until its file's interval is up, still
// replaced by newer ones, and then the newest is written; a file not written for an interval
// is written at once. Snapshots are written in the order they were handed over, except that one
// waiting out its interval lets those of other files go first. WriteNow, WaitIdle and Shutdown
// never wait out an interval: what they cover is written at once (quitting, account switches,
// exit saves). A kill that no exit path sees loses at most the interval's changes.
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
  // Writes every snapshot handed over so far at once (also those waiting out an interval) and
  // waits for them, then runs the callbacks of the writes finished meanwhile on the calling
  // thread (the main thread). False when any write finished since the last WaitIdle failed.
  static bool WaitIdle();
  // Waits until every snapshot whose interval is up by the clock is written; those still
  // waiting out theirs stay queued. Wakes the writer to read an injected clock again.
  static void WaitDue();
  // True while a snapshot is queued or being written.
  static bool Busy();

  // The backup generation of `target`: "<name>.bak" beside it.
  static std::filesystem::path BackupPath(const std::filesystem::path& target);

  // Files the writer has written since the start of the process (figures and tests).
  static uint64_t FilesWritten();

  // Seconds between two writes of one file (kDefaultInterval unless set; 0 writes each snapshot
  // as soon as the writer is free).
  static constexpr double kDefaultInterval = 4.0;
  static double Interval();
  static void SetInterval(double seconds);
  // The clock the pacing reads, in seconds; nullptr gives the steady clock back. The writer
  // thread calls it, so it must be safe to call from there. The writer cannot sleep until an
  // injected clock reaches a time, so it looks again at each Submit, WaitDue and WaitIdle:
  // tests and benchmarks move their clock, then call WaitDue.
  using Clock = std::function<double()>;
  static void SetClock(Clock clock);

  // Stops the thread after the queued snapshots are written (at once, paced or not) and joins
  // it. The next Submit starts a new one. Called at the end of the program.
  static void Shutdown();
};

}  // namespace vantor
