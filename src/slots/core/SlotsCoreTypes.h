#pragma once
// The shapes the slot framework shares. Everything that holds symbols is generic over the
// machine's symbol type RI, a ReelItem subtype; the aliases below name the shared objects:
//   SymbolPtr<RI>     one symbol, shared by every cell showing it (null = no symbol)
//   CellPtr<RI>       one board cell, owned by the engine's reels and shared by lines and results
//   LockMap<RI>       per reel, per visible row: (A locked flag, B locked symbol)
//   LockRequest<RI>   one lock of SetLockMap: (A reel, B row, C symbol)
#include <concepts>
#include <memory>
#include <vector>

#include "foundation/CTuple.h"
#include "slots/core/ReelItem.h"

namespace SlotsGame::Core {

template <class RI>
concept SymbolType = std::derived_from<RI, ReelItem>;

template <class RI>
class MatchItem;
template <class RI>
class Reel;
template <class RI>
class ISlotsPayLine;
template <class RI>
class IMatchResult;
template <class RI>
class IMatcher;
template <class RI>
class ISlotsEngine;
template <class RI>
class SpinResult;
class IMatchType;
class ISpinInput;

template <class RI>
using SymbolPtr = std::shared_ptr<RI>;
template <class RI>
using CellPtr = std::shared_ptr<MatchItem<RI>>;
template <class RI>
using CellList = std::vector<CellPtr<RI>>;

template <class RI>
using LockEntry = std::shared_ptr<ClientServerLib::CTuple<bool, SymbolPtr<RI>>>;
template <class RI>
using LockMap = std::vector<std::vector<LockEntry<RI>>>;
template <class RI>
using LockRequest = std::shared_ptr<ClientServerLib::CTuple<int, int, SymbolPtr<RI>>>;

using MatchTypePtr = std::shared_ptr<IMatchType>;
using SpinInputPtr = std::shared_ptr<ISpinInput>;
template <class RI>
using MatchResultPtr = std::shared_ptr<IMatchResult<RI>>;
template <class RI>
using MatchResultList = std::vector<MatchResultPtr<RI>>;
template <class RI>
using PayLinePtr = std::shared_ptr<ISlotsPayLine<RI>>;
template <class RI>
using MatcherPtr = std::shared_ptr<IMatcher<RI>>;
template <class RI>
using ReelPtr = std::shared_ptr<Reel<RI>>;
template <class RI>
using SpinResultPtr = std::shared_ptr<SpinResult<RI>>;

}  // namespace SlotsGame::Core
