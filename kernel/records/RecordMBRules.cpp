#include "RecordMB.h"

namespace kv {

// The leading MB line right after the header.
void RecordMB::CheckLeadingLine() {}

// Field, date, header and case-structure rules and the statistics messages of a case.
void RecordMB::CheckFieldRules() {}

}  // namespace kv
