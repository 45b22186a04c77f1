#pragma once
// Things already done (key to data text), kept as one JSON object of strings in the account
// store under "ThingChecker".
//
//   if (!ThingChecker::ThingIsDo("firstGift")) { Grant(); ThingChecker::AddDoting("firstGift", "1", true); }
//
// The map belongs to the account it was read from and is read again from the account open at
// the next use after a change. A stored text that cannot be read is kept aside under
// "ThingChecker.damaged-<n>" and reported, and the map starts empty. Main thread only.
#include <map>
#include <string>

namespace CFramework {

class ThingChecker {
 public:
  static constexpr const char* _saveDakey = "ThingChecker";
  using ThingMap = std::map<std::string, std::string>;

  static bool ThingIsDo(const std::string& key);
  // Sets the key's data; with isSave the map is stored (and its file write requested).
  static void AddDoting(const std::string& key, const std::string& data, bool isSave);
  static void Save();
  // The map, read from the open account on first use.
  static ThingMap& _dothings();

  // Forgets the map; the next use reads it again. Tests only.
  static void ResetForTests();
};

}  // namespace CFramework
