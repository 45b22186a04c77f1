/*
 * Keeps the handed-over module in a function-local static, so Get returns a module with empty
 * hooks until Set has run.
 */
#include "shell/GameModule.h"

#include <utility>

namespace {

struct Slot {
  GameModule module;
  bool set = false;
};

Slot& TheSlot() {
  static Slot slot;
  return slot;
}

}  // namespace

void GameModule::Set(GameModule module) {
  TheSlot().module = std::move(module);
  TheSlot().set = true;
}

const GameModule& GameModule::Get() {
  return TheSlot().module;
}

bool GameModule::IsSet() {
  return TheSlot().set;
}
