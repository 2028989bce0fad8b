#include "RecordMP.h"

namespace kv {

RecordMP::RecordMP(int correction, const EngineProfile& engineProfile)
    : SupplementaryRecord(kKindMP, 33, 33, correction, engineProfile) {}

RecordMP::~RecordMP() = default;

void RecordMP::Check() {
    BeginCheck();
    AddCountersToCase();
}

}  // namespace kv
