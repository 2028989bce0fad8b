#pragma once
// Parameter files (.ix5) are stored with every byte raised by this offset (modulo 256).
// Readers subtract it; the release builder adds it. One value for all .ix5 files.
namespace kv {
inline constexpr unsigned char kIx5ScrambleOffset = 0x2B;

inline unsigned char Unscramble(unsigned char b) { return static_cast<unsigned char>(b - kIx5ScrambleOffset); }
inline unsigned char Scramble(unsigned char b) { return static_cast<unsigned char>(b + kIx5ScrambleOffset); }
}  // namespace kv
