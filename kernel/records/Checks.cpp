/*
 * Character-class and list-membership tests over zero-terminated texts, each returning 1 or 0. A
 * null text or list gives 0. The ASCII helpers in the unnamed namespace support the public tests.
 * The two code classifiers check the letter and two-digit number at the start of a code.
 */
#include "Checks.h"

#include <cstring>

#include "SameText.h"

namespace kv {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool StartsWith(const char* text, const char* prefix) { return BeginsWithText(text, prefix); }

}  // namespace

// Null list entries are skipped. Matching is exact, through SameText.
int InList(const char* text, int n, const char* const* list) {
    if (!text || !list || n <= 0) return 0;
    for (int i = 0; i < n; ++i)
        if (list[i] && SameText(text, list[i])) return 1;
    return 0;
}

int PrefixInList(const char* text, int offset, int length, int n, const char* const* list) {
    if (!text || !list || n <= 0 || offset < 0 || length < 0) return 0;
    // An offset past the text's end gives 0. For example, "P102" with offset 1 and length 2
    // compares "10" with each entry's first two characters.
    if (static_cast<int>(std::strlen(text)) < offset) return 0;
    for (int i = 0; i < n; ++i)
        if (list[i] && std::strncmp(text + offset, list[i], static_cast<std::size_t>(length)) == 0) return 1;
    return 0;
}

int SegmentInText(const char* text, int length, const char* haystack) {
    if (!text || !haystack || length < 1 || length > 14) return 0;
    if (static_cast<int>(std::strlen(text)) < length) return 0;
    // One byte for "|", up to 14 copied characters and the terminator, which is why length is
    // capped at 14. For example, "Z501" with length 3 searches for "|Z50".
    char segment[16];
    segment[0] = '|';
    std::memcpy(segment + 1, text, static_cast<std::size_t>(length));
    segment[length + 1] = '\0';
    return std::strstr(haystack, segment) ? 1 : 0;
}

int IsDigits(const char* text) {
    // Empty text gives 0, unlike IsDigitsOrUpper and IsHex, which accept it.
    if (!text || !*text) return 0;
    for (; *text; ++text)
        if (!IsDigit(*text)) return 0;
    return 1;
}

int IsDecimal(const char* text) {
    if (!text || !*text) return 0;
    int dots = 0;
    for (; *text; ++text) {
        if (*text == '.') {
            // At most one dot, anywhere in the text. "1.5" and "15." pass, "1.5.0" fails.
            if (++dots > 1) return 0;
        } else if (!IsDigit(*text)) {
            return 0;
        }
    }
    return 1;
}

int IsDigitsOrUpper(const char* text) {
    if (!text) return 0;
    for (; *text; ++text)
        if (!IsDigit(*text) && !IsUpper(*text)) return 0;
    return 1;
}

int IsHex(const char* text) {
    if (!text) return 0;
    for (; *text; ++text)
        if (!IsHexDigit(*text)) return 0;
    return 1;
}

int IsObstetricCode(const char* code) {
    if (!code || std::strlen(code) <= 2) return 0;
    if (!IsDigit(code[1]) || !IsDigit(code[2])) return 0;
    // Characters 2 and 3 as a number. For example, "O244" gives 24, which is inside 20 to 48, so
    // the result is 1. "Z38" gives 38, outside 34 to 37, so the result is 0.
    int n = (code[1] - '0') * 10 + (code[2] - '0');
    if (code[0] == 'O')
        return (n >= 3 && n <= 7) || (n >= 10 && n <= 16) || (n >= 20 && n <= 48) || (n >= 60 && n <= 69) || n == 74 ||
               (n >= 80 && n <= 82);
    if (code[0] == 'Z') return n >= 34 && n <= 37;
    return 0;
}

int IsSecondaryOnlyCode(const char* code) {
    if (!code || std::strlen(code) <= 2) return 0;
    static const char* const kPrefixes[] = {"B95", "B96", "B97", "C97", "O09", "R65", "T32", "U61", "Z37", "Z50",
                                            "Z54", "C958", "G826", "S147", "S247", "S347", "S0183", "S2183", "S3183"};
    for (const char* p : kPrefixes)
        if (StartsWith(code, p)) return 1;
    // S, a digit, "1", "8" and a digit from 4 to 9: the spinal cord injury levels.
    if (code[0] == 'S' && IsDigit(code[1]) && code[2] == '1' && code[3] == '8' && code[4] >= '4' && code[4] <= '9')
        return 1;
    // Exact matches only. "T31" passes here, but "T310" does not.
    if (std::strcmp(code, "T31") == 0 || std::strcmp(code, "U60") == 0 || std::strcmp(code, "U691") == 0) return 1;
    // Any code beginning with U80 to U85.
    if (code[0] == 'U' && code[1] == '8' && code[2] >= '0' && code[2] <= '5') return 1;
    return 0;
}

}  // namespace kv
