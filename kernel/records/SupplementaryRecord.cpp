#include "SupplementaryRecord.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "RecordMB.h"
#include "RecordMX.h"

namespace kv {

void SupplementaryRecord::AddCountersToCase() {
    if (!caseRecord) return;
    caseRecord->errorCount += errorCount;
    caseRecord->warningCount += warningCount;
    caseRecord->hintCount += hintCount;
}

namespace {

// Blanks as the plain "C" locale knows them: space, tab, LF, VT, FF, CR.
const char* SkipBlanks(const char* text) {
    while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
    return text;
}

}  // namespace

int SupplementaryRecord::ValueOf(const char* text) {
    if (!text) return 0;
    text = SkipBlanks(text);
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    long long v = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        v = v * 10 + (*text - '0');
        if (v > static_cast<long long>(INT_MAX) + 1) v = static_cast<long long>(INT_MAX) + 1;  // held, never overflows
    }
    if (negative) v = -v;
    if (v > INT_MAX) return INT_MAX;
    return static_cast<int>(v);
}

namespace {

bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

// "inf", "infinity" or "nan" in any letter case at the start of text.
bool StartsWithWord(const char* text, const char* word) {
    for (; *word; ++text, ++word)
        if ((*text | 0x20) != *word) return false;
    return true;
}

}  // namespace

// The longest prefix of the form digits [. digits] [e [sign] digits] (or "inf", "nan") is the
// number; the value is the correctly rounded double. The C library's locale plays no part: the
// prefix is rewritten as an integer and a power of ten ("12.5" as "125e-1"), a text strtod reads
// alike in every locale, since only the decimal point is locale-specific.
double SupplementaryRecord::DecimalValueOf(const char* text) {
    if (!text) return 0.0;
    text = SkipBlanks(text);
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    double value = 0.0;
    if (StartsWithWord(text, "inf")) {
        value = HUGE_VAL;
    } else if (StartsWithWord(text, "nan")) {
        value = std::numeric_limits<double>::quiet_NaN();
    } else {
        std::string digits;  // the significant digits, without leading zeros
        long long power = 0;  // of ten, applied to digits
        bool anyDigit = false;
        const char* p = text;
        for (; IsDigitChar(*p); ++p, anyDigit = true)
            if (!digits.empty() || *p != '0') digits += *p;
        if (*p == '.')
            for (++p; IsDigitChar(*p); ++p, anyDigit = true) {
                if (!digits.empty() || *p != '0') digits += *p;
                --power;
            }
        if (!anyDigit) return 0.0;
        if ((*p == 'e' || *p == 'E')) {
            const char* e = p + 1;
            bool negativeExponent = false;
            if (*e == '+' || *e == '-') negativeExponent = *e++ == '-';
            long long exponent = 0;
            for (; IsDigitChar(*e); ++e) exponent = std::min(exponent * 10 + (*e - '0'), 1000000000LL);
            power += negativeExponent ? -exponent : exponent;
        }
        // Beyond these magnitudes a double holds infinity or zero.
        const long long magnitude = static_cast<long long>(digits.size()) + power;
        if (digits.empty() || magnitude < -400) {
            value = 0.0;
        } else if (magnitude > 400) {
            value = HUGE_VAL;
        } else {
            digits += 'e';
            digits += std::to_string(power);
            value = std::strtod(digits.c_str(), nullptr);
        }
    }
    return negative ? -value : value;
}

bool SupplementaryRecord::DischargeOutsidePeriod() const {
    if (!caseRecord || !header || !caseRecord->Is(5, "A")) return false;
    const DateInfo& discharge = caseRecord->dischargeDate;
    return discharge.hasDay &&
           (discharge.dayNumber < header->periodStart.dayNumber || discharge.dayNumber > header->periodEnd.dayNumber);
}

}  // namespace kv
