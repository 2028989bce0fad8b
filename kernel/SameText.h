#pragma once
#include <cstring>

namespace kv {

// Two zero-terminated texts are equal. Most comparisons of the rules differ in their first byte,
// which is decided here without a call.
inline bool SameText(const char* a, const char* b) {
    return a[0] == b[0] && (a[0] == '\0' || std::strcmp(a + 1, b + 1) == 0);
}

}  // namespace kv
