#pragma once
// The key-value preference store: typed values kept in memory and written to
// Application::persistentDataPath() + "PlayerPrefs.json" by Save(), and a moment after every
// change: the next frame hands a snapshot to the writer thread (SaveWriter), so the frame never
// waits on the disk.
//
// The file is read on first use. A file that cannot be read or parsed is renamed aside
// ("PlayerPrefs.json.damaged-<n>") and reported through Debug::LogError; the game goes on with
// the entries that could be read (none when the file is unreadable as a whole). A file that
// could not be set aside is never written over: Save() keeps refusing until it can move it.
//
// All calls are safe from any thread; the game calls them from the main thread.
#include <string>

namespace vantor {

class PlayerPrefs {
 public:
  static int GetInt(const std::string& key, int defaultValue = 0);
  static void SetInt(const std::string& key, int value);
  static float GetFloat(const std::string& key, float defaultValue = 0.0f);
  static void SetFloat(const std::string& key, float value);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  // Keys and values must be valid UTF-8 (the file is JSON); others are refused with an error.
  static void SetString(const std::string& key, const std::string& value);

  // A getter of another kind than the stored one answers its default; a setter of another
  // kind replaces the entry's kind.
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();

  // Writes every entry atomically and waits for the disk. On failure logs an error, returns
  // false and keeps the values in memory, so a later Save can still write them.
  static bool Save();

  // Drops the values in memory (unsaved changes are lost) and reads the file again now,
  // as a restart of the game would.
  static void Reload();
  // Drops the values in memory and forgets the file; the next call reads it again, from
  // the persistent folder current at that time.
  static void ResetForTests();

  // The file the store reads and writes.
  static std::string FilePath();
  static constexpr const char* kFileName = "PlayerPrefs.json";
};

}  // namespace vantor
