#pragma once
// The coding page: the diagnosis (ICD) and treatment (CHOP) codes of the case shown in the record
// view, with their texts and the properties of their catalogue entries.
#include <QString>
#include <QStringList>

#include "kv5_fields.h"
#include "kv5_pagebase.h"

namespace kv5::pages {

// Columns of the ICD and CHOP entries the page shows (after the key, as KV_LookupField counts).
inline constexpr int kIcdTypeColumn = 1;
inline constexpr int kIcdSideColumn = 2;
inline constexpr int kIcdSexColumn = 3;
inline constexpr int kIcdAgeGroupColumn = 4;
inline constexpr int kChopTypeColumn = 1;
inline constexpr int kChopSideColumn = 4;

// The page for the case whose values recList holds (BuildRecordPage leaves them there): the
// minimal-dataset diagnoses V1601-V1630 and treatments V1701, V1703-V1731; place of treatment
// and treatment dates come from the patient-group dataset when the case has one.
QStringList BuildCodingPage(const TRecList& recList, const TDomainList& domains, EngineQueries& engine,
                            char language, const QString& styleSheet);

}  // namespace kv5::pages
