/*
 * Ties the identity record's load and save to one store key.
 */
#include "player/PlayerData.h"

#include "player/SampleDataKey.h"

void PlayerData::init() {
  _i = Init(SampleDataKey::playerDatakey);
}

void PlayerData::save(bool immediately) {
  Save(SampleDataKey::playerDatakey, immediately);
}
