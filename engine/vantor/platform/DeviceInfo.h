#pragma once
// Facts about this machine that the platform services report: the hardware address of the
// first network interface and the user's language.
#include <string>

namespace vantor {

class DeviceInfo {
 public:
  // The address of the first interface (lowest interface index) under the network class
  // folder that is not a loopback and has a non-zero address, as "aa:bb:cc:dd:ee:ff" in lower
  // case; "" when there is none. Callers must not log or store it raw: it names the machine.
  static std::string FirstHardwareAddress();
  // Tests point the lookup at a folder laid out like /sys/class/net; "" restores that folder.
  static void SetNetClassFolder(const std::string& folder);

  // The user's culture as a language tag ("en-US", "zh-CN", "de") from LC_ALL, LC_MESSAGES or
  // LANG, the first that is set; "" for the C or POSIX locale or when none is set.
  static std::string CultureName();
};

}  // namespace vantor
