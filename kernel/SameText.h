#pragma once
#include <cstring>

namespace kv {

// Two zero-terminated texts are equal. Most comparisons of the rules differ in their first byte
// or are between texts of one character, which is decided here without a call.
inline bool SameText(const char* a, const char* b) {
    if (a[0] != b[0]) return false;
    if (a[0] == '\0') return true;
    if (a[1] != b[1]) return false;
    return a[1] == '\0' || std::strcmp(a + 2, b + 2) == 0;
}

// The text begins with prefix. Prefixes are short and most texts differ in their first byte.
inline bool BeginsWithText(const char* text, const char* prefix) {
    for (; *prefix; ++prefix, ++text)
        if (*text != *prefix) return false;
    return true;
}

}  // namespace kv
