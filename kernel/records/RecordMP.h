#pragma once
#include "SupplementaryRecord.h"

namespace kv {

// The psychiatry dataset of a case.
class RecordMP : public SupplementaryRecord {
public:
    RecordMP(int correction, const EngineProfile& profile);
    ~RecordMP() override;

    void Check() override;
};

}  // namespace kv
