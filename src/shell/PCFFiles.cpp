// The last-use records of cached files and the clean-up of old ones.
#include <charconv>
#include <filesystem>
#include <system_error>

#include "foundation/TimeHelper.h"
#include "shell/PCF.h"
#include "vantor/core/Debug.h"
#include "vantor/platform/PlayerPrefs.h"

using ClientServerLib::DateTime;
using ClientServerLib::TimeSpan;

DateTime PCF::GetFileLastAccessTime(const std::string& fileName) {
  // Kept as text because a present-day tick count does not fit a 32-bit integer.
  std::string text = vantor::PlayerPrefs::GetString(fileName, "");
  int64_t ticks = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), ticks);
  // The whole text must be one number within DateTime's range; anything else counts as the
  // earliest time.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || ticks < 0 ||
      ticks > DateTime::MaxTicks) {
    return DateTime::MinValue();
  }
  return DateTime(ticks, ClientServerLib::DateTimeKind::Local);
}

void PCF::SetFileLastAccessTime(const std::string& fileName, const DateTime& time) {
  vantor::PlayerPrefs::SetString(fileName, std::to_string(time.Ticks()));
}

void PCF::DeleteTimeOutFile(const std::string& folder, const TimeSpan& span) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (folder.empty() || !fs::is_directory(folder, ec)) return;
  const int64_t now = ClientServerLib::TimeHelper::Now().Ticks();
  // Paths are collected first because deleting entries while a directory iterator runs leaves open
  // what it visits next.
  std::vector<fs::path> old;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const std::string name = it->path().filename().string();
    // The comparison is strict: with a span of 7 days, a file last used exactly 7 days ago stays.
    if (now - GetFileLastAccessTime(name).Ticks() > span.Ticks()) old.push_back(it->path());
  }
  for (const auto& path : old) {
    // remove also returns false for a file already gone, so the error code decides whether to
    // warn; the loop goes on either way.
    if (!fs::remove(path, ec) && ec) {
      vantor::Debug::LogWarning("picture cache: cannot delete '" + path.string() + "': " + ec.message());
    }
  }
}
