#pragma once
// One line of what the device would have shown the player outside the game: a notification in
// the tray, a mail handed to the mail app, a sandbox purchase, a shared text. The platform
// stand-ins post here; a front shows the last line as a status bar. Safe from any thread.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vantor {

class PlatformStatus {
 public:
  static constexpr size_t kKeptLines = 20;

  static void Post(const std::string& text);
  // The latest line; "" before the first post.
  static std::string Last();
  // Counts the posts, so a front can tell a new line from a repeated one.
  static uint64_t Serial();
  // Up to kKeptLines latest lines, oldest first.
  static std::vector<std::string> Recent();
  static void Clear();
};

}  // namespace vantor
