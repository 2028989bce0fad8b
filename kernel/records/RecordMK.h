#pragma once
#include <string>

#include "LookupFile.h"
#include "Rule.h"
#include "SupplementaryRecord.h"

namespace kv {

// MK variants: automatic (the field count is taken from each line), MK-LU, MK-GR.
enum MKVariant { kMKAutomatic = 1, kMKLU = 2, kMKGR = 3 };

inline constexpr int kMKSlots = 30;

// MK-GR fields 13 to 29 are reserved and must be empty.
inline constexpr int kMKFirstReserved = 13;
inline constexpr int kMKReservedCount = kMKSlots - kMKFirstReserved;

// The cantonal dataset of a case (lines "MK|" or "MU|"), in one of three variants fixed for
// the whole run.
class RecordMK : public SupplementaryRecord {
public:
    RecordMK(int correction, const EngineProfile& profile);
    ~RecordMK() override;

    void Check() override;
    void Prepare() override;
    void onProcessData() override;
    // 2 MK-LU, 3 MK-GR, any other code the automatic variant.
    void SetVariant(int v);
    int Variant() const { return variant_; }
    bool Automatic() const { return variant_ == kMKAutomatic; }
    bool LU() const { return variant_ == kMKLU; }
    bool GR() const { return variant_ == kMKGR; }

    CodeEntry vsnr;  // MK-GR field 9 in the VSNR table
    // Where the announcement of a finished line goes instead of standard output (a worker of a
    // parallel check keeps it for the merge).
    std::string* announcements = nullptr;

    // The rules in run order: the variant rules, the reserved MK-GR fields, the case rules.
    static const Rule<RecordMK> variantRules[];
    static const FamilyRule<RecordMK> reservedFields;
    static const Rule<RecordMK> caseRules[];

private:
    int variant_ = kMKAutomatic;
};

}  // namespace kv
