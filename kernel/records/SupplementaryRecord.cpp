#include "SupplementaryRecord.h"

#include "RecordMB.h"

namespace kv {

void SupplementaryRecord::AddCountersToCase() {
    if (!caseRecord) return;
    caseRecord->errorCount += errorCount;
    caseRecord->warningCount += warningCount;
    caseRecord->hintCount += hintCount;
}

}  // namespace kv
