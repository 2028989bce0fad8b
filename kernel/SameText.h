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

}  // namespace kv
