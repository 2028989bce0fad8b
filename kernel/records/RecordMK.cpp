#include "RecordMK.h"

#include <cstdio>

namespace kv {

RecordMK::RecordMK(int correction, const EngineProfile& engineProfile)
    : SupplementaryRecord(kKindMK, 20, kMKSlots, correction, engineProfile) {}

RecordMK::~RecordMK() = default;

void RecordMK::SetVariant(int v) {
    variant_ = (v == kMKLU || v == kMKGR) ? v : kMKAutomatic;
    fieldCount = variant_ == kMKLU ? 6 : variant_ == kMKGR ? 30 : 20;
}

void RecordMK::onProcessData() {
    if (profile.announceCantonalLines) {
        std::fputs("RecordMK.onProcessData\n", stdout);
    }
}

void RecordMK::Check() {
    BeginCheck();
    AddCountersToCase();
}

}  // namespace kv
