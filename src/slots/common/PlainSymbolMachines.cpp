// The framework's templates for plain symbols, compiled once here: machines whose symbols are
// plain ReelItems use these, and every template is checked by the build.
#include "slots/common/BaseSlotsMachine.h"
#include "slots/common/NoLineMatcher.h"
#include "slots/core/ItemsMatcher.h"
#include "slots/core/LineMatcher.h"
#include "slots/core/MatchResults.h"
#include "slots/core/SlotsEngine.h"
#include "slots/core/SlotsMachine.h"

namespace SlotsGame::Core {
template class Reel<ReelItem>;
template class SlotsPayLine<ReelItem>;
template class LineMatchType<ReelItem>;
template class SpinResult<ReelItem>;
template class SlotsEngine<ReelItem>;
template class LineMatchResult<ReelItem>;
template class ItemMatchResult<ReelItem>;
template class LineMatcher<ReelItem>;
template class ItemsMatcher<ReelItem>;
template class SlotsMachine<ReelItem>;
}  // namespace SlotsGame::Core

namespace SlotsGame::Commom {
template class BaseSlotsMachine<Core::ReelItem>;
template class NoLineMatcherOf<Core::ReelItem>;
}  // namespace SlotsGame::Commom
