/*
 * Keeps one process-wide status message and decides which source last replaced it. Set writes the
 * text directly, while links and platform messages are pulled in when Current is called, by
 * comparing their count or serial with what was seen before. A change counter ties the two halves
 * together: whatever replaces the text raises it, and the timed Current restarts its clock when
 * the counter has moved. A mutex guards the shared state.
 */
#include "vantor/front/StatusLine.h"

#include "vantor/platform/PlatformStatus.h"

#include <cstdint>

#include <mutex>
#include <vector>

#include "vantor/front/ScreenText.h"
#include "vantor/platform/Application.h"

namespace vantor {

namespace {

struct State {
  std::mutex mutex;
  std::string text;
  size_t urlsSeen = 0;
  uint64_t platformSeen = 0;
  // Every new message counts one; the front times a message from when it first showed it.
  uint64_t changes = 0;
  // The value of `changes` that `shownSince` belongs to; a difference means the message has not
  // been timed yet.
  uint64_t timedChange = 0;
  double shownSince = 0;
};

State& Shared() {
  static State state;
  return state;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Percent-decoding for display only; the result is sanitized before it is shown.
std::string PercentDecode(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // A '%' without two hex digits after it is kept as it stands: "%41" gives "A", "%4" stays
    // "%4".
    if (s[i] == '%' && i + 2 < s.size() && HexValue(s[i + 1]) >= 0 && HexValue(s[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2]));
      i += 2;
    } else if (s[i] == '+') {
      out += ' ';
    } else {
      out += s[i];
    }
  }
  return out;
}

std::string QueryValue(const std::string& query, const std::string& name) {
  size_t pos = 0;
  // `pos` may equal the size after a trailing '&'; substr then yields an empty pair and the loop
  // ends.
  while (pos <= query.size()) {
    size_t amp = query.find('&', pos);
    std::string pair = query.substr(pos, amp == std::string::npos ? std::string::npos : amp - pos);
    size_t eq = pair.find('=');
    if (eq != std::string::npos && pair.substr(0, eq) == name) return PercentDecode(pair.substr(eq + 1));
    if (amp == std::string::npos) break;
    pos = amp + 1;
  }
  return {};
}

}  // namespace

void StatusLine::Set(const std::string& text) {
  State& s = Shared();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.text = text;
  // Counted even when the text is the same, so a repeated message gets its full time again.
  ++s.changes;
}

std::string StatusLine::DescribeUrl(const std::string& url) {
  static const std::string kMail = "mailto:";
  if (url.size() >= kMail.size() && url.compare(0, kMail.size(), kMail) == 0) {
    std::string rest = url.substr(kMail.size());
    size_t q = rest.find('?');
    std::string to = PercentDecode(rest.substr(0, q));
    std::string subject = q == std::string::npos ? std::string() : QueryValue(rest.substr(q + 1), "subject");
    return "Mail to " + to + (subject.empty() ? std::string() : ": " + subject);
  }
  return "Opened " + url;
}

std::string StatusLine::Current() {
  std::vector<std::string> urls = Application::OpenedURLs();
  // The serial is read before the text: a message posted in between leaves the older serial
  // recorded, so the next call looks again.
  uint64_t platformSerial = PlatformStatus::Serial();
  std::string platformText = PlatformStatus::Last();
  State& s = Shared();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (urls.size() < s.urlsSeen) s.urlsSeen = 0;  // the record was cleared
  if (urls.size() > s.urlsSeen) {
    // Of several new links only the last is shown.
    s.text = DescribeUrl(urls.back());
    s.urlsSeen = urls.size();
    ++s.changes;
  }
  // What the platform stand-ins posted (notifications, mails, sandbox purchases).
  if (platformSerial != s.platformSeen) {
    s.platformSeen = platformSerial;
    if (!platformText.empty()) {
      s.text = platformText;
      ++s.changes;
    }
  }
  return ScreenText::Sanitize(s.text);
}

std::string StatusLine::Current(double now, double keepSeconds) {
  // Must run before the lock below, since it takes the same non-recursive mutex.
  std::string text = Current();
  State& s = Shared();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.changes != s.timedChange) {
    s.timedChange = s.changes;
    s.shownSince = now;
  }
  // With `keepSeconds` 5, a message first seen at 10 still shows at 15 and is hidden after that;
  // the stored text stays.
  return now - s.shownSince > keepSeconds ? std::string() : text;
}

void StatusLine::Reset() {
  State& s = Shared();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.text.clear();
  s.timedChange = s.changes;
  // Marked as seen rather than zeroed, or the next Current would bring an old link back.
  s.urlsSeen = Application::OpenedURLs().size();
  s.platformSeen = PlatformStatus::Serial();
}

}  // namespace vantor
