#include "player/RecordBase.h"

#include <charconv>
#include <stdexcept>

void RecordBase::ReadLine(CFramework::ByteBuffer& buffer) {
  const std::string text = buffer.ReadString();
  int64_t ticks = 0;
  const char* first = text.data();
  const char* last = first + text.size();
  // A leading "+" is accepted as a decimal sign; nothing else may surround the digits.
  if (first != last && *first == '+') ++first;
  auto [end, ec] = std::from_chars(first, last, ticks);
  if (first == last || ec != std::errc() || end != last) {
    throw std::invalid_argument("RecordBase: \"" + text + "\" is not a tick count");
  }
  // DateTime refuses ticks outside its range with std::out_of_range.
  time = ClientServerLib::DateTime(ticks, ClientServerLib::DateTimeKind::Local);
}

void RecordBase::WriteLine(CFramework::ByteBuffer& buffer) {
  buffer.WriteString(std::to_string(time.Ticks()));
}
