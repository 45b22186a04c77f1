#pragma once
// The one-line status of the fronts: the last link the game opened (a mail for "mailto:"
// links) or the last message a service posted (a notification), whichever came last. The
// terminal draws it under the screen; a headless script's `show` prints it under the screen.
#include <string>

namespace vantor {

class StatusLine {
 public:
  // Posts a message (a notification's text, a front's own note). Safe from any thread.
  static void Set(const std::string& text);
  // The status now, sanitized for a terminal; links opened since the last call are taken
  // from Application's record first. Empty when nothing happened yet.
  static std::string Current();
  // The same, empty once the message has been up for more than `keepSeconds` of the
  // caller's clock `now` (timed from the first call that saw it).
  static std::string Current(double now, double keepSeconds);
  // How a link reads on the status line: "Mail to a@b.c: Subject" for a mail link,
  // "Opened https://..." for any other.
  static std::string DescribeUrl(const std::string& url);
  // Forgets the status and the links seen (a fresh run).
  static void Reset();
};

}  // namespace vantor
