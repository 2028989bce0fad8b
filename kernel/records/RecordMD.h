#pragma once
#include "SupplementaryRecord.h"

namespace kv {

// The patient-group dataset of a case: DRG data, diagnoses and treatments.
class RecordMD : public SupplementaryRecord {
public:
    RecordMD(int correction, const EngineProfile& profile);
    ~RecordMD() override;

    void Check() override;
    void onProcessData() override {}  // a finished line needs no work of its own
};

}  // namespace kv
