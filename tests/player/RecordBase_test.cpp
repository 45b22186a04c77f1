/*
 * Checks how a record's time stamp is written, read back and used for pruning. A small derived
 * record adds one text after the base's fields, so a round trip also shows that both parts are
 * read in the order they were written. The fixture's pinned clock makes the stamps exact, and the
 * pruning test moves that clock by hand.
 */
#include "player/RecordBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/GameDataBaseManger.h"
#include "player/StorageTestSupport.h"

namespace {

using CFramework::ByteBuffer;
using CFramework::GameDataBaseManger;
using ClientServerLib::DateTime;
using ClientServerLib::DateTimeKind;
using ClientServerLib::TimeHelper;

class SpinNote : public RecordBase {
 public:
  std::string note;
  void ReadLine(ByteBuffer& buffer) override {
    // The base part comes first because WriteLine puts it first; swapping the calls would take the
    // note's text for the time.
    RecordBase::ReadLine(buffer);
    note = buffer.ReadString();
  }
  void WriteLine(ByteBuffer& buffer) override {
    RecordBase::WriteLine(buffer);
    buffer.WriteString(note);
  }
};

class RecordBaseTest : public storagetest::StorageTest {};

TEST_F(RecordBaseTest, ARecordKeepsItsTimeToTheTick) {
  SpinNote note;
  EXPECT_EQ(note.time, TimeHelper::Now());
  EXPECT_EQ(note.time.Kind(), DateTimeKind::Local);
  note.time = note.time.AddTicks(1234567);
  note.note = "big win";
  note.index = 9;
  ByteBuffer out;
  note.WriteLine(out);
  std::vector<uint8_t> bytes = out.ToBytes();

  // One counted text of decimal digits, then the derived record's own field.
  ByteBuffer peek(bytes);
  EXPECT_EQ(peek.ReadString(), std::to_string(note.time.Ticks()));

  ByteBuffer in(bytes);
  SpinNote back;
  back.ReadLine(in);
  EXPECT_EQ(back.time.Ticks(), note.time.Ticks());
  EXPECT_EQ(back.note, "big win");
  EXPECT_EQ(back.index, 0);  // not stored
}

TEST_F(RecordBaseTest, ATimeThatIsNoTickCountFailsTheRead) {
  // The last text is all digits but, at about 1e20, lies beyond the 64-bit range of ticks.
  for (const char* text : {"", "12a", "1.5", " 12", "-5", "99999999999999999999"}) {
    ByteBuffer out;
    out.WriteString(text);
    ByteBuffer in(out.ToBytes());
    SpinNote note;
    EXPECT_ANY_THROW(note.ReadLine(in)) << text;
  }
  // In a record file the failure reaches the file's reader, which sets the file aside.
  ByteBuffer out;
  out.WriteString("soon");
  out.WriteString("x");
  EXPECT_THROW(GameDataBaseManger::ParseRecords<SpinNote>(out.ToBytes()), CFramework::RecordFileError);
}

TEST_F(RecordBaseTest, PruningRemovesRecordsOlderThanTheGivenDays) {
  vantor::HeadlessDriver driver;
  GameDataBaseManger* database = GameDataBaseManger::I();
  ASSERT_TRUE(database->Init("Guest"));
  auto made = [](const std::string& text, double hoursAgo) {
    auto note = std::make_shared<SpinNote>();
    note->note = text;
    note->time = note->time.AddHours(-hoursAgo);
    return note;
  };
  // The stamps lie 30 hours back, now, and 2 hours ahead. After the 24-hour step the ages are 54,
  // 24 and 22 hours, so a limit of one day removes the first alone.
  database->InsertData<SpinNote>("notes", made("old", 30), true, "", 1);
  database->InsertData<SpinNote>("notes", made("edge", 0), true, "", 1);
  database->InsertData<SpinNote>("notes", made("fresh", -2), true, "", 1);

  // "edge" was made exactly one day before this moment: it stays.
  AdvanceSeconds(24 * 3600);
  RecordBase::DeleteData<SpinNote>("notes", 1);
  auto notes = [&] {
    database->ClearnCache("notes", "", 1);
    std::vector<std::string> texts;
    if (auto table = database->ReadData<SpinNote>("notes", "", 1)) {
      for (const auto& n : *table) texts.push_back(n->note);
    }
    return texts;
  };
  EXPECT_EQ(notes(), (std::vector<std::string>{"edge", "fresh"}));
  // One second more puts "edge" past 24 hours, while "fresh" is just over 22 hours old.
  AdvanceSeconds(1);
  RecordBase::DeleteData<SpinNote>("notes", 1);
  EXPECT_EQ(notes(), (std::vector<std::string>{"fresh"}));
  EXPECT_TRUE(std::filesystem::exists(root_ / "GameData" / "DataBase" / "Guest" / "notes1"));
}

}  // namespace
