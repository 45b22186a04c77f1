/*
 * Names the members OtherSyncData's copies skip, by exact match; PowerData is text there but a
 * list in the game record.
 */
#include "player/SyncData.h"

#include <algorithm>

const std::vector<std::string>& OtherSyncData::Excludes() {
  static const std::vector<std::string> names = {"PowerData"};
  return names;
}

bool OtherSyncData::Excluded(const ClientServerLib::ObjectView& obj, const ClientServerLib::MemberInfo& member) {
  (void)obj;
  const auto& names = Excludes();
  return std::find(names.begin(), names.end(), member.Name()) != names.end();
}
