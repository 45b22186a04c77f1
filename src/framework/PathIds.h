#pragma once
// Checks for texts that become a folder or file name under the game's data folder. Ids that
// come from outside (account, game and user ids) must pass IsSafeId before they name a path.
#include <string_view>

namespace CFramework {

// Non-empty, only ASCII letters, digits, "_" and "-", and not "." or "..".
bool IsSafeId(std::string_view id);
// A single file name: non-empty, no "/" or "\", no control characters, not "." or "..".
bool IsSafeFileName(std::string_view name);

}  // namespace CFramework
