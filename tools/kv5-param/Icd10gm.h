#pragma once
// `kv5-param import-icd10gm`: an ICD table in our column layout from the publisher's
// ICD-10-GM code metadata file ("icd10gmYYYYsyst_kodes.txt": UTF-8, ";"-separated, 30 fields).
#include <string>

namespace kv5param {

// `year` 0 takes the catalogue year from the file name ("icd10gm2016..."). Returns the exit
// status; prints the number of codes written.
int ImportIcd10gm(const std::string& kodesPath, const std::string& outPath, int year);

}  // namespace kv5param
