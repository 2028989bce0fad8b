#pragma once
// The code tables of a release, read from its .ix5 files, and the pools of codes the generator
// draws from. A code's pool membership follows what the checks read from its table row (sex and
// age restrictions, validity years, code type), so that a drawn code is valid for its case.
#include <string>
#include <string_view>
#include <vector>

namespace kvgen {

class Random;

// One lookup table: every row is its key followed by its columns (column c is row[c + 1]).
struct Table {
    std::string name;
    std::string content;  // unscrambled file text; rows refer into it
    std::vector<std::vector<std::string_view>> rows;

    std::string_view Key(int row) const { return rows[static_cast<std::size_t>(row)][0]; }
    std::string_view Column(int row, int c) const {
        const auto& r = rows[static_cast<std::size_t>(row)];
        return static_cast<std::size_t>(c) + 1 < r.size() ? r[static_cast<std::size_t>(c) + 1] : std::string_view();
    }
    int Size() const { return static_cast<int>(rows.size()); }
    int Find(std::string_view key) const;  // row index or -1 (tables are sorted by key)
};

// Reads FOLDER/NAME.ix5. Returns false (with a reason in error) when the file cannot be read.
bool ReadTable(const std::string& folder, const std::string& name, Table& table, std::string& error);

// What a drawn code must fit.
struct Patient {
    char sex = '1';      // MB field 10
    int ageYears = 0;    // whole years at admission
    int ageDays = 0;     // days from birth to admission
};

// Diagnosis codes (ICD rows), sorted into pools by what the checks allow.
class DiagnosisCodes {
public:
    void Build(const Table& icd, int year);
    bool Empty() const { return main_.empty(); }

    // A main diagnosis for a case in the given main cost centre ("M100"...), fitting the patient.
    std::string_view Main(Random& rng, std::string_view costCentre, const Patient& p) const;
    // A further diagnosis fitting the patient (general, or from the chapters of the cost centre).
    std::string_view Secondary(Random& rng, std::string_view costCentre, const Patient& p) const;
    // Codes of the special groups; empty when the release has none.
    std::string_view Birth(Random& rng) const;         // O80 to O82: the delivery itself
    std::string_view Gestation(Random& rng) const;     // O09: pregnancy duration
    std::string_view BirthOutcome(Random& rng) const;  // Z37: outcome of delivery
    std::string_view Newborn(Random& rng) const;       // Z38: liveborn infant
    std::string_view Perinatal(Random& rng, const Patient& p) const;  // P codes
    std::string_view Addition(Random& rng, const Patient& p) const;   // codes for the addition slot
    // Any code at all, ignoring restrictions (a coding mistake).
    std::string_view Any(Random& rng) const;

    bool Fits(int row, const Patient& p) const;

private:
    std::string_view Draw(Random& rng, const std::vector<int>& pool, const Patient& p) const;
    const std::vector<int>& PoolFor(std::string_view costCentre, bool main) const;

    const Table* icd_ = nullptr;
    std::vector<int> main_, secondary_, all_;
    std::vector<int> birth_, gestation_, outcome_, newborn_, perinatal_, addition_;
    // Main and further diagnoses by cost-centre chapters.
    std::vector<std::string> centres_;
    std::vector<std::vector<int>> centreMain_, centreSecondary_;
};

// Treatment codes (CHOP rows).
class TreatmentCodes {
public:
    void Build(const Table& chop, int year);
    bool Empty() const { return general_.empty(); }
    std::string_view General(Random& rng, const Patient& p) const;
    std::string_view Obstetric(Random& rng, const Patient& p) const;  // chapters 72 to 75
    std::string_view Any(Random& rng) const;
    bool Fits(int row, const Patient& p) const;

private:
    std::string_view Draw(Random& rng, const std::vector<int>& pool, const Patient& p) const;
    const Table* chop_ = nullptr;
    std::vector<int> general_, obstetric_, all_;
};

}  // namespace kvgen
