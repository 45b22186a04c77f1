// Reads arbitrary bytes as record files of two record types, one with a file header. Any
// input either reads or is refused with RecordFileError (never a crash or an endless loop);
// records that read write back to bytes that read to the same records.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "framework/GameDataBaseManger.h"

namespace {

using CFramework::ByteBuffer;
using CFramework::GameDataBaseManger;

struct Stamp : CFramework::IGameDataBase {
  int64_t ticks = 0;
  std::string key;
  std::vector<uint8_t> data;
  void ReadLine(ByteBuffer& b) override {
    ticks = b.ReadLong();
    key = b.ReadString();
    data = b.ReadBytes();
  }
  void WriteLine(ByteBuffer& b) override {
    b.WriteLong(ticks);
    b.WriteString(key);
    b.WriteBytes(data);
  }
};

struct Versioned : Stamp {
  static void WriteHead(ByteBuffer& b) { b.WriteShort(2); }
  static void ReadHead(ByteBuffer& b) {
    if (b.ReadShort() != 2) throw std::runtime_error("unknown version");
  }
};

template <class T>
void Check(std::span<const uint8_t> bytes) {
  GameDataBaseManger::Table<T> records;
  try {
    records = GameDataBaseManger::ParseRecords<T>(bytes);
  } catch (const CFramework::RecordFileError&) {
    return;
  }
  std::vector<uint8_t> written = GameDataBaseManger::EncodeRecords<T>(records);
  GameDataBaseManger::Table<T> again = GameDataBaseManger::ParseRecords<T>(written);
  if (again.size() != records.size()) std::abort();
  for (size_t i = 0; i < records.size(); ++i) {
    if (again[i]->ticks != records[i]->ticks || again[i]->key != records[i]->key ||
        again[i]->data != records[i]->data) {
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The header of a bad input is only logged; keep the log quiet.
  CFramework::Util::LogLevel() = CFramework::MyLogLevel::Error;
  std::span<const uint8_t> bytes(data, size);
  Check<Stamp>(bytes);
  Check<Versioned>(bytes);
  return 0;
}
