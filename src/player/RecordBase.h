#pragma once
// Base of a record-file record that carries the time it was made, with a clean-up of old
// records. Stored form: the tick count of `time` in decimal digits as one ByteBuffer text;
// a derived record writes its own fields after calling the base.
#include <cstdint>
#include <string>
#include <type_traits>

#include "foundation/DateTime.h"
#include "foundation/TimeHelper.h"
#include "framework/GameDataBaseManger.h"

class RecordBase : public CFramework::IGameDataBase {
 public:
  // Free for the caller; not stored.
  int32_t index = 0;
  // When the record was made: the local time at construction.
  ClientServerLib::DateTime time = ClientServerLib::TimeHelper::Now();

  // Reads the decimal tick count; a text that is not one (or out of range) throws
  // std::invalid_argument, which the record file's reader reports.
  void ReadLine(CFramework::ByteBuffer& buffer) override;
  void WriteLine(CFramework::ByteBuffer& buffer) override;

  // Removes from the table databaseName + "1" (type "", index 1) of the open game database
  // every record made more than aleryDay days before now, and rewrites the file.
  template <class T>
  static void DeleteData(const std::string& databaseName, int32_t aleryDay);

  // Whether a record made at `made` is more than aleryDay days older than now.
  static bool IsOlderThan(const ClientServerLib::DateTime& made, const ClientServerLib::DateTime& now,
                          int32_t aleryDay) {
    return (now - made).TotalDays() > static_cast<double>(aleryDay);
  }
};

template <class T>
void RecordBase::DeleteData(const std::string& databaseName, int32_t aleryDay) {
  static_assert(std::is_base_of_v<RecordBase, T>, "DeleteData is for records derived from RecordBase");
  const ClientServerLib::DateTime now = ClientServerLib::TimeHelper::Now();
  CFramework::GameDataBaseManger* database = CFramework::GameDataBaseManger::I();
  if (!database) return;
  database->DeleteData<T>(
      databaseName, [now, aleryDay](const T& record) { return IsOlderThan(record.time, now, aleryDay); },
      true, "", 1);
}
