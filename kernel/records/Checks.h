#pragma once

namespace kv {

// Pure tests of field values. Character classes are those of plain ASCII.

// 1 when text equals one of the first n entries of list exactly.
int InList(const char* text, int n, const char* const* list);
// 1 when the length characters of text from offset equal the first length characters of one of
// the first n entries (a bounded compare that stops at a text end).
int PrefixInList(const char* text, int offset, int length, int n, const char* const* list);
// 1 when "|" followed by the first length (1 to 14) characters of text occurs in haystack.
int SegmentInText(const char* text, int length, const char* haystack);
int IsDigits(const char* text);
int IsDecimal(const char* text);
int IsDigitsOrUpper(const char* text);
int IsHex(const char* text);
int IsObstetricCode(const char* code);
int IsSecondaryOnlyCode(const char* code);

// A value list with its size, so that rules can name a list and pass its count.
struct ValueList {
    const char* const* items;
    int size;
    template <int N>
    constexpr ValueList(const char* const (&a)[N]) : items(a), size(N) {}
};
inline int InList(const char* text, const ValueList& list) { return InList(text, list.size, list.items); }
// The first n members of list (never more than it holds).
inline int InList(const char* text, const ValueList& list, int n) {
    return InList(text, n < list.size ? n : list.size, list.items);
}

}  // namespace kv
