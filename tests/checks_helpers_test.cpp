// The pure value tests every rule set uses.
#include "Checks.h"
#include "TestSupport.h"

namespace {

using namespace kv;

// InList(text, n, list) gives 1 only for an exact whole-text match among the first n entries. A
// null text, a null list, or n of 0 or less gives 0.
TEST(InList, ExactWholeTextAmongTheFirstNEntries) {
    const char* const list[] = {"AB", nullptr, "C", "DEF"};
    EXPECT_EQ(InList("AB", 4, list), 1);
    EXPECT_EQ(InList("DEF", 4, list), 1);
    // "DEF" is at index 3, and n = 3 covers indices 0 to 2.
    EXPECT_EQ(InList("DEF", 3, list), 0);  // only the first n entries
    EXPECT_EQ(InList("A", 4, list), 0);    // a text that only starts a member
    EXPECT_EQ(InList("ABC", 4, list), 0);  // a text that only starts with a member
    EXPECT_EQ(InList("ab", 4, list), 0);
    EXPECT_EQ(InList("", 4, list), 0);
    // Index 1 is null, yet "C" at index 2 is still found.
    EXPECT_EQ(InList("C", 4, list), 1);  // a missing entry is skipped
    EXPECT_EQ(InList("AB", 0, list), 0);
    EXPECT_EQ(InList("AB", -1, list), 0);
    EXPECT_EQ(InList(nullptr, 4, list), 0);
    EXPECT_EQ(InList("AB", 4, nullptr), 0);
}

// PrefixInList(text, offset, length, n, list) compares up to length characters of text, starting
// at offset, with each of the first n members.
TEST(PrefixInList, BoundedCompareFromAnOffset) {
    const char* const list[] = {"R95", "I461", "S18"};
    EXPECT_EQ(PrefixInList("R950", 0, 3, 3, list), 1);
    // Offset 1 skips the "X", so "R95" is compared.
    EXPECT_EQ(PrefixInList("XR95", 1, 3, 3, list), 1);
    EXPECT_EQ(PrefixInList("I4612", 0, 4, 3, list), 1);
    EXPECT_EQ(PrefixInList("I4", 0, 4, 3, list), 0);   // the text ends before the member does
    EXPECT_EQ(PrefixInList("S1", 0, 2, 3, list), 1);   // two characters of "S18"
    // With length 5, both texts end after three characters and they are equal up to there.
    EXPECT_EQ(PrefixInList("S18", 0, 5, 3, list), 1);  // the compare stops at both ends
    EXPECT_EQ(PrefixInList("S18", 0, 3, 2, list), 0);  // only the first n entries
    EXPECT_EQ(PrefixInList("S18", 0, 3, 0, list), 0);
    EXPECT_EQ(PrefixInList(nullptr, 0, 3, 3, list), 0);
    EXPECT_EQ(PrefixInList("S18", 0, 3, 3, nullptr), 0);
    EXPECT_EQ(PrefixInList("S18", 9, 3, 3, list), 0);  // an offset beyond the text
}

// SegmentInText(text, length, hay) looks for "|" followed by the first length characters of text:
// "A3921" with 4 looks for "|A392".
TEST(SegmentInText, BarAndLeadingCharactersFoundInTheHaystack) {
    const char* hay = "|A392|A393|J09|";
    EXPECT_EQ(SegmentInText("A3921", 4, hay), 1);
    EXPECT_EQ(SegmentInText("A392", 4, hay), 1);
    EXPECT_EQ(SegmentInText("J091", 3, hay), 1);
    EXPECT_EQ(SegmentInText("392", 3, hay), 0);  // the segment starts after a "|"
    // "A39" has fewer than 4 characters, so it cannot form a four-character segment.
    EXPECT_EQ(SegmentInText("A39", 4, hay), 0);  // shorter than the length
    EXPECT_EQ(SegmentInText("A394", 4, hay), 0);
    EXPECT_EQ(SegmentInText("ABCDEFGHIJKLMNOP", 14, "x|ABCDEFGHIJKLMN"), 1);
    EXPECT_EQ(SegmentInText("ABCDEFGHIJKLMNOP", 15, "x|ABCDEFGHIJKLMNO"), 0);  // beyond the 14 the buffer holds
}

// Each row gives the expected results of IsDigits, IsDecimal, IsDigitsOrUpper and IsHex for one
// text. Empty text gives 0 for the first two and 1 for the others. A single point, leading or
// trailing, counts as decimal, but two points do not. IsDigitsOrUpper rejects lowercase, and IsHex
// accepts both cases but not "G".
TEST(CharacterClasses, DigitsDecimalUpperHex) {
    struct Case {
        const char* text;
        int digits, decimal, digitsOrUpper, hex;
    };
    const Case cases[] = {
        {"", 0, 0, 1, 1},
        {"0123456789", 1, 1, 1, 1},
        {"12.5", 0, 1, 0, 0},
        {".5", 0, 1, 0, 0},
        {"5.", 0, 1, 0, 0},
        {"1.2.3", 0, 0, 0, 0},
        {".", 0, 1, 0, 0},
        {"-1", 0, 0, 0, 0},
        {"AZ09", 0, 0, 1, 0},
        {"af", 0, 0, 0, 1},
        {"az", 0, 0, 0, 0},
        {"abcdefABCDEF", 0, 0, 0, 1},
        {"G", 0, 0, 1, 0},
        {"1A2B3C4D5E6F7081", 0, 0, 1, 1},
        {" 1", 0, 0, 0, 0},
        {"\xC4", 0, 0, 0, 0},  // a Windows-1252 letter is no ASCII letter
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsDigits(c.text), c.digits);
        EXPECT_EQ(IsDecimal(c.text), c.decimal);
        EXPECT_EQ(IsDigitsOrUpper(c.text), c.digitsOrUpper);
        EXPECT_EQ(IsHex(c.text), c.hex);
    }
    EXPECT_EQ(IsHex(nullptr), 0);
}

// The pairs at each edge, O07/O08, O16/O17, O48/O49, O69/O70, O74/O75, O82/O83 and
// Z33/Z34/Z37/Z38, pin the ends of the ranges. Longer codes follow their first three characters
// (O601 is in, O021 is out). Lowercase codes and codes shorter than three characters give 0.
TEST(IsObstetricCode, ORangesAndZ34ToZ37) {
    struct Case {
        const char* code;
        int result;
    };
    const Case cases[] = {
        {"O03", 1}, {"O07", 1}, {"O08", 0}, {"O09", 0}, {"O10", 1}, {"O16", 1}, {"O17", 0},
        {"O20", 1}, {"O48", 1}, {"O49", 0}, {"O59", 0}, {"O60", 1}, {"O69", 1}, {"O70", 0},
        {"O74", 1}, {"O75", 0}, {"O80", 1}, {"O82", 1}, {"O83", 0}, {"O021", 0}, {"O601", 1},
        {"Z34", 1}, {"Z37", 1}, {"Z371", 1}, {"Z33", 0}, {"Z38", 0}, {"O6", 0}, {"O", 0},
        {"", 0},    {"A60", 0}, {"o60", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(IsObstetricCode(c.code), c.result) << c.code;
    EXPECT_EQ(IsObstetricCode(nullptr), 0);
}

// Some codes count by prefix (B952, T329, U851). Others count only as the exact code (T31 but not
// T310, U60 but not U600, U691 but not U69, U6910 or U692). The S codes depend on each position:
// S0183, S3184 and S5187 give 1, while S1183, S3283 and S318 give 0.
TEST(IsSecondaryOnlyCode, PrefixesExactCodesAndPatterns) {
    struct Case {
        const char* code;
        int result;
    };
    const Case cases[] = {
        {"B95", 1},   {"B952", 1},  {"B96", 1},   {"B97", 1},   {"C97", 1},   {"O09", 1},    {"O091", 1},
        {"R65", 1},   {"T32", 1},   {"T329", 1},  {"U61", 1},   {"Z37", 1},   {"Z50", 1},    {"Z54", 1},
        {"C958", 1},  {"C957", 0},  {"G826", 1},  {"G825", 0},  {"S147", 1},  {"S247", 1},   {"S347", 1},
        {"S0183", 1}, {"S2183", 1}, {"S3183", 1}, {"S1183", 0}, {"S3184", 1}, {"S0189", 1},  {"S5187", 1},
        {"S3183", 1}, {"S318", 0},  {"S3283", 0}, {"T31", 1},   {"T310", 0},  {"T3", 0},     {"U60", 1},
        {"U600", 0},  {"U691", 1},  {"U69", 0},   {"U6910", 0}, {"U692", 0},  {"U80", 1},    {"U85", 1},
        {"U851", 1},  {"U86", 0},   {"U89", 0},   {"U8", 0},    {"", 0},      {"B9", 0},     {"K358", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(IsSecondaryOnlyCode(c.code), c.result) << c.code;
    EXPECT_EQ(IsSecondaryOnlyCode(nullptr), 0);
}

}  // namespace
