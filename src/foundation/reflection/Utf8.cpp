/*
 * Decodes, checks, encodes and repairs UTF-8 text. DecodeOne does the strict parsing and reports
 * how far to advance; IsValid and Sanitize step through the text by that count. Sanitize writes
 * replacements through Append.
 */
#include "foundation/reflection/Utf8.h"

namespace ClientServerLib::utf8 {

// Reads the lead byte unchecked, so pos must be below text.size().
size_t DecodeOne(std::string_view text, size_t pos, uint32_t& codePoint) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(pos);
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  }
  size_t need = 0;
  // Range of the first continuation byte; some leads narrow it to exclude overlong forms (E0, F0)
  // and values above 0x10FFFF (F4).
  unsigned char lo = 0x80, hi = 0xBF;
  uint32_t cp = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 1;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 2;
    cp = lead & 0x0F;
    if (lead == 0xE0) lo = 0xA0;
    if (lead == 0xED) hi = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 3;
    cp = lead & 0x07;
    if (lead == 0xF0) lo = 0x90;
    if (lead == 0xF4) hi = 0x8F;
  } else {
    codePoint = kReplacement;
    return 1;
  }
  size_t used = 1;
  for (size_t k = 0; k < need; ++k) {
    if (pos + used >= text.size()) {
      codePoint = kReplacement;
      return used;
    }
    unsigned char c = byte(pos + used);
    unsigned char min = k == 0 ? lo : 0x80, max = k == 0 ? hi : 0xBF;
    // The offending byte is not consumed: E2 82 41 returns 2, and the next call decodes 41 as 'A'.
    if (c < min || c > max) {
      codePoint = kReplacement;
      return used;
    }
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    cp = (cp << 6) | (c & 0x3F);
    ++used;
  }
  codePoint = cp;
  return used;
}

bool IsValid(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    uint32_t cp = 0;
    size_t n = DecodeOne(text, i, cp);
    // A correctly encoded U+FFFD is valid text, so the bytes themselves tell it from a decoding
    // failure.
    if (cp == kReplacement && !(n == 3 && text.substr(i, 3) == "\xEF\xBF\xBD")) return false;
    i += n;
  }
  return true;
}

void Append(uint32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string Sanitize(std::string_view text) {
  if (IsValid(text)) return std::string(text);
  std::string out;
  out.reserve(text.size() + 8);
  size_t i = 0;
  while (i < text.size()) {
    uint32_t cp = 0;
    size_t n = DecodeOne(text, i, cp);
    // A genuine U+FFFD also lands here and is written back as the same three bytes.
    if (cp == kReplacement) {
      Append(cp, out);
    } else {
      out.append(text.substr(i, n));
    }
    i += n;
  }
  return out;
}

}  // namespace ClientServerLib::utf8
