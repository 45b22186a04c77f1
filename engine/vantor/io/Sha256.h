#pragma once
// A small SHA-256, so the engine layer can derive stable, non-reversible ids without a crypto
// library of its own.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vantor {

std::array<uint8_t, 32> Sha256(std::string_view data);
// Lower-case hexadecimal, 64 characters.
std::string Sha256Hex(std::string_view data);

}  // namespace vantor
