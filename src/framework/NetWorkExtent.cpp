/*
 * Judges a reply by its envelope's SC alone: 0 (failed) and 2 (server notice) both yield false, as
 * does undecodable JSON.
 */
#include "framework/NetWorkExtent.h"

#include "foundation/JsonHelper.h"
#include "foundation/MessageItem.h"

namespace CFramework {

bool NetWorkExtent::IsNetSucceed(const std::string& json) {
  if (json.empty()) return false;
  try {
    auto item = ClientServerLib::JsonHelper::DecodeJosn<ClientServerLib::MessageItem<>>(json);
    return item.SC == 1;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace CFramework
