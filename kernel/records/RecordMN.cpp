#include "RecordMN.h"

namespace kv {

RecordMN::RecordMN(int correction, const EngineProfile& engineProfile)
    : SupplementaryRecord(kKindMN, 18, 18, correction, engineProfile) {}

RecordMN::~RecordMN() = default;

void RecordMN::Check() {
    BeginCheck();
    AddCountersToCase();
}

}  // namespace kv
