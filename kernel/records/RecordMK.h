#pragma once
#include "SupplementaryRecord.h"

namespace kv {

// MK variants: automatic (the field count is taken from each line), MK-LU, MK-GR.
enum MKVariant { kMKAutomatic = 1, kMKLU = 2, kMKGR = 3 };

inline constexpr int kMKSlots = 30;

// The cantonal dataset of a case (lines "MK|" or "MU|").
class RecordMK : public SupplementaryRecord {
public:
    RecordMK(int correction, const EngineProfile& profile);
    ~RecordMK() override;

    void Check() override;
    void onProcessData() override;
    void SetVariant(int v);
    int Variant() const { return variant_; }

private:
    int variant_ = kMKAutomatic;
};

}  // namespace kv
