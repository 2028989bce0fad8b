#include "RecordMB.h"

namespace kv {

// Diagnosis and treatment code rules of a case without a patient-group line.
void RecordMB::CheckCodeRules() {}

}  // namespace kv
