#pragma once
// UTF-8 decoding with the standard replacement: each maximal invalid part of a sequence becomes
// one U+FFFD, as the platform's text decoder does.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ClientServerLib::utf8 {

constexpr uint32_t kReplacement = 0xFFFD;

// Decodes the sequence at `pos`; returns the bytes used (at least 1) and sets `codePoint`
// (kReplacement for an invalid part).
size_t DecodeOne(std::string_view text, size_t pos, uint32_t& codePoint);
bool IsValid(std::string_view text);
// The text with every invalid part replaced by U+FFFD (a copy when already valid).
std::string Sanitize(std::string_view text);
void Append(uint32_t codePoint, std::string& out);

}  // namespace ClientServerLib::utf8
