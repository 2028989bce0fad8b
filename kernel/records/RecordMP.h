#pragma once
#include "Rule.h"
#include "SupplementaryRecord.h"

namespace kv {

// A run of yes/no indicator fields first to last: for field k an empty value raises a warning
// with message base + 2(k - first), any value other than "0" or "1" an error with the message
// after it.
struct IndicatorFamily {
    int first;
    int last;
    int base;
};

// The psychiatry dataset of a case.
class RecordMP : public SupplementaryRecord {
public:
    RecordMP(int correction, const EngineProfile& profile);
    ~RecordMP() override;

    void Check() override;

    // The rules in run order: admission rules, the first indicators, the stay rules, the
    // second indicators, the discharge and case rules.
    static const Rule<RecordMP> admissionRules[];
    static const IndicatorFamily firstIndicators;
    static const Rule<RecordMP> stayRules[];
    static const IndicatorFamily secondIndicators;
    static const Rule<RecordMP> dischargeRules[];

private:
    void CheckIndicators(const IndicatorFamily& family);
};

}  // namespace kv
