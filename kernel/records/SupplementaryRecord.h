#pragma once
#include "Record.h"
#include "RecordMB.h"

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

    // Field i read as a decimal number the standard way: leading blanks, an optional sign, the
    // digits up to the first other character (0 when there are none), held to the int range.
    int Value(int i) const { return ValueOf(F(i)); }
    static int ValueOf(const char* text);
    // Field i read as a floating-point number the same way (0 when there is no number).
    double DecimalValue(int i) const { return DecimalValueOf(F(i)); }
    static double DecimalValueOf(const char* text);

    // The case's MB line as the rules read it.
    const RecordMB& Case() const { return *caseRecord; }
    // A category "A" case whose discharge day lies before the start or after the end of the
    // delivery period.
    bool DischargeOutsidePeriod() const;
    // The delivery year the rules compare against.
    int Year() const { return caseRecord ? caseRecord->Year() : 2016; }

protected:
    // The last step of every supplementary Check.
    void AddCountersToCase();
};

}  // namespace kv
