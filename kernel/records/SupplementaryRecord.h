#pragma once
#include "Record.h"

namespace kv {

class RecordMB;
class RecordMX;

// A line that belongs to a case (MN, MP, MD, MK). It is checked only through the case finish,
// and its counters add to the case's at the end of its check.
class SupplementaryRecord : public Record {
public:
    using Record::Record;

    RecordMB* caseRecord = nullptr;
    RecordMX* header = nullptr;

protected:
    // The last step of every supplementary Check.
    void AddCountersToCase();
};

}  // namespace kv
