#pragma once
// Synthetic delivery files: deliveries of hospital cases with their MB, MN, MP, MD and MK lines,
// mostly valid, with the faults data managers make injected at a chosen rate.
#include <cstdint>
#include <cstdio>
#include <string>

#include "Tables.h"

namespace kvgen {

enum MkVariant { kMkAutomatic = 1, kMkLU = 2, kMkGR = 3 };

struct Options {
    long long cases = 1000;
    std::uint64_t seed = 1;
    std::string out;
    int layout = 90;             // MB line: 90 or 50 fields
    int mkVariant = kMkAutomatic;
    long long deliveries = 0;    // 0: one delivery per 25,000 cases
    int errorPerMillion = 30000; // share of cases that carry a fault
    int year = 2016;             // delivery year: the reporting period is that calendar year
    std::string kvpath;          // folder of the release's .ix5 files
};

// The code tables the generator draws from.
struct Release {
    Table icd, chop, plz, natio, bur, vsnr;
    DiagnosisCodes diagnoses;
    TreatmentCodes treatments;
};

// Reads the tables of the release in folder; false with a reason when one is missing or unusable.
bool LoadRelease(const std::string& folder, int year, Release& release, std::string& error);

struct Summary {
    long long cases = 0, deliveries = 0, lines = 0, bytes = 0, faultyCases = 0;
};

// Writes the whole file. Returns false with a reason when the output cannot be written.
bool Generate(const Options& options, const Release& release, std::FILE* out, Summary& summary, std::string& error);

}  // namespace kvgen
