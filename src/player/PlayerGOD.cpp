/*
 * Loads and saves the device-local options record under one shared key.
 */
#include "player/PlayerGOD.h"

#include "player/SampleDataKey.h"

void PlayerGOD::init() {
  _i = Init(SampleDataKey::playerGameOtherDataKey);
}

void PlayerGOD::save(bool immediately) {
  Save(SampleDataKey::playerGameOtherDataKey, immediately);
}
