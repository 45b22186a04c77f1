#pragma once
// The slot machines hand themselves over to the shell (see shell/GameModule.h): their
// component types, their spin counters, their workbook reader, their sounds and the daily
// bonus popup. Safe to call more than once.
namespace SlotsGame::Quillmoor {

void RegisterModule();

}  // namespace SlotsGame::Quillmoor
