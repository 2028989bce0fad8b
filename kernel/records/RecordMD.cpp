#include "RecordMD.h"

namespace kv {

RecordMD::RecordMD(int correction, const EngineProfile& engineProfile)
    : SupplementaryRecord(kKindMD, 696, 696, correction, engineProfile) {}

RecordMD::~RecordMD() = default;

void RecordMD::Check() {
    BeginCheck();
    AddCountersToCase();
}

}  // namespace kv
