/*
 * Keeps one process-wide source pointer in a function-local static, built on first use, which
 * SetDefault replaces and Default hands out as a shared copy.
 */
#include "slots/common/IMachineConfigSource.h"

#include <utility>

namespace SlotsGame::Commom {
namespace {

std::shared_ptr<IMachineConfigSource>& DefaultSource() {
  static std::shared_ptr<IMachineConfigSource> source;
  return source;
}

}  // namespace

std::shared_ptr<IMachineConfigSource> IMachineConfigSource::Default() {
  return DefaultSource();
}

void IMachineConfigSource::SetDefault(std::shared_ptr<IMachineConfigSource> source) {
  DefaultSource() = std::move(source);
}

}  // namespace SlotsGame::Commom
