#pragma once
#include <type_traits>

#include "Record.h"

namespace kv {

// A correction that re-points one field to a literal text: Set(6, "0").
struct FieldSet {
    int field;
    const char* text;
};
constexpr FieldSet Set(int field, const char* text) { return {field, text}; }

// What a rule changes in correction mode: a field set, or any change written as a function.
template <class R>
struct Correction {
    using Fn = void (*)(R&);
    int field = -1;
    const char* text = nullptr;
    Fn fn = nullptr;

    constexpr Correction() = default;
    constexpr Correction(FieldSet s) : field(s.field), text(s.text) {}
    template <class L>
        requires std::is_convertible_v<L, Fn>
    constexpr Correction(L l) : fn(l) {}

    void Apply(R& r) const {
        if (fn)
            fn(r);
        else if (field >= 0)
            r.SetField(field, text);
    }
};

// One row of a rule table: message number, counter, condition, correction (correction mode only).
template <class R>
struct Rule {
    int message;
    Counter counter;
    bool (*condition)(const R&);
    Correction<R> correction = {};
};

// Runs the rows in order. A rule that fires raises its counter and message, then, in correction
// mode, applies its correction; later rows see the corrected values.
template <class R, std::size_t N>
void RunRules(R& r, const Rule<R> (&rules)[N]) {
    for (const Rule<R>& rule : rules) {
        if (!rule.condition(r)) continue;
        r.Raise(rule.counter, rule.message);
        if (r.correctionMode == 1) rule.correction.Apply(r);
    }
}

// One row for a family of slots: message base + n for slot n, evaluated for every slot in
// ascending order. V is the view the condition reads (a record, or a view of the case's codes).
template <class V>
struct FamilyRule {
    int base;
    Counter counter;
    bool (*condition)(const V&, int n);
    void (*correction)(V&, int n) = nullptr;
};

}  // namespace kv
