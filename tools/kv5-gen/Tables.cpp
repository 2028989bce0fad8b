/*
 * Loads the release's code tables and sorts their rows into the pools the generator draws codes
 * from. ReadTable unscrambles a file and splits it into rows of tab-separated views into the kept
 * text. DiagnosisCodes::Build and TreatmentCodes::Build then file each row index into pools by
 * what its columns say: validity years, sex and age group, code type and code prefix. The Draw
 * methods pick from a pool with the shared Random and check each pick against a Patient. Every
 * pick uses up numbers of that one sequence, so the output for a seed depends on the exact order
 * and count of calls.
 */
#include "Tables.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "Random.h"
#include "Scramble.h"

namespace kvgen {
namespace {

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Integer value of the leading digits, 0 when there are none (as the checks read year columns).
int IntOf(std::string_view s) {
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') break;
        v = v * 10 + (c - '0');
        if (v > 100000000) break;
    }
    return v;
}

bool AnyPrefix(std::string_view code, std::initializer_list<std::string_view> prefixes) {
    for (std::string_view p : prefixes)
        if (StartsWith(code, p)) return true;
    return false;
}

// Codes that the checks treat specially (deaths, special main-diagnosis rules, pairs of codes
// that need each other): they appear only where the generator places them on purpose.
bool SpecialDiagnosis(std::string_view code) {
    // Codes shorter than three characters count as special, so they never join the ordinary pools.
    // This also guards the code[1] and code[2] reads below.
    if (code.size() < 3) return true;
    char c = code[0];
    if (c == 'V' || c == 'W' || c == 'X' || c == 'Y' || c == 'U' || c == 'O' || c == 'P') return true;
    if (c == 'B' && code[1] == '2' && code[2] >= '0' && code[2] <= '4') return true;
    return AnyPrefix(code, {"Z3", "R95", "R96", "R98", "R99", "I461", "S18", "Z510", "Z511", "Z5182", "Z758",
                            "Z768", "F172", "F64", "R75", "Z21", "Z50", "Z54", "Z47", "T9", "T31", "T32",
                            "B95", "B96", "B97", "C97", "R65", "C958", "G826", "S147", "S247", "S347", "S0183",
                            "S2183", "S3183", "A39", "A40", "A41", "A48", "A49", "A81", "A84", "B16", "B18",
                            "G00", "J09", "J13", "J14"});
}

// Secondary-only codes that may not stand as main diagnosis.
bool SecondaryOnly(std::string_view code) {
    // Matches S, a digit, then "18" and a digit 4 to 9, so "S0184" matches and "S0183" does not.
    if (code.size() >= 5 && code[0] == 'S' && code[1] >= '0' && code[1] <= '9' && code[2] == '1' &&
        code[3] == '8' && code[4] >= '4' && code[4] <= '9')
        return true;
    return false;
}

// Validity of a row for the year: columns from/until (discharge year) and a second
// from/until pair that applies while the first range holds.
bool ValidFor(const Table& t, int row, int fromCol, int year) {
    // The first pair must contain the year. For example, from 2010 and until 2015 passes for 2012.
    // If the year lies inside a range built from the first pair with empty columns read as 0, the
    // second pair (the two columns after it) must also contain the year. An empty until in the
    // first pair gives u = 0, so the second pair is then ignored for any positive year.
    std::string_view from = t.Column(row, fromCol), until = t.Column(row, fromCol + 1);
    if (!until.empty() && IntOf(until) < year) return false;
    if (!from.empty() && year < IntOf(from)) return false;
    int f = IntOf(from), u = IntOf(until);
    if (f <= year && year <= u && (year < IntOf(t.Column(row, fromCol + 2)) || year > IntOf(t.Column(row, fromCol + 3))))
        return false;
    return true;
}

// A cost-centre string and the code prefixes whose diagnoses feed that centre's pools. A code can
// match the prefixes of several centres.
struct CentreChapters {
    const char* centre;
    std::initializer_list<std::string_view> prefixes;
};

const CentreChapters kCentreChapters[] = {
    {"M050", {"I21", "I26", "I46", "I50", "J96", "J18", "R57", "S06", "K92"}},
    {"M100", {"I", "J", "K", "E", "N1", "N3", "A0", "D5", "D6", "C1", "C3", "C9", "R"}},
    {"M200", {"K35", "K40", "K42", "K56", "K57", "K80", "M1", "M2", "M5", "S", "T8", "C1", "C2", "I70", "I83", "N20"}},
    {"M300", {"N7", "N8", "N9", "C5", "D25", "D27"}},
    {"M400", {"J0", "J1", "J2", "J4", "A0", "R50", "R56", "S0", "S4", "S5", "K35", "E10", "N39", "Q"}},
    {"M500", {"F"}},
    {"M600", {"H0", "H1", "H2", "H3", "H4", "H5"}},
    {"M700", {"H6", "H7", "H8", "H9", "J3", "C0", "C10", "C11", "C12", "C13", "C14", "C32"}},
    {"M800", {"L", "C43", "C44", "B35", "B86"}},
    {"M850", {"C", "D0"}},
    {"M900", {"I", "F0", "R26", "R54", "S72", "M80", "E86", "N39"}},
    {"M950", {"I6", "M1", "M4", "M5", "S72", "S82", "G35", "G20", "I2"}},
};

}  // namespace

int Table::Find(std::string_view key) const {
    // Binary search on the key column, which assumes the rows are sorted by key. Unsorted tables
    // make lookups miss.
    auto it = std::lower_bound(rows.begin(), rows.end(), key,
                               [](const std::vector<std::string_view>& r, std::string_view k) { return r[0] < k; });
    return it != rows.end() && (*it)[0] == key ? static_cast<int>(it - rows.begin()) : -1;
}

bool ReadTable(const std::string& folder, const std::string& name, Table& table, std::string& error) {
    std::string path = folder;
    if (!path.empty() && path.back() != '/') path += '/';
    path += name + ".ix5";
    // The file is read as bytes. Every byte is then unscrambled in place, and the first line is
    // dropped as a header.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    // The rows are string_views into table.content, so content must not change after the split or
    // the views dangle.
    table.name = name;
    table.content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    table.rows.clear();
    for (char& c : table.content) c = static_cast<char>(kv::Unscramble(static_cast<unsigned char>(c)));
    std::string_view text(table.content);
    std::size_t pos = text.find('\n');
    if (pos == std::string_view::npos) return true;  // a header only
    ++pos;
    // Stops once three or fewer characters remain, so a short tail such as a lone line end is not
    // read as a row.
    while (pos + 3 < text.size()) {
        std::size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos) eol = text.size();
        std::string_view line = text.substr(pos, eol - pos);
        std::vector<std::string_view> row;
        std::size_t start = 0;
        // Each field runs up to the next tab. A line with n tabs gives n + 1 fields, and an empty
        // line gives one empty field.
        for (;;) {
            std::size_t tab = line.find('\t', start);
            row.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
            if (tab == std::string_view::npos) break;
            start = tab + 1;
        }
        // Rows with an empty key are dropped, which keeps Key() and Find() free of blank entries.
        if (!row[0].empty()) table.rows.push_back(std::move(row));
        pos = eol + 1;
    }
    return true;
}

// --- diagnoses -------------------------------------------------------------------------------

bool DiagnosisCodes::Fits(int row, const Patient& p) const {
    // Column 3 restricts sex and column 4 holds an age-group letter. An empty or longer group
    // column, or an unknown letter, allows any age.
    std::string_view sex = icd_->Column(row, 3);
    if (!sex.empty() && (sex.size() != 1 || sex[0] != p.sex)) return false;
    std::string_view group = icd_->Column(row, 4);
    if (group.size() != 1) return true;
    switch (group[0]) {
        case 'a': return p.ageDays <= 365;
        // Groups b, c and d also shut out patients with ageDays 0, so the newborn patient {'1', 0,
        // 0} never fits them.
        case 'b': return p.ageYears <= 1 && p.ageDays != 0;
        case 'c': return p.ageYears <= 9 && p.ageDays != 0;
        case 'd': return p.ageYears <= 18 && p.ageDays != 0;
        case 'e': return p.ageDays >= 28;
        case 'f': return p.ageYears >= 1;
        case 'g': return p.ageYears >= 8 && p.ageYears <= 19;
        case 'h': return p.ageYears >= 12 && p.ageYears <= 55;
        case 'j': return p.ageYears >= 15;
        case 'k': return p.ageYears >= 30;
        default: return true;
    }
}

void DiagnosisCodes::Build(const Table& icd, int year) {
    icd_ = &icd;
    // Only the centre names are copied. The prefixes are read again from kCentreChapters by index,
    // so centres_ must keep the same order as that array.
    for (const auto& [centre, prefixes] : kCentreChapters) {
        (void)prefixes;
        centres_.emplace_back(centre);
    }
    centreMain_.assign(centres_.size(), {});
    centreSecondary_.assign(centres_.size(), {});
    for (int row = 0; row < icd.Size(); ++row) {
        std::string_view code = icd.Key(row);
        // all_ takes every row before any filter, including rows invalid for the year, because
        // Any() is meant to ignore restrictions.
        all_.push_back(row);
        if (!ValidFor(icd, row, 7, year)) continue;
        std::string_view type = icd.Column(row, 1);
        bool rare = icd.Column(row, 5) == "1";
        if (rare) continue;
        // Codes starting O80 to O82 go to birth_ only (when main-eligible) and skip every other
        // pool, so ordinary draws never produce them.
        if (StartsWith(code, "O80") || StartsWith(code, "O81") || StartsWith(code, "O82")) {
            if (type != "2" && icd.Column(row, 6) != "2") birth_.push_back(row);
            continue;
        }
        if (StartsWith(code, "O09")) gestation_.push_back(row);
        if (StartsWith(code, "Z37")) outcome_.push_back(row);
        if (StartsWith(code, "Z38") && type != "2" && icd.Column(row, 6) != "2") newborn_.push_back(row);
        // The prefix pools are filled before the SpecialDiagnosis filter. P codes, for instance,
        // are special yet still reach perinatal_.
        if (code[0] == 'P' && !StartsWith(code, "P95") && !StartsWith(code, "P964")) perinatal_.push_back(row);
        if (SpecialDiagnosis(code)) continue;
        // A code may be main only if neither column 1 nor column 6 is "2" and it is not
        // secondary-only. A type-"2" code goes to addition_ and secondary_ but never to main_.
        bool main = type != "2" && icd.Column(row, 6) != "2" && !SecondaryOnly(code);
        if (main) main_.push_back(row);
        if (type == "2") addition_.push_back(row);
        secondary_.push_back(row);
        // A code joins every centre whose prefix it matches. For example, "I210" matches M050 via
        // "I21", M100 and M900 via "I", and M950 via "I2", so it lands in all four.
        for (std::size_t c = 0; c < centres_.size(); ++c) {
            if (!AnyPrefix(code, kCentreChapters[c].prefixes)) continue;
            if (main) centreMain_[c].push_back(row);
            centreSecondary_[c].push_back(row);
        }
    }
}

const std::vector<int>& DiagnosisCodes::PoolFor(std::string_view costCentre, bool main) const {
    // An unknown centre, or a centre whose pool is empty, falls back to the overall main or
    // secondary pool.
    for (std::size_t c = 0; c < centres_.size(); ++c) {
        if (centres_[c] != costCentre) continue;
        const std::vector<int>& pool = main ? centreMain_[c] : centreSecondary_[c];
        if (!pool.empty()) return pool;
    }
    return main ? main_ : secondary_;
}

std::string_view DiagnosisCodes::Draw(Random& rng, const std::vector<int>& pool, const Patient& p) const {
    if (pool.empty()) return {};
    // Up to 16 random picks, each using up one number of the sequence. The result is empty when
    // none fits the patient, even if a fitting code exists in the pool.
    for (int attempt = 0; attempt < 16; ++attempt) {
        int row = pool[static_cast<std::size_t>(rng.Below(static_cast<int>(pool.size())))];
        if (Fits(row, p)) return icd_->Key(row);
    }
    return {};
}

std::string_view DiagnosisCodes::Main(Random& rng, std::string_view costCentre, const Patient& p) const {
    // Three stages: the centre pool, then all of main_, then a full scan. The result is empty only
    // when no main code fits the patient at all.
    std::string_view code = Draw(rng, PoolFor(costCentre, true), p);
    if (code.empty()) code = Draw(rng, main_, p);
    // A patient few codes fit: the first fitting code from a random place on.
    for (std::size_t i = 0, n = main_.size(), at = static_cast<std::size_t>(rng.Below(static_cast<int>(n)));
         code.empty() && i < n; ++i)
        if (Fits(main_[(at + i) % n], p)) code = icd_->Key(main_[(at + i) % n]);
    return code;
}

std::string_view DiagnosisCodes::Secondary(Random& rng, std::string_view costCentre, const Patient& p) const {
    // Only 60 in 100 cases try the centre's pool first. The rest, and any failed attempt, draw
    // from the whole secondary pool.
    std::string_view code = rng.Percent(60) ? Draw(rng, PoolFor(costCentre, false), p) : std::string_view();
    if (code.empty()) code = Draw(rng, secondary_, p);
    return code;
}

// These pools are checked against a fixed patient of sex '2', 30 years and 11000 days, not against
// the case's own patient.
std::string_view DiagnosisCodes::Birth(Random& rng) const { return Draw(rng, birth_, Patient{'2', 30, 11000}); }
std::string_view DiagnosisCodes::Gestation(Random& rng) const { return Draw(rng, gestation_, Patient{'2', 30, 11000}); }
std::string_view DiagnosisCodes::BirthOutcome(Random& rng) const { return Draw(rng, outcome_, Patient{'2', 30, 11000}); }
std::string_view DiagnosisCodes::Newborn(Random& rng) const {
    // The usual newborn code first: a singleton born in hospital.
    int row = icd_ ? icd_->Find("Z380") : -1;
    if (row >= 0 && rng.Percent(85)) return icd_->Key(row);
    return Draw(rng, newborn_, Patient{'1', 0, 0});
}
std::string_view DiagnosisCodes::Perinatal(Random& rng, const Patient& p) const { return Draw(rng, perinatal_, p); }
std::string_view DiagnosisCodes::Addition(Random& rng, const Patient& p) const { return Draw(rng, addition_, p); }
std::string_view DiagnosisCodes::Any(Random& rng) const {
    // Draws over every row, ignoring year, sex and age. Empty only when the table has no rows.
    return all_.empty() ? std::string_view() : icd_->Key(all_[static_cast<std::size_t>(rng.Below(static_cast<int>(all_.size())))]);
}

// --- treatments ------------------------------------------------------------------------------

bool TreatmentCodes::Fits(int row, const Patient& p) const {
    // Column 2 restricts sex. An "i" in column 3 limits the code to ages 12 to 55.
    std::string_view sex = chop_->Column(row, 2);
    if (!sex.empty() && (sex.size() != 1 || sex[0] != p.sex)) return false;
    if (chop_->Column(row, 3) == "i" && (p.ageYears < 12 || p.ageYears > 55)) return false;
    return true;
}

void TreatmentCodes::Build(const Table& chop, int year) {
    chop_ = &chop;
    for (int row = 0; row < chop.Size(); ++row) {
        std::string_view code = chop.Key(row);
        all_.push_back(row);
        std::string_view type = chop.Column(row, 1);
        // Rows of type "2" or "3" and rows outside their validity range (columns 5 on) are
        // skipped. Before 2009 rows whose column 11 is "0" are skipped too. Every row still
        // reaches all_ first.
        if (type == "2" || type == "3" || !ValidFor(chop, row, 5, year)) continue;
        if (year < 2009 && chop.Column(row, 11) == "0") continue;
        if (StartsWith(code, "8981") || StartsWith(code, "9999")) continue;
        // Codes whose first two characters are 72 to 75 are obstetric, for example "7411".
        // Everything else that passed goes to general_.
        if (code.size() >= 2 && code[0] == '7' && code[1] >= '2' && code[1] <= '5')
            obstetric_.push_back(row);
        else
            general_.push_back(row);
    }
}

std::string_view TreatmentCodes::Draw(Random& rng, const std::vector<int>& pool, const Patient& p) const {
    if (pool.empty()) return {};
    for (int attempt = 0; attempt < 16; ++attempt) {
        int row = pool[static_cast<std::size_t>(rng.Below(static_cast<int>(pool.size())))];
        if (Fits(row, p)) return chop_->Key(row);
    }
    return {};
}

std::string_view TreatmentCodes::General(Random& rng, const Patient& p) const { return Draw(rng, general_, p); }
std::string_view TreatmentCodes::Obstetric(Random& rng, const Patient& p) const {
    std::string_view code = Draw(rng, obstetric_, p);
    // Falls back to a general code when no obstetric pick fits, so the result is empty only if
    // both draws fail.
    return code.empty() ? General(rng, p) : code;
}
std::string_view TreatmentCodes::Any(Random& rng) const {
    return all_.empty() ? std::string_view() : chop_->Key(all_[static_cast<std::size_t>(rng.Below(static_cast<int>(all_.size())))]);
}

}  // namespace kvgen
