/*
 * Converts text between UTF-8 and Windows-1252, with one 32-entry table for bytes 0x80 to 0x9F
 * serving both directions. Utf8ToCp1252 decodes one UTF-8 sequence at a time, checks it, and maps
 * its code point to a byte through ByteFor. It stops at the first bad character. Cp1252ToUtf8
 * reads the table the other way and re-encodes each byte with AppendUtf8.
 */
#include "Cp1252.h"

#include <cstdint>
#include <cstdio>

namespace kv5param {
namespace {

// Code points of bytes 0x80 to 0x9F; 0 marks the five bytes the code page leaves undefined.
constexpr char32_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 88-8F
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 98-9F
};

// The byte for a code point, or -1 when Windows-1252 has none.
int ByteFor(char32_t cp) {
  // These ranges have byte values equal to their code points, so only 0x80 to 0x9F need the table.
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  // Zero entries are skipped, so no code point ever maps to one of the five undefined bytes.
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] != 0 && kHigh[i] == cp) return 0x80 + i;
  return -1;
}

// Three bytes at most are enough, since callers pass only bytes or table values, all below
// 0x10000; e.g. 0xE9 gives C3 A9.
void AppendUtf8(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

bool Utf8ToCp1252(std::string_view in, std::string& out, std::string& problem, int& column) {
  column = 0;
  for (std::size_t i = 0; i < in.size();) {
    // Counts characters rather than bytes: a two-byte character advances the column by one, so on
    // failure the column is the offending character's position.
    ++column;
    const auto b0 = static_cast<unsigned char>(in[i]);
    char32_t cp = 0;
    std::size_t len = 1;
    // The lead byte's high bits give the sequence length; a stray continuation byte (0x80 to 0xBF)
    // falls to the else branch.
    if (b0 < 0x80) {
      cp = b0;
    } else if ((b0 & 0xE0) == 0xC0) {
      cp = b0 & 0x1F, len = 2;
    } else if ((b0 & 0xF0) == 0xE0) {
      cp = b0 & 0x0F, len = 3;
    } else if ((b0 & 0xF8) == 0xF0) {
      cp = b0 & 0x07, len = 4;
    } else {
      problem = "malformed UTF-8 (the source must be UTF-8 text)";
      return false;
    }
    // Checked before reading continuation bytes, so the loop below never reads past the input.
    if (i + len > in.size()) {
      problem = "malformed UTF-8 (truncated character)";
      return false;
    }
    for (std::size_t k = 1; k < len; ++k) {
      const auto b = static_cast<unsigned char>(in[i + k]);
      if ((b & 0xC0) != 0x80) {
        problem = "malformed UTF-8 (the source must be UTF-8 text)";
        return false;
      }
      cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms would hide a character behind another spelling.
    static constexpr char32_t kMinForLen[5] = {0, 0, 0x80, 0x800, 0x10000};
    // kMinForLen is indexed by length; e.g. C0 80 decodes to 0, below 0x80, and is refused.
    if (cp < kMinForLen[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      problem = "malformed UTF-8 (invalid character encoding)";
      return false;
    }
    const int byte = ByteFor(cp);
    if (byte < 0) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "character U+%04X is not in Windows-1252", static_cast<unsigned>(cp));
      problem = buf;
      return false;
    }
    // On a later failure, the bytes already appended here stay in `out`.
    out += static_cast<char>(byte);
    i += len;
  }
  return true;
}

void Cp1252ToUtf8(std::string_view in, std::string& out) {
  for (const char c : in) {
    const auto b = static_cast<unsigned char>(c);
    // Undefined bytes take the else branch and are written with their own value, as a two-byte
    // control character.
    if (b >= 0x80 && b <= 0x9F && kHigh[b - 0x80] != 0)
      AppendUtf8(kHigh[b - 0x80], out);
    else
      AppendUtf8(b, out);
  }
}

}  // namespace kv5param
