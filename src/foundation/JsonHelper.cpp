/*
 * Turns text into a JSON tree, fills reflected objects from it, and converts date-times to and
 * from text. Parse is the gate: it repairs invalid UTF-8, checks the nesting and only then runs
 * the nlohmann parser, whose errors leave as JsonException. DecodeJosn builds on Parse and the
 * type's operations, while the two date functions work on text alone.
 */
#include "foundation/JsonHelper.h"

#include <cstdio>

#include "foundation/reflection/Utf8.h"

namespace ClientServerLib {

namespace {
// Refuses texts nested deeper than the limit before they reach the parser, so no recursion over
// the parsed tree (copying, writing) can run out of stack.
void CheckDepth(const std::string& text) {
  int depth = 0;
  // Brackets inside string literals are text and must not count as nesting.
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (c == '\\') {
        // Skips the escaped character, so the quote in \" does not end the string.
        ++i;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // Level 128 passes and the 129th opening bracket throws.
      if (++depth > JsonHelper::kMaxDepth) {
        throw JsonException("JSON nested deeper than " + std::to_string(JsonHelper::kMaxDepth) + " levels");
      }
    } else if (c == ']' || c == '}') {
      // A stray closing bracket can take this below zero; the parser refuses such a text
      // afterwards.
      --depth;
    }
  }
}
}  // namespace

JsonNode JsonHelper::Parse(const std::string& json) {
  std::string sanitized;
  // Points at the caller's text unless repair is needed, so valid input is not copied.
  const std::string* text = &json;
  if (!utf8::IsValid(json)) {
    sanitized = utf8::Sanitize(json);
    text = &sanitized;
  }
  CheckDepth(*text);
  try {
    return JsonNode::parse(*text);
  } catch (const nlohmann::json::exception& e) {
    throw JsonException(std::string("malformed JSON: ") + e.what());
  }
}

Object JsonHelper::DecodeJosn(const std::string& json, const ClassInfo& type) {
  JsonNode node = Parse(json);
  // Tested before CanCreate, so a JSON null gives a null Object even for a class that cannot be
  // created.
  if (node.is_null()) return Object();
  if (!type.CanCreate()) throw JsonException("cannot create an object of " + type.Name());
  Object boxed = type.CreateInstance();
  void* obj = type.GetOps().address(boxed);
  Guard([&] { type.GetOps().populate(obj, node); });
  return boxed;
}

std::string JsonHelper::FormatDateTime(const JsonDateTime& v) {
  char buf[64];
  std::snprintf(buf, sizeof(buf), "%04d-%02d-%02dT%02d:%02d:%02d", v.year, v.month, v.day, v.hour, v.minute,
                v.second);
  std::string text(buf);
  if (v.fraction > 0) {
    char frac[16];
    // Zero padding keeps the place value: a fraction of 5 becomes "0000005", and 1234500 becomes
    // "1234500", then "12345" once the trailing zeros go.
    std::snprintf(frac, sizeof(frac), "%07lld", static_cast<long long>(v.fraction % 10000000));
    std::string digits(frac);
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    text += '.';
    text += digits;
  }
  if (v.kind == JsonDateTime::Kind::Utc) {
    text += 'Z';
  } else if (v.kind == JsonDateTime::Kind::Local) {
    int off = v.offsetMinutes;
    char sign = off < 0 ? '-' : '+';
    // The sign is taken off first, since / and % would each give a negative part: -330 prints as
    // "-05:30".
    if (off < 0) off = -off;
    std::snprintf(buf, sizeof(buf), "%c%02d:%02d", sign, off / 60, off % 60);
    text += buf;
  }
  return text;
}

namespace {
// Reads exactly count digits at pos and refuses a range past the end. After a failure value may
// hold a partial number, so callers must not use it.
bool Digits(const std::string& s, size_t pos, size_t count, int& value) {
  if (pos + count > s.size()) return false;
  value = 0;
  for (size_t i = pos; i < pos + count; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    value = value * 10 + (s[i] - '0');
  }
  return true;
}
}  // namespace

JsonDateTime JsonHelper::ParseDateTime(const std::string& s) {
  JsonDateTime v;
  auto fail = [&]() -> JsonException { return JsonException("\"" + s + "\" is not a valid date and time"); };
  // The size test stands before the first direct index, so the fixed positions up to 18 exist when
  // they are read.
  if (!Digits(s, 0, 4, v.year) || s.size() < 19 || s[4] != '-' || !Digits(s, 5, 2, v.month) || s[7] != '-' ||
      !Digits(s, 8, 2, v.day) || s[10] != 'T' || !Digits(s, 11, 2, v.hour) || s[13] != ':' ||
      !Digits(s, 14, 2, v.minute) || s[16] != ':' || !Digits(s, 17, 2, v.second)) {
    throw fail();
  }
  if (v.month < 1 || v.month > 12 || v.day < 1 || v.day > 31 || v.hour > 23 || v.minute > 59 ||
      v.second > 59) {
    throw fail();
  }
  size_t pos = 19;
  if (pos < s.size() && s[pos] == '.') {
    ++pos;
    size_t start = pos;
    int64_t frac = 0;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
      // Digits after the seventh are consumed but dropped, not rounded: ".12345678" gives 1234567.
      if (pos - start < 7) frac = frac * 10 + (s[pos] - '0');
      ++pos;
    }
    if (pos == start) throw fail();
    // Scales short fractions to seven digits: ".5" becomes 5000000.
    for (size_t n = pos - start; n < 7; ++n) frac *= 10;
    v.fraction = frac;
  }
  // With no suffix, kind stays Unspecified.
  if (pos == s.size()) return v;
  if (s[pos] == 'Z' && pos + 1 == s.size()) {
    v.kind = JsonDateTime::Kind::Utc;
    return v;
  }
  int oh = 0, om = 0;
  // The suffix must be exactly six characters and end the text, with hours up to 14.
  if ((s[pos] == '+' || s[pos] == '-') && pos + 6 == s.size() && Digits(s, pos + 1, 2, oh) &&
      s[pos + 3] == ':' && Digits(s, pos + 4, 2, om) && oh <= 14 && om <= 59) {
    v.kind = JsonDateTime::Kind::Local;
    // "-05:30" gives -(5 * 60 + 30) = -330.
    v.offsetMinutes = (s[pos] == '-' ? -1 : 1) * (oh * 60 + om);
    return v;
  }
  throw fail();
}

}  // namespace ClientServerLib
