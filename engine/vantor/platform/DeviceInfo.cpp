/*
 * Reads the hardware address from small text files under a network class folder and the language
 * from environment variables. FirstHardwareAddress collects the usable interfaces and then picks
 * one, while its helpers turn a missing or malformed file into an empty line, a fallback number or
 * a rejected address, so one odd interface does not spoil the lookup. The folder override is the
 * only state kept between calls, and one mutex guards it.
 */
#include "vantor/platform/DeviceInfo.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <vector>

namespace vantor {
namespace {

constexpr const char* kSysNetClass = "/sys/class/net";
constexpr int kLoopbackType = 772;  // ARPHRD_LOOPBACK

std::mutex& FolderMutex() {
  static std::mutex mutex;
  return mutex;
}

std::string& FolderOverride() {
  static std::string folder;
  return folder;
}

std::string ReadLine(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::string line;
  if (!in || !std::getline(in, line)) return {};
  while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
  return line;
}

int ReadInt(const std::filesystem::path& path, int fallback) {
  std::string text = ReadLine(path);
  if (text.empty()) return fallback;
  char* end = nullptr;
  long value = std::strtol(text.c_str(), &end, 10);
  // The whole line has to be a number: "12x" stops at the x and gives the fallback, as does a
  // value outside the int range.
  if (end == text.c_str() || *end != '\0' || value < INT_MIN || value > INT_MAX) return fallback;
  return static_cast<int>(value);
}

// Six or more hex octets separated by ":", not all zero.
bool IsUsableAddress(const std::string& address) {
  // Six octets take 12 digits and 5 colons, 17 characters.
  if (address.size() < 17) return false;
  bool nonZero = false;
  for (size_t i = 0; i < address.size(); ++i) {
    char c = address[i];
    if (i % 3 == 2) {
      if (c != ':') return false;
    } else {
      if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
      if (c != '0') nonZero = true;
    }
  }
  // A remainder of 2 means the text ends on a full octet: 17 and 20 characters pass, while 18
  // would end on a colon.
  return address.size() % 3 == 2 && nonZero;
}

}  // namespace

std::string DeviceInfo::FirstHardwareAddress() {
  std::string folder;
  {
    std::lock_guard<std::mutex> lock(FolderMutex());
    // The path is copied under the lock so that the folder walk can run without holding it.
    folder = FolderOverride().empty() ? std::string(kSysNetClass) : FolderOverride();
  }
  struct Candidate {
    int index;
    std::string name;
    std::string address;
  };
  std::vector<Candidate> candidates;
  std::error_code ec;
  // With the error code given, a folder that cannot be opened yields an empty range, and the
  // result is "".
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::filesystem::path& dir = entry.path();
    std::string name = dir.filename().string();
    if (name == "lo" || ReadInt(dir / "type", 0) == kLoopbackType) continue;
    std::string address = ReadLine(dir / "address");
    std::transform(address.begin(), address.end(), address.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (!IsUsableAddress(address)) continue;
    // An interface without a readable index sorts behind those that have one.
    candidates.push_back({ReadInt(dir / "ifindex", INT_MAX), name, address});
  }
  if (candidates.empty()) return {};
  auto first =
      std::min_element(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        // Directory order is unspecified, so the name settles equal indexes and keeps the result
        // the same between calls.
        return a.index != b.index ? a.index < b.index : a.name < b.name;
      });
  return first->address;
}

void DeviceInfo::SetNetClassFolder(const std::string& folder) {
  std::lock_guard<std::mutex> lock(FolderMutex());
  FolderOverride() = folder;
}

std::string DeviceInfo::CultureName() {
  std::string value;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(name);
    // A variable set to empty text counts as unset: LC_ALL="" with LANG="de_DE.UTF-8" gives
    // "de-DE".
    if (v && *v) {
      value = v;
      break;
    }
  }
  // "en_US.UTF-8@euro" -> "en_US"
  value = value.substr(0, value.find_first_of(".@"));
  // Tested after the suffix is cut, so "C.UTF-8" also ends up here.
  if (value.empty() || value == "C" || value == "POSIX") return {};
  std::string tag;
  for (char c : value) {
    if (c == '_') {
      tag.push_back('-');
    } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '-') {
      tag.push_back(c);
    } else {
      return {};
    }
  }
  return tag;
}

}  // namespace vantor
