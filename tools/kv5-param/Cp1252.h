#pragma once
// Windows-1252 is the one encoding of every file the engine reads. Sources are UTF-8; the
// builder converts them here, with the real code page (0x80-0x9F are not Latin-1).
#include <string>
#include <string_view>

namespace kv5param {

// Appends the Windows-1252 form of UTF-8 text to `out`. On malformed UTF-8 or a character
// that Windows-1252 cannot hold, returns false and describes the character in `problem`
// (e.g. "character U+0100 is not in Windows-1252") with its 1-based position in `column`.
bool Utf8ToCp1252(std::string_view utf8, std::string& out, std::string& problem, int& column);

// Appends the UTF-8 form of Windows-1252 text. The five bytes that the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control characters of the same value,
// so nothing is lost.
void Cp1252ToUtf8(std::string_view cp1252, std::string& out);

}  // namespace kv5param
