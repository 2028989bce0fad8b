#include "SupplementaryRecord.h"

#include <charconv>
#include <cstring>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <system_error>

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

// Parsed without the C library's locale: a host program that switched to a locale with a
// decimal comma must not change how "12.5" reads.
double SupplementaryRecord::DecimalValueOf(const char* text) {
    if (!text) return 0.0;
    text = SkipBlanks(text);
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    if (*text == '+' || *text == '-') return 0.0;
    const char* end = text + std::strlen(text);
    double value = 0.0;
    std::from_chars_result r = std::from_chars(text, end, value, std::chars_format::general);
    if (r.ec == std::errc::invalid_argument) return 0.0;
    if (r.ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: the power of ten of the leading digit decides.
        long long power = 0;  // digits before the point (or zeros after it): bounded by the text
        const char* p = text;
        while (*p == '0') ++p;
        if (*p >= '1' && *p <= '9') {
            for (; *p >= '0' && *p <= '9'; ++p) ++power;
            power -= 1;
        } else if (*p == '.') {
            for (++p; *p == '0'; ++p) --power;
            power -= 1;
        }
        while (p < r.ptr && *p != 'e' && *p != 'E') ++p;
        long long exponent = p < r.ptr ? std::strtoll(p + 1, nullptr, 10) : 0;
        value = exponent >= -power ? HUGE_VAL : 0.0;  // power + exponent >= 0, without overflow
    }
    return negative ? -value : value;
}

bool SupplementaryRecord::DischargeOutsidePeriod() const {
    if (!caseRecord || !header || !caseRecord->Is(5, "A")) return false;
    const DateInfo& discharge = caseRecord->dischargeDate;
    return discharge.hasDay &&
           (discharge.dayNumber < header->periodStart.dayNumber || discharge.dayNumber > header->periodEnd.dayNumber);
}

int SupplementaryRecord::Year() const { return caseRecord ? caseRecord->Year() : 2016; }

}  // namespace kv
