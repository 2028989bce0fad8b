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
inline constexpr int kIcdSideColumn = 2;  // "1" when a laterality is expected
inline constexpr int kIcdSexColumn = 3;
inline constexpr int kIcdAgeGroupColumn = 4;
inline constexpr int kChopTypeColumn = 1;
inline constexpr int kChopSideColumn = 4;

// The domains of "kv5_dom.txt" that give the meaning of those columns; the first of the names
// that the file holds is taken.
inline const char* const kIcdTypeDomains[] = {"KodeTypICD"};
inline const char* const kChopTypeDomains[] = {"KodeTypCHOP"};
inline const char* const kSexDomains[] = {"SEX", "Geschlecht"};
inline const char* const kAgeGroupDomains[] = {"AGEGRP"};
inline const char* const kYesNoDomains[] = {"JANEIN", "JaNein"};

// The page for the case whose values recList holds (BuildRecordPage leaves them there): the
// minimal-dataset diagnoses V1601-V1630 and treatments V1701, V1703-V1731. When the case has a
// patient-group line, its side, place and date attributes of the same diagnosis or treatment
// (V42nn1, V43nn1, V43nn2, V43nn3) are shown; otherwise the side column says whether the
// catalogue expects a laterality, and the place is "inhouse".
QStringList BuildCodingPage(const TRecList& recList, const TDomainList& domains, EngineQueries& engine,
                            char language, const QString& styleSheet);

}  // namespace kv5::pages
