#pragma once
#include "DateInfo.h"
#include "Rule.h"
#include "SupplementaryRecord.h"

namespace kv {

// The newborn dataset of a case.
class RecordMN : public SupplementaryRecord {
public:
    RecordMN(int correction, const EngineProfile& profile);
    ~RecordMN() override;

    void Check() override;
    void Prepare() override;
    void onProcessData() override {}  // a finished line needs no work of its own

    DateInfo date;  // field 10

    static const Rule<RecordMN> rules[];
};

}  // namespace kv
