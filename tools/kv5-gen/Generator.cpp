/*
 * Writes synthetic delivery files of hospital case records. Run splits the requested case count
 * into deliveries. For each delivery it first draws every case's Skeleton from a random stream of
 * its own, so the MX header can state the line count, then writes the header, a leading MB line
 * holding only a linkage key, and the cases. GenerateCase draws stay, patient, codes and treatment
 * dates into Generator members, applies faults that alter codes or dates, builds the MB, MN, MP,
 * MD and MK field arrays as string views, applies faults on single fields, and streams the lines
 * through the buffered Output. LoadRelease reads the code tables a Generator draws from, and
 * Generate runs one Generator over a FILE.
 */
#include "Generator.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "CivilDate.h"
#include "Random.h"

namespace kvgen {
namespace {

// --- value lists ------------------------------------------------------------------------------

enum Centre { kM000, kM050, kM100, kM200, kM300, kM400, kM500, kM600, kM700, kM800, kM850, kM900, kM950, kM960,
              kM970, kM990, kCentreCount };
// One code per Centre value in enum order; Skeleton::centre stores the index, and kCentreCount
// also sizes the per-centre weight tables in DrawSkeleton.
constexpr const char* kCentreCodes[kCentreCount] = {"M000", "M050", "M100", "M200", "M300", "M400", "M500", "M600",
                                                    "M700", "M800", "M850", "M900", "M950", "M960", "M970", "M990"};

// Paired by index with kCantonWeights; Run draws a delivery's canton from them when the cantonal
// variant is neither LU nor GR.
constexpr const char* kCantons[26] = {"AG", "AI", "AR", "BE", "BL", "BS", "FR", "GE", "GL", "GR", "JU", "LU", "NE",
                                      "NW", "OW", "SG", "SH", "SO", "SZ", "TG", "TI", "UR", "VD", "VS", "ZH", "ZG"};
// Roughly the share of hospital cases per canton.
constexpr int kCantonWeights[26] = {70, 2, 6, 120, 25, 45, 30, 55, 4, 22, 8, 40, 20,
                                    4,  3, 55, 8, 25, 12, 25, 40, 3, 80, 35, 170, 12};
// Cantons a delivery may take under the LU variant, both when drawn and when taken from the
// register.
constexpr const char* kCantonsLU[6] = {"LU", "NW", "OW", "SZ", "UR", "ZG"};

// Third header field, drawn uniformly; the escaped bytes are written to the output as they stand.
constexpr const char* kShortTexts[] = {"Spital", "Klinik", "KSA", "Insel", "USZ", "Z\xFCrich", "Gen\xE8ve", "HUG",
                                       "Kantonsp", "Regiosp"};

// Nationality codes NatioCode prefers when MB field 14 is not CHE.
constexpr const char* kForeignNations[] = {"DEU", "ITA", "PRT", "FRA", "SRB", "XKX", "ESP", "TUR", "AUT", "MKD"};
// Preferred codes for the 7% of patients whose MB field 13 carries a country code instead of a
// postal code.
constexpr const char* kNeighbourCountries[] = {"DEU", "FRA", "ITA", "AUT", "LIE"};
// Fallback values for MK field 9 in the GR variant, used when the vsnr table is empty or in the
// 30% of draws that skip it.
constexpr const char* kVsnrCodes[] = {"UV", "MV", "IV", "SZ", "GE"};
// MK field 6 in the GR variant, left empty for centres M500, M950 and M990.
constexpr const char* kDrgVersions[] = {"5.0A", "5.0G", "4.0A"};
// First part of the optional MD field 677, followed by ';' and a number, e.g. "B05AA01;12".
constexpr const char* kAtcCodes[] = {"L01XC02", "L01XC03", "B02BD02", "J05AX08", "L04AB02", "B05AA01"};
// Texts for MD field 678, chosen for 1% of MD lines.
constexpr const char* kFreeTexts[] = {"R\xFC" "ckverlegung", "Verlegung intern", "Transfert CHUV", "Patient \xE9tranger",
                                      "Nachkontrolle"};

// --- kinds of cases ---------------------------------------------------------------------------

enum Kind : std::uint8_t { kGeneral, kNewborn, kMother, kPsychiatry, kRehab, kGeriatric };

// What a case consists of; drawn first for a whole delivery so that the header can carry the
// delivery's line count.
struct Skeleton {
    // 'A', 'B' or 'C'; only category A gets a discharge, and B and C stay open.
    char category;
    // '1', '2' or '3' as drawn; only type '3' together with category A gives an MD line.
    char type;  // treatment type, MB field 19
    // Index into kCentreCodes.
    std::uint8_t centre;
    // A Kind value; it fixes the centre of special kinds, the age band and the length of stay.
    std::uint8_t kind;
    // Whether the MN, MP, MD and MK lines follow the MB line.
    bool mn, mp, md, mk;
    // The MB line plus one line per flag, e.g. a category A newborn with MD and without MK counts
    // 3.
    int Lines() const { return 1 + mn + mp + md + mk; }
};

// The faults a data manager makes.
enum Fault {
    // ApplyCaseFault handles kUnknownDiagnosis, kUnknownTreatment, kDatesOutOfOrder, kSlotGap,
    // kOutsidePeriod and kRestrictedCode on codes and dates; ApplyFieldFault handles the others on
    // built fields.
    kEmptyField, kInvalidValue, kUnknownDiagnosis, kUnknownTreatment, kDatesOutOfOrder, kSlotGap,
    kWrongIndicator, kAgeMismatch, kMissingHour, kNewbornFault, kPsychiatryFault, kPatientGroupFault,
    kOutsidePeriod, kLinkageCode, kRestrictedCode, kCantonalFault, kFaultCount
};
// One weight per Fault in enum order, 104 in total; an empty field, for instance, is drawn 14
// times in 104.
constexpr int kFaultWeights[kFaultCount] = {14, 14, 14, 8, 8, 6, 6, 5, 4, 3, 3, 5, 3, 3, 6, 2};

// --- output -----------------------------------------------------------------------------------

class Output {
public:
    // Owns an 8 MiB buffer; the FILE is not closed here.
    explicit Output(std::FILE* f) : f_(f), buf_(new char[kCapacity]) {}
    // Pending bytes are written on destruction, so output is complete even without a final
    // explicit Flush.
    ~Output() { Flush(); }

    // Flushes first when s would not fit; a string larger than the whole buffer is written
    // straight after that flush, which keeps the byte order intact.
    void Put(std::string_view s) {
        if (s.empty()) return;
        if (len_ + s.size() > kCapacity) Flush();
        if (s.size() > kCapacity) {
            Write(s.data(), s.size());
            return;
        }
        std::memcpy(buf_.get() + len_, s.data(), s.size());
        len_ += s.size();
    }
    void Put(char c) {
        // Flushes only when the buffer is exactly full, which is enough because each call adds a
        // single byte.
        if (len_ == kCapacity) Flush();
        buf_[len_++] = c;
    }
    // Every value is followed by '|', so each line ends with a separator before CR LF.
    void Field(std::string_view s) {
        Put(s);
        Put('|');
    }
    // Lines end with CR LF; lines counts these calls and ends up in Summary::lines.
    void EndLine() {
        Put('\r');
        Put('\n');
        ++lines;
    }
    void Flush() {
        if (len_) Write(buf_.get(), len_);
        len_ = 0;
    }

    // bytes counts every byte handed to Write, including bytes after a failed write.
    long long lines = 0, bytes = 0;
    // Set by the first short fwrite; later writes are skipped, and Run stops after the current
    // delivery.
    bool failed = false;

private:
    // 8 << 20 is 8,388,608 bytes.
    static constexpr std::size_t kCapacity = 8u << 20;
    void Write(const char* p, std::size_t n) {
        if (!failed && std::fwrite(p, 1, n, f_) != n) failed = true;
        bytes += static_cast<long long>(n);
    }
    std::FILE* f_;
    std::unique_ptr<char[]> buf_;
    std::size_t len_ = 0;
};

// Texts made for the current case; views into it stay valid until the next case.
class Arena {
public:
    // Called at the start of each case and each header; every view handed out before then becomes
    // invalid.
    void Reset() { used_ = 0; }
    // Bump allocation with no alignment, since only characters are stored.
    char* Take(std::size_t n) {
        if (used_ + n > sizeof buf_) used_ = 0;  // never reached: a case needs a few kilobytes
        char* p = buf_ + used_;
        used_ += n;
        return p;
    }
    std::string_view Copy(std::string_view s) {
        char* p = Take(s.size());
        if (!s.empty()) std::memcpy(p, s.data(), s.size());
        return {p, s.size()};
    }
    // The magnitude is taken as unsigned so the most negative value needs no special case; e.g.
    // -45 fills tmp with "54" and returns "-45".
    std::string_view Int(long long v) {
        char tmp[24];
        int n = 0;
        bool negative = v < 0;
        unsigned long long u = negative ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
        do {
            tmp[n++] = static_cast<char>('0' + u % 10);
            u /= 10;
        } while (u);
        char* p = Take(static_cast<std::size_t>(n + negative));
        int k = 0;
        if (negative) p[k++] = '-';
        while (n) p[k++] = tmp[--n];
        return {p, static_cast<std::size_t>(k)};
    }
    // Fixed-width decimal with leading zeros.
    std::string_view Digits(long long v, int width) {
        // Keeps only the lowest width digits, e.g. Digits(1234, 2) gives "34" and Digits(7, 3)
        // gives "007".
        char* p = Take(static_cast<std::size_t>(width));
        for (int i = width - 1; i >= 0; --i, v /= 10) p[i] = static_cast<char>('0' + v % 10);
        return {p, static_cast<std::size_t>(width)};
    }
    // YYYYMMDD for a day number, e.g. day 0 gives "19700101".
    std::string_view Date(int day) {
        Civil c = CivilFromDays(day);
        char* p = Take(8);
        WriteDigits(p, c.year, 4);
        WriteDigits(p + 4, c.month, 2);
        WriteDigits(p + 6, c.day, 2);
        return {p, 8};
    }
    // Same as Date with a two-digit hour appended, giving YYYYMMDDHH.
    std::string_view DateHour(int day, int hour) {
        Civil c = CivilFromDays(day);
        char* p = Take(10);
        WriteDigits(p, c.year, 4);
        WriteDigits(p + 4, c.month, 2);
        WriteDigits(p + 6, c.day, 2);
        WriteDigits(p + 8, hour, 2);
        return {p, 10};
    }
    // Upper-case hex of the low 4*digits bits with leading zeros; 16 digits show a whole 64-bit
    // value.
    std::string_view Hex(std::uint64_t v, int digits) {
        static const char kHex[] = "0123456789ABCDEF";
        char* p = Take(static_cast<std::size_t>(digits));
        for (int i = digits - 1; i >= 0; --i, v >>= 4) p[i] = kHex[v & 15];
        return {p, static_cast<std::size_t>(digits)};
    }
    // Joins two views into fresh arena space; used for composite values such as "F03" followed by
    // a case number.
    std::string_view Concat(std::string_view a, std::string_view b) {
        char* p = Take(a.size() + b.size());
        if (!a.empty()) std::memcpy(p, a.data(), a.size());
        if (!b.empty()) std::memcpy(p + a.size(), b.data(), b.size());
        return {p, a.size() + b.size()};
    }

private:
    static void WriteDigits(char* p, int v, int width) {
        for (int i = width - 1; i >= 0; --i, v /= 10) p[i] = static_cast<char>('0' + v % 10);
    }
    // 64 KiB of text per case; views made here die with the next Reset.
    char buf_[1 << 16];
    std::size_t used_ = 0;
};

// --- the generator ----------------------------------------------------------------------------

constexpr int kMdFields = 696;
// Slot 0 holds the main diagnosis, slot 1 the addition and slots 2 and up the secondary diagnoses;
// see AddDiagnosis and MdDiagnosisField.
constexpr int kMdDiagnosisSlots = 51;
// Maximum number of treatments per case; slot 0 carries a date with hour.
constexpr int kMdTreatmentSlots = 100;

// Main cost centres whose cases need no main treatment: M100, M400, M500, M900, M950.
bool MayGoUntreated(std::uint8_t centre) {
    // DrawCodes forces at least one treatment for every other centre.
    return centre == kM100 || centre == kM400 || centre == kM500 || centre == kM900 || centre == kM950;
}

// MD field of diagnosis slot s: 3 for the main diagnosis, 6 for the addition, then every third
// field from 7, so slot 50 lands on field 151.
int MdDiagnosisField(int s) { return s == 0 ? 3 : s == 1 ? 6 : 7 + 3 * (s - 2); }
// Each treatment owns five MD fields, with its date two fields after the code; slot 99 uses 649
// and 651, below the fields from 654 up that BuildMD fills.
int MdTreatmentField(int t) { return 154 + 5 * t; }

// What DrawPatient keeps of a patient, so that a later case of the same delivery can reuse the id,
// birth day and sex.
struct PatientRecord {
    std::uint64_t id;
    int birth;
    char sex;
};

// Per-delivery data shared by header and cases: institution goes to the header and MB field 1,
// canton to MB field 3 and MK field 1, sites bounds MB field 2, and number goes to the header and
// MD field 662.
struct Delivery {
    std::string institution;
    const char* canton;
    int sites;
    int number;
};

// Holds the whole state of the case being made; the Draw and Build methods pass data only through
// these members, so GenerateCase's call order matters.
class Generator {
public:
    // The period is the calendar year opt.year; layout 50 gives 50 MB fields with 10 code slots,
    // and any other layout gives 90 fields with 30 slots.
    Generator(const Options& o, const Release& r, std::FILE* f) : opt_(o), rel_(r), out_(f) {
        periodStart_ = DaysFromCivil(o.year, 1, 1);
        periodEnd_ = DaysFromCivil(o.year, 12, 31);
        mbFields_ = o.layout == 50 ? 50 : 90;
        mbSlots_ = mbFields_ == 50 ? 10 : 30;
    }

    bool Run(Summary& summary, std::string& error);

private:
    // Drawing the parts of a case.
    Skeleton DrawSkeleton(Random& rng, const Delivery& d) const;
    // Resets the arena, then draws, corrupts, builds and writes one case.
    void GenerateCase(const Skeleton& sk, const Delivery& d, long long caseNumber);
    // Needs admission_ set first, because ages and birth dates are measured from it.
    void DrawPatient(const Skeleton& sk);
    void DrawStay(const Skeleton& sk);
    void DrawCodes(const Skeleton& sk);
    // Needs the stay and the codes first.
    void DrawTreatmentDates();
    void BuildMB(const Skeleton& sk, const Delivery& d);
    void BuildMN();
    void BuildMP(const Skeleton& sk);
    void BuildMD(const Skeleton& sk, const Delivery& d, long long caseNumber);
    void BuildMK(const Skeleton& sk, const Delivery& d);
    bool ApplyCaseFault(Fault f, const Skeleton& sk);
    bool ApplyFieldFault(Fault f, const Skeleton& sk);
    void WriteCase(const Skeleton& sk);
    void WriteHeader(const Delivery& d, long long lines);
    void WriteLeadingLine();

    // MB diagnosis slots start at field 29 in both layouts, e.g. slot 9 is field 38 in the
    // 50-field layout.
    int MbDiagnosisField(int n) const { return 29 + n; }
    // Slot 0 sits just before the start field and later slots after it: 39, then 41 to 49 in the
    // 50-field layout with the date at 40; 59, then 61 to 89 in the 90-field layout with the date
    // at 60.
    int MbTreatmentField(int n) const {
        if (mbFields_ == 50) return n == 0 ? 39 : 40 + n;
        return n == 0 ? 59 : 60 + n;
    }
    int MbStartField() const { return mbFields_ == 50 ? 40 : 60; }

    std::string_view PlzCode();
    std::string_view NatioCode(const char* const* preferred, int n);
    std::string_view CorruptCode(std::string_view code);
    // Linear scans over the filled slots keep a case's codes distinct; the empty addition slot
    // never matches, since empty codes are rejected before the scan.
    bool HasDiagnosis(std::string_view code) const {
        for (int s = 0; s < diagCount_; ++s)
            if (diag_[s] == code) return true;
        return false;
    }
    bool HasTreatment(std::string_view code) const {
        for (int t = 0; t < treatCount_; ++t)
            if (treat_[t] == code) return true;
        return false;
    }
    // Ignores empty codes, duplicates and a full list; a code added after a lone main diagnosis
    // skips slot 1, e.g. [main] becomes [main, empty, code] with diagCount_ 3.
    void AddDiagnosis(std::string_view code) {
        if (code.empty() || HasDiagnosis(code) || diagCount_ >= kMdDiagnosisSlots) return;
        if (diagCount_ == 1) diag_[diagCount_++] = {};  // the addition slot stays empty
        diag_[diagCount_++] = code;
    }
    // Ignores empty codes, duplicates and a full list; unlike diagnoses, no slot is reserved.
    void AddTreatment(std::string_view code) {
        if (code.empty() || HasTreatment(code) || treatCount_ >= kMdTreatmentSlots) return;
        treat_[treatCount_++] = code;
    }

    const Options& opt_;
    const Release& rel_;
    Output out_;
    // Reseeded for each delivery in Run from the master stream.
    Random rng_{0};
    Arena arena_;
    int periodStart_, periodEnd_;
    int mbFields_, mbSlots_;

    // Recent patients of the delivery, for readmissions.
    std::vector<PatientRecord> recent_;
    // Next entry of recent_ to overwrite once it holds 4096 patients.
    std::size_t recentNext_ = 0;

    // The current case.
    Patient patient_;
    // Never zero; written as 16 hex digits in MB field 4.
    std::uint64_t patientId_ = 0;
    int birth_ = 0;
    // Birth known by its year only; MB field 11 then ends in 0000 and ageDays is set to 100000.
    bool birthUnknown_ = false;
    // Day numbers and hours 0 to 23; admission_ may lie before the period for categories A and C.
    int admission_ = 0, admissionHour_ = 0;
    int discharge_ = -1, dischargeHour_ = 0;  // -1: no discharge (categories B and C)
    // Written to MB fields 22 and 21; leave hours are subtracted from the stay before ICU hours
    // are drawn.
    int leaveHours_ = 0, icuHours_ = 0;
    // Kept after BuildMB because BuildMP derives its detail codes from them.
    char admissionType_ = '2', decision_ = '1', placeAfter_ = '1', careAfter_ = '1';
    char placeBefore_ = '1', referral_ = '1';
    bool stillbirth_ = false;
    int birthWeight_ = 0, gestation_ = 0;  // newborns
    // Views into release tables or the arena; once a second code is added, the count includes the
    // empty addition slot.
    std::array<std::string_view, kMdDiagnosisSlots> diag_{};
    int diagCount_ = 0;
    std::array<std::string_view, kMdTreatmentSlots> treat_{};
    // Slot 0 holds YYYYMMDDHH, the others YYYYMMDD.
    std::array<std::string_view, kMdTreatmentSlots> treatDate_{};
    int treatCount_ = 0;
    // Day numbers of a break inside the stay, -1 when there is none; written to MD fields 663 to
    // 665.
    int interruptionStart_ = -1, interruptionEnd_ = -1;
    char interruptionKind_ = '1';

    // Sized for the 90-field layout; the 50-field layout uses and writes only the first 50 fields.
    std::array<std::string_view, 90> mb_{};
    std::array<std::string_view, 18> mn_{};
    std::array<std::string_view, 33> mp_{};
    std::array<std::string_view, kMdFields> md_{};
    std::array<std::string_view, 30> mk_{};
    // How many MK fields WriteCase writes; BuildMK sets it for each cantonal variant.
    int mkFields_ = 20;
    // Counts cases drawn as faulty; each drawn fault changes the case in some way.
    long long faultyCases_ = 0;
};

// Uses the caller's rng rather than rng_, so a delivery's skeletons come from a stream separate
// from the case details.
Skeleton Generator::DrawSkeleton(Random& rng, const Delivery& d) const {
    Skeleton s{};
    // Weights 950, 40 and 10 select categories A, B and C.
    static const int kCategory[] = {950, 40, 10};
    s.category = "ABC"[rng.Weighted(kCategory)];
    if (s.category == 'A') {
        static const int kKinds[] = {715, 75, 70, 60, 45, 35};
        s.kind = static_cast<std::uint8_t>(rng.Weighted(kKinds));
    } else if (s.category == 'B') {
        // B and C cases are never newborns or mothers, so MN lines appear only for category A.
        static const int kKinds[] = {250, 0, 0, 300, 300, 150};
        s.kind = static_cast<std::uint8_t>(rng.Weighted(kKinds));
    } else {
        static const int kKinds[] = {100, 0, 0, 500, 200, 200};
        s.kind = static_cast<std::uint8_t>(rng.Weighted(kKinds));
    }
    // Special kinds have fixed centres; newborns go to M300 in 70% of cases and to M400 otherwise.
    switch (s.kind) {
        case kNewborn: s.centre = rng.Percent(70) ? kM300 : kM400; break;
        case kMother: s.centre = kM300; break;
        case kPsychiatry: s.centre = kM500; break;
        case kRehab: s.centre = kM950; break;
        case kGeriatric: s.centre = kM900; break;
        default: {
            // M960 and M970 exist from 2016.
            static const int kCentres[kCentreCount] = {0, 15, 330, 300, 30, 50, 0, 20, 25, 8, 10, 0, 0, 5, 5, 20};
            // Zero weights keep general cases off M000, M500, M900 and M950, and off M960 and M970
            // before 2016.
            static const int kCentresBefore2016[kCentreCount] = {0, 15, 330, 300, 30, 50, 0, 20, 25, 8, 10, 0, 0, 0, 0, 20};
            s.centre = static_cast<std::uint8_t>(opt_.year >= 2016 ? rng.Weighted(kCentres) : rng.Weighted(kCentresBefore2016));
        }
    }
    // Only category A general cases and some category A psychiatry cases in BE get a type other
    // than 3.
    s.type = '3';
    if (s.category == 'A' && s.kind == kGeneral) {
        // A careful data manager knows the treatment type: "unknown" (9) is written only as a fault.
        static const int kTypes[] = {25, 975, 0};
        s.type = "139"[rng.Weighted(kTypes)];
    }
    if (s.category == 'A' && s.kind == kPsychiatry && std::strcmp(d.canton, "BE") == 0 && rng.Percent(10))
        s.type = '2';
    // An MD line needs category A and type 3; MP lines go to psychiatry cases of categories A and
    // C.
    s.md = s.category == 'A' && s.type == '3';
    s.mn = s.category == 'A' && s.kind == kNewborn;
    s.mp = s.kind == kPsychiatry && s.category != 'B';
    // LU gives an MK line to half of category A cases, GR to every category A case, and other
    // variants to 6 per mille of all cases.
    switch (opt_.mkVariant) {
        case kMkLU: s.mk = s.category == 'A' && rng.Percent(50); break;
        case kMkGR: s.mk = s.category == 'A'; break;
        default: s.mk = rng.Permille(60);
    }
    return s;
}

// A random postal code key, or the fixed fallback when the plz table is empty.
std::string_view Generator::PlzCode() {
    const Table& t = rel_.plz;
    if (t.Size() == 0) return "8000";
    return t.Key(rng_.Below(t.Size()));
}

// In 80% of draws a preferred code, kept only if the natio table lists it or is empty; otherwise
// up to 8 random table keys other than CHE, then preferred[0] as a last resort.
std::string_view Generator::NatioCode(const char* const* preferred, int n) {
    const Table& t = rel_.natio;
    if (rng_.Percent(80)) {
        const char* code = preferred[rng_.Below(n)];
        if (t.Size() == 0 || t.Find(code) >= 0) return code;
    }
    for (int attempt = 0; attempt < 8 && t.Size() > 0; ++attempt) {
        std::string_view k = t.Key(rng_.Below(t.Size()));
        if (k != "CHE") return k;
    }
    return preferred[0];
}

void Generator::DrawPatient(const Skeleton& sk) {
    // Reset here because DrawStay decides on a stillbirth only after this call.
    stillbirth_ = false;
    // A readmission of a recent patient.
    bool adult = sk.kind == kGeneral || sk.kind == kGeriatric || sk.kind == kPsychiatry || sk.kind == kRehab;
    // 10% of adult-kind cases outside M400 reuse a patient seen earlier in this delivery; Run
    // clears recent_ for each delivery.
    if (adult && sk.centre != kM400 && !recent_.empty() && rng_.Percent(10)) {
        const PatientRecord& p = recent_[static_cast<std::size_t>(rng_.Below(static_cast<int>(recent_.size())))];
        int minimumAge = sk.kind == kGeriatric ? 65 : sk.kind == kRehab ? 30 : 16;
        // A remembered patient too young for this kind falls through to a new patient; a reused
        // patient is not pushed onto recent_ again.
        if (AgeInYears(p.birth, admission_) >= minimumAge) {
            patientId_ = p.id;
            birth_ = p.birth;
            patient_.sex = p.sex;
            birthUnknown_ = false;
            patient_.ageDays = admission_ - birth_;
            patient_.ageYears = AgeInYears(birth_, admission_);
            return;
        }
    }
    do patientId_ = rng_.Next();
    while (patientId_ == 0);
    birthUnknown_ = false;
    // '2' in 51% of draws; mothers are forced to '2' below.
    patient_.sex = rng_.Percent(51) ? '2' : '1';
    int years = 0;
    switch (sk.kind) {
        case kNewborn: years = -1; break;
        case kMother: patient_.sex = '2', years = rng_.Between(18, 30) + rng_.Below(14); break;
        case kPsychiatry: years = rng_.Between(16, 40) + rng_.Below(45); break;
        case kRehab: years = rng_.Between(40, 65) + rng_.Below(30); break;
        case kGeriatric: years = rng_.Between(72, 85) + rng_.Below(16); break;
        default:
            if (sk.centre == kM400) {
                // Centre M400 takes children: a fifth are infants under one year and the rest are
                // drawn between 1 and 16.
                years = rng_.Percent(20) ? 0 : rng_.Between(1, 16);
            } else {
                // Age bands 0, 1 to 14, 15 to 39, 40 to 64, 65 to 79 and 80 to 100, picked with
                // these weights.
                static const int kBands[] = {10, 40, 170, 300, 290, 190};
                static const int kLow[] = {0, 1, 15, 40, 65, 80}, kHigh[] = {0, 14, 39, 64, 79, 100};
                int b = rng_.Weighted(kBands);
                years = rng_.Between(kLow[b], kHigh[b]);
            }
    }
    // years -1 marks a newborn and 0 an infant.
    if (years < 0) {
        birth_ = admission_;  // born in this hospital on the admission day
    } else if (years == 0) {
        birth_ = admission_ - rng_.Between(1, 360);
    } else {
        Civil a = CivilFromDays(admission_);
        // A random day of the birth year; births later than admission minus 365*years move back a
        // year, so for most draws the age equals years rather than years - 1.
        birth_ = DaysFromCivil(a.year - years, 1, 1) + rng_.Below(365);
        if (birth_ > admission_ - 365 * years) birth_ -= 365;
    }
    patient_.ageDays = admission_ - birth_;
    patient_.ageYears = AgeInYears(birth_, admission_);
    // A few adults whose birth date is known by its year only.
    if (patient_.ageYears >= 18 && rng_.Permille(2)) {
        birthUnknown_ = true;
        patient_.ageDays = 100000;
    }
    // A ring of at most 4096 patients; once it is full, the oldest entry is overwritten first.
    if (recent_.size() < 4096) {
        recent_.push_back({patientId_, birth_, patient_.sex});
    } else {
        recent_[recentNext_] = {patientId_, birth_, patient_.sex};
        recentNext_ = (recentNext_ + 1) % recent_.size();
    }
}

// Admission and discharge; the patient is drawn after the admission day is known.
void Generator::DrawStay(const Skeleton& sk) {
    // Cleared for every case, since only some branches set them.
    leaveHours_ = icuHours_ = 0;
    interruptionStart_ = interruptionEnd_ = -1;
    // Admission type first: it sets the admission hour.
    static const int kAdmission[] = {450, 460, 20, 40, 20, 10};
    // The weights pick among codes 1, 2, 4, 5, 8 and 9; newborns become 3, and mothers become 1 or
    // 2.
    admissionType_ = "124589"[rng_.Weighted(kAdmission)];
    if (sk.kind == kNewborn) admissionType_ = '3';
    if (sk.kind == kMother) admissionType_ = rng_.Percent(60) ? '1' : '2';
    int days = 0;
    switch (sk.kind) {
        case kNewborn:
        case kMother: days = rng_.Between(2, 4) + rng_.Below(3); break;
        case kPsychiatry: days = rng_.Between(5, 30) + (rng_.Percent(40) ? rng_.Below(60) : 0); break;
        case kRehab: days = rng_.Between(14, 28) + rng_.Below(8); break;
        case kGeriatric: days = rng_.Between(10, 21) + rng_.Below(8); break;
        default:
            days = rng_.Below(3) + rng_.Below(4) + (rng_.Percent(30) ? rng_.Below(10) : 0) +
                   (rng_.Percent(5) ? rng_.Below(30) : 0);
    }
    // Types 1 and 2 get zero days, which leads to the same-day hour handling below.
    if (sk.type == '1' || sk.type == '2') days = 0;
    // Types 1 and 3 may arrive at any hour, the others between 6 and 11.
    admissionHour_ = admissionType_ == '1' || admissionType_ == '3' ? rng_.Below(24) : rng_.Between(6, 11);
    if (sk.category == 'A') {
        // Discharge falls inside the period and admission is counted back from it, so long stays
        // can start in the previous year.
        discharge_ = rng_.Between(periodStart_, periodEnd_);
        admission_ = discharge_ - days;
        dischargeHour_ = rng_.Between(8, 18);
        if (days == 0) {
            // Leaves room for a later discharge hour: an admission at 21 gives a discharge at 22
            // or 23, never past 23.
            if (admissionHour_ >= 22) admissionHour_ = rng_.Between(6, 20);
            dischargeHour_ = rng_.Between(admissionHour_ + 1, std::min(23, admissionHour_ + 10));
        }
    } else if (sk.category == 'B') {
        discharge_ = -1;
        // B cases start within about the last 60 days of the period and stay open.
        admission_ = rng_.Between(periodEnd_ - 60, periodEnd_);
    } else {
        discharge_ = -1;
        // C cases began 1 to 400 days before the period and stay open.
        admission_ = periodStart_ - rng_.Between(1, 400);
    }
    DrawPatient(sk);
    // 4 per mille of newborns are stillborn: discharge on the same day one hour after admission,
    // capped at 23.
    if (sk.kind == kNewborn && rng_.Permille(4)) {
        stillbirth_ = true;
        discharge_ = admission_;
        dischargeHour_ = std::min(23, admissionHour_ + 1);
    }

    if (sk.category != 'A') return;
    // Leave hours on long stays, intensive care, and now and then an interruption.
    if ((sk.kind == kPsychiatry || sk.kind == kRehab) && days > 14 && rng_.Percent(25))
        leaveHours_ = 24 * rng_.Between(1, 3);
    // Hours of the stay counting both end hours, minus leave; e.g. admission on day D at 10 and
    // discharge on D+1 at 9 gives 24.
    int stayHours = (discharge_ * 24 + dischargeHour_) - (admission_ * 24 + admissionHour_) + 1 - leaveHours_;
    // Only type 3 stays of more than 4 hours get ICU hours, always fewer than stayHours: M050 gets
    // at least 24 where the stay allows it, and other centres in 40 per mille of cases get 2 to at
    // most 120.
    if (sk.type == '3' && stayHours > 4) {
        if (sk.centre == kM050)
            icuHours_ = rng_.Between(std::min(24, stayHours - 1), std::min(stayHours - 1, 400));
        else if (rng_.Permille(40))
            icuHours_ = rng_.Between(2, std::min(stayHours - 1, 120));
    }
    // Only MD cases of at least 6 days, newborns excluded; start is at most discharge - 4, so end
    // stays before discharge, and a break starting in another year than the discharge is dropped.
    if (sk.md && sk.kind != kNewborn && days >= 6 && rng_.Permille(25)) {
        int start = admission_ + rng_.Between(1, days - 4);
        int end = start + rng_.Between(1, std::min(3, discharge_ - 1 - start));
        if (CivilFromDays(start).year == CivilFromDays(discharge_).year && end < discharge_) {
            interruptionStart_ = start;
            interruptionEnd_ = end;
            static const int kKinds[] = {60, 30, 10};
            interruptionKind_ = "123"[rng_.Weighted(kKinds)];
        }
    }
}

// Category B cases and stillbirths get no codes; outside the mother and newborn paths, a case
// without a main diagnosis gets no treatments either.
void Generator::DrawCodes(const Skeleton& sk) {
    diagCount_ = treatCount_ = 0;
    if (sk.category == 'B' || stillbirth_) return;
    const DiagnosisCodes& dc = rel_.diagnoses;
    const TreatmentCodes& tc = rel_.treatments;
    std::string_view centre = kCentreCodes[sk.centre];
    // Weights for 1 to 20 diagnoses; wantDiagnoses is 1 plus the drawn index.
    static const int kDiagnosisCounts[20] = {140, 140, 120, 100, 90, 80, 70, 60, 50, 40,
                                             30,  20,  20,  10,  10, 5,  5,  4,  3,  3};
    // Weights for 0 to 15 treatments.
    static const int kTreatmentCounts[16] = {40, 220, 180, 140, 100, 75, 55, 40, 30, 20, 20, 15, 10, 10, 8, 7};
    int wantDiagnoses = 1 + rng_.Weighted(kDiagnosisCounts);
    int wantTreatments = rng_.Weighted(kTreatmentCounts);

    bool special = false;
    // Mothers start with a birth code, outcome and gestation codes and an obstetric treatment; the
    // wanted counts are then raised from what is already there.
    if (sk.kind == kMother) {
        std::string_view birth = dc.Birth(rng_);
        if (!birth.empty()) {
            special = true;
            // Written directly, not through AddDiagnosis, so it lands in slot 0.
            diag_[diagCount_++] = birth;
            AddDiagnosis(dc.BirthOutcome(rng_));
            AddDiagnosis(dc.Gestation(rng_));
            wantDiagnoses = diagCount_ + rng_.Below(4);
            AddTreatment(tc.Obstetric(rng_, patient_));
            wantTreatments = treatCount_ + rng_.Below(3);
        }
    } else if (sk.kind == kNewborn) {
        std::string_view code = dc.Newborn(rng_);
        if (!code.empty()) {
            special = true;
            diag_[diagCount_++] = code;
            if (rng_.Percent(30)) AddDiagnosis(dc.Perinatal(rng_, patient_));
            if (rng_.Percent(10)) AddDiagnosis(dc.Perinatal(rng_, patient_));
            wantDiagnoses = diagCount_;
            wantTreatments = rng_.Percent(90) ? 1 : 0;
        }
    }
    if (!special) {
        std::string_view main = dc.Main(rng_, centre, patient_);
        if (main.empty()) return;
        diag_[diagCount_++] = main;
        // 4% of cases fill the addition slot directly; a code equal to the main diagnosis is
        // dropped.
        if (rng_.Percent(4)) {
            std::string_view addition = dc.Addition(rng_, patient_);
            if (!addition.empty() && addition != main) diag_[diagCount_++] = addition;
        }
    }
    // Overrides the drawn treatment count for psychiatry and for type 1.
    if (sk.kind == kPsychiatry) wantTreatments = 1 + rng_.Below(3);
    if (sk.type == '1') wantTreatments = 1 + rng_.Below(2);
    // A stay outside the cost centres where a case may go without treatment has its main
    // treatment coded (with its start).
    if (wantTreatments == 0 && !MayGoUntreated(sk.centre)) wantTreatments = 1;
    // The attempts are bounded, so duplicate or empty draws can leave a case with fewer codes than
    // wanted.
    for (int attempt = 0; diagCount_ < wantDiagnoses && attempt < 3 * wantDiagnoses; ++attempt)
        AddDiagnosis(dc.Secondary(rng_, centre, patient_));
    for (int attempt = 0; treatCount_ < wantTreatments && attempt < 3 * wantTreatments + 3; ++attempt)
        AddTreatment(tc.General(rng_, patient_));
}

// Treatment dates lie within the stay: the first with its hour, the others as days.
void Generator::DrawTreatmentDates() {
    // Bounds in hours since day 0; open stays run to the last hour of the period, and an upper
    // bound below the admission hour collapses onto it.
    int from = admission_ * 24 + admissionHour_;
    int to = discharge_ >= 0 ? discharge_ * 24 + dischargeHour_ : periodEnd_ * 24 + 23;
    if (to < from) to = from;
    for (int t = 0; t < treatCount_; ++t) {
        int h = rng_.Between(from, to);
        // e.g. hour 24*D+14 becomes day D with hour 14 for slot 0, and day D alone for the other
        // slots.
        treatDate_[t] = t == 0 ? arena_.DateHour(h / 24, h % 24) : arena_.Date(h / 24);
    }
}

// Fills the MB line from the case members and draws the values used only in MB; unused fields stay
// empty.
void Generator::BuildMB(const Skeleton& sk, const Delivery& d) {
    std::fill(mb_.begin(), mb_.end(), std::string_view());
    const bool a = sk.category == 'A';
    mb_[0] = "MB";
    mb_[1] = d.institution;
    // Site number from 01 up to the delivery's site count.
    mb_[2] = arena_.Digits(rng_.Between(1, d.sites), 2);
    mb_[3] = d.canton;
    mb_[4] = arena_.Hex(patientId_, 16);
    // One-character views into string literals point to static storage, unlike arena copies that
    // die with the next Reset.
    mb_[5] = std::string_view(&"ABC"[sk.category - 'A'], 1);
    mb_[6] = sk.mn ? "1" : "0";
    mb_[7] = sk.mp ? "1" : "0";
    mb_[8] = sk.md ? "1" : "0";
    mb_[9] = sk.mk ? "1" : "0";
    mb_[10] = patient_.sex == '1' ? "1" : "2";
    // e.g. a birth in 1975 with an unknown day is written 19750000.
    mb_[11] = birthUnknown_ ? arena_.Concat(arena_.Digits(CivilFromDays(birth_).year, 4), "0000") : arena_.Date(birth_);
    mb_[12] = arena_.Int(patient_.ageYears);
    // 7% of patients get a country code in field 13 and always a foreign nationality; the others
    // are CHE 75% of the time.
    bool foreign = rng_.Percent(7);
    mb_[13] = foreign ? NatioCode(kNeighbourCountries, 5) : PlzCode();
    mb_[14] = foreign || rng_.Percent(25) ? NatioCode(kForeignNations, 10) : std::string_view("CHE");
    mb_[15] = arena_.DateHour(admission_, admissionHour_);
    static const int kBefore[] = {800, 30, 40, 20, 60, 10, 5, 30, 10};
    // Kept for BuildMP, which maps it to a detail code.
    placeBefore_ = static_cast<char>('1' + rng_.Weighted(kBefore));
    mb_[16] = std::string_view(&"123456789"[placeBefore_ - '1'], 1);
    // Maps the digit character to a one-character view of the same digit, e.g. '4' gives "4".
    mb_[17] = std::string_view(&"0123456789"[admissionType_ - '0'], 1);
    static const int kReferral[] = {350, 150, 300, 50, 80, 30, 30, 10};
    referral_ = "12345689"[rng_.Weighted(kReferral)];
    mb_[18] = std::string_view(&"0123456789"[referral_ - '0'], 1);
    mb_[19] = std::string_view(&"0123456789"[sk.type - '0'], 1);
    static const int kClass[] = {750, 150, 90, 10};
    mb_[20] = std::string_view(&"1239"[rng_.Weighted(kClass)], 1);
    mb_[21] = arena_.Int(icuHours_);
    mb_[22] = arena_.Int(leaveHours_);
    mb_[23] = kCentreCodes[sk.centre];
    static const int kPayer[] = {850, 20, 5, 60, 10, 40, 15};
    mb_[24] = std::string_view(&"1234589"[rng_.Weighted(kPayer)], 1);
    // Discharge fields 25 to 28 are filled only for category A and stay empty otherwise.
    if (a) {
        mb_[25] = arena_.DateHour(discharge_, dischargeHour_);
        static const int kDecision[] = {900, 30, 10, 20, 25, 10, 5};
        decision_ = "1234589"[rng_.Weighted(kDecision)];
        // Code 5 is turned into 1 for newborns, mothers and patients under 40; a stillbirth forces
        // it, and an unknown birth date removes it again.
        if (sk.kind == kNewborn || sk.kind == kMother || patient_.ageYears < 40) decision_ = decision_ == '5' ? '1' : decision_;
        if (stillbirth_) decision_ = '5';
        if (birthUnknown_ && decision_ == '5') decision_ = '1';  // a death needs the full birth date
        static const int kPlace[] = {750, 40, 60, 30, 20, 50, 10, 20, 20};
        static const int kCare[] = {650, 150, 50, 80, 40, 20, 10};
        // After code 5, both follow-up fields are 0.
        placeAfter_ = decision_ == '5' ? '0' : static_cast<char>('1' + rng_.Weighted(kPlace));
        careAfter_ = decision_ == '5' ? '0' : "1234589"[rng_.Weighted(kCare)];
        mb_[26] = std::string_view(&"0123456789"[decision_ - '0'], 1);
        mb_[27] = std::string_view(&"0123456789"[placeAfter_ - '0'], 1);
        mb_[28] = std::string_view(&"0123456789"[careAfter_ - '0'], 1);
    }
    // Only the first mbSlots_ codes fit the MB line; the rest appear only on the MD line, e.g. the
    // 11th diagnosis in the 50-field layout.
    for (int s = 0; s < diagCount_ && s < mbSlots_; ++s) mb_[static_cast<std::size_t>(MbDiagnosisField(s))] = diag_[s];
    for (int t = 0; t < treatCount_ && t < mbSlots_; ++t) mb_[static_cast<std::size_t>(MbTreatmentField(t))] = treat_[t];
    // The start field holds the main treatment's date with hour.
    if (treatCount_ > 0) mb_[static_cast<std::size_t>(MbStartField())] = treatDate_[0];
}

// Needs birth_ and stillbirth_ from DrawStay; its gestation feeds MD field 691 later, so it runs
// before BuildMD.
void Generator::BuildMN() {
    std::fill(mn_.begin(), mn_.end(), std::string_view());
    bool premature = rng_.Percent(7);
    int weeks = premature ? rng_.Between(28, 36) : rng_.Between(37, 41);
    // Weeks times ten plus days, e.g. 38 weeks and 4 days gives 384.
    gestation_ = weeks * 10 + rng_.Below(7);
    birthWeight_ = premature ? rng_.Between(900, 2600) : 2700 + rng_.Below(700) + rng_.Below(700);
    int length = premature ? rng_.Between(36, 46) : rng_.Between(47, 55);
    bool twins = rng_.Percent(3);
    int previousBirths = rng_.Below(3), stillbirths = rng_.Percent(2) ? 1 : 0, abortions = rng_.Percent(15) ? 1 : 0;
    mn_[0] = "MN";
    mn_[1] = "0";
    // The set low bit keeps the value from being all zeros.
    mn_[2] = arena_.Hex(rng_.Next() | 1, 16);
    mn_[3] = stillbirth_ ? "0" : "1";
    mn_[4] = twins ? "2" : "1";
    mn_[5] = twins && rng_.Percent(50) ? "2" : "1";
    mn_[6] = arena_.Int(birthWeight_);
    mn_[7] = arena_.Int(length);
    static const int kMalformation[] = {970, 20, 10};
    mn_[8] = std::string_view(&"019"[rng_.Weighted(kMalformation)], 1);
    mn_[9] = rng_.Percent(20) ? "1" : "0";
    // The mother's birth day lies 20 to 42 spans of 365 days, plus up to 364 more days, before the
    // child's.
    int mother = birth_ - 365 * rng_.Between(20, 42) - rng_.Below(365);
    // 30% of draws keep only YYYYMM.
    mn_[10] = rng_.Percent(70) ? arena_.Date(mother) : arena_.Date(mother).substr(0, 6);
    mn_[11] = arena_.Int(gestation_);
    // 20% of draws differ by 10, capped at 455.
    mn_[12] = arena_.Int(rng_.Percent(80) ? gestation_ : std::min(455, gestation_ + 10));
    // Sum of the three counts that follow.
    mn_[13] = arena_.Int(previousBirths + stillbirths + abortions);
    mn_[14] = arena_.Int(previousBirths);
    mn_[15] = arena_.Int(stillbirths);
    mn_[16] = arena_.Int(abortions);
    mn_[17] = rng_.Percent(30) ? "1" : "0";
}

// Detail codes of the psychiatry dataset whose first digit repeats the MB code.
std::string_view DetailCode(Random& rng, char mbCode, std::initializer_list<const char*> list) {
    // Collects the list entries that start with mbCode, e.g. '1' with the place-before list gives
    // "11" or "12"; one-character entries are skipped, and no match gives "90".
    const char* matches[24];
    int n = 0;
    for (const char* c : list)
        if (c[0] == mbCode && c[1] != '\0' && n < 24) matches[n++] = c;
    return n ? matches[rng.Below(n)] : "90";
}

// Needs BuildMB first: fields 2, 13 and 30 to 32 derive from the codes BuildMB stores.
void Generator::BuildMP(const Skeleton& sk) {
    std::fill(mp_.begin(), mp_.end(), std::string_view());
    mp_[0] = "MP";
    static const int kCivil[] = {450, 300, 50, 150, 30, 20};
    mp_[1] = std::string_view(&"123459"[rng_.Weighted(kCivil)], 1);
    mp_[2] = DetailCode(rng_, placeBefore_, {"11", "12", "21", "22", "30", "40", "41", "50", "60", "70", "81", "82", "90"});
    // Nine yes/no fields, each 1 in 20% of cases.
    for (int k = 3; k <= 11; ++k) mp_[static_cast<std::size_t>(k)] = rng_.Percent(20) ? "1" : "0";
    mp_[12] = std::string_view(&"1234569"[rng_.Below(7)], 1);
    mp_[13] = DetailCode(rng_, referral_, {"11", "12", "20", "31", "32", "33", "34", "35", "36", "37", "38", "39", "40",
                                           "50", "60", "81", "82", "83", "84", "90"});
    static const int kVoluntary[] = {85, 12, 3};
    mp_[14] = std::string_view(&"129"[rng_.Weighted(kVoluntary)], 1);
    mp_[15] = rng_.Percent(50) ? "1" : "2";
    mp_[16] = arena_.Int(rng_.Below(21));
    mp_[17] = arena_.Int(rng_.Between(1, 12));
    // Twelve more yes/no fields, each 1 in 15% of cases.
    for (int k = 18; k <= 29; ++k) mp_[static_cast<std::size_t>(k)] = rng_.Percent(15) ? "1" : "0";
    // Discharge-related fields are filled only for category A.
    if (sk.category == 'A') {
        mp_[30] = DetailCode(rng_, decision_, {"11", "12", "20", "30", "40", "51", "52", "80", "90"});
        mp_[31] = DetailCode(rng_, placeAfter_, {"00", "11", "12", "20", "31", "32", "40", "50", "60", "70", "81", "82", "90"});
        mp_[32] = DetailCode(rng_, careAfter_, {"00", "10", "21", "22", "23", "24", "25", "26", "27", "28", "30", "41",
                                                "42", "43", "51", "52", "53", "81", "82", "90"});
    }
}

// Copies MB field 13 into field 1 and lays out all codes at their MD positions, not only the first
// mbSlots_.
void Generator::BuildMD(const Skeleton& sk, const Delivery& d, long long caseNumber) {
    std::fill(md_.begin(), md_.end(), std::string_view());
    md_[0] = "MD";
    md_[1] = mb_[13];
    for (int s = 0; s < diagCount_; ++s) md_[static_cast<std::size_t>(MdDiagnosisField(s))] = diag_[s];
    for (int t = 0; t < treatCount_; ++t) {
        std::size_t f = static_cast<std::size_t>(MdTreatmentField(t));
        md_[f] = treat_[t];
        md_[f + 2] = treatDate_[t];
    }
    // ICU detail fields are filled only when DrawStay gave ICU hours.
    if (icuHours_ > 0) {
        md_[654] = arena_.Int(icuHours_);
        md_[655] = arena_.Int(rng_.Between(5, 80));
        static const int kScore[] = {70, 25, 5};
        md_[656] = std::string_view(&"SPC"[rng_.Weighted(kScore)], 1);
        md_[657] = arena_.Int(rng_.Between(10, 5000));
    }
    // Newborns carry their MN birth weight; other infants get a drawn weight.
    if (sk.kind == kNewborn) {
        md_[660] = arena_.Int(birthWeight_);
        md_[661] = arena_.Int(rng_.Between(30, 38));
    } else if (patient_.ageDays < 365) {
        md_[660] = arena_.Int(rng_.Between(3000, 10000));
    }
    // e.g. delivery 3 and case 1234 give "F03000001234"; only the last two digits of the delivery
    // number are kept.
    md_[662] = arena_.Concat(arena_.Concat("F", arena_.Digits(d.number % 100, 2)), arena_.Digits(caseNumber, 9));
    if (interruptionStart_ >= 0) {
        md_[663] = arena_.Date(interruptionStart_);
        md_[664] = arena_.Date(interruptionEnd_);
        md_[665] = std::string_view(&"0123456789"[interruptionKind_ - '0'], 1);
    }
    md_[675] = rng_.Percent(5) ? "1" : "0";
    // "0" for M500, M950 and M990, "1" for every other centre.
    md_[676] = sk.centre == kM500 || sk.centre == kM950 || sk.centre == kM990 ? "0" : "1";
    if (rng_.Percent(3))
        md_[677] = arena_.Concat(kAtcCodes[rng_.Below(6)], arena_.Concat(";", arena_.Int(rng_.Between(1, 900))));
    if (rng_.Percent(1)) md_[678] = kFreeTexts[rng_.Below(5)];
    // From 2016 infants carry a gestation, taken from the MN line for newborns.
    if (patient_.ageDays < 365 && opt_.year >= 2016)
        md_[691] = sk.kind == kNewborn ? mn_[11] : arena_.Int(rng_.Between(37, 41) * 10 + rng_.Below(7));
}

// Layout and length depend on the cantonal variant; mkFields_ tells WriteCase how many fields to
// write.
void Generator::BuildMK(const Skeleton& sk, const Delivery& d) {
    std::fill(mk_.begin(), mk_.end(), std::string_view());
    mk_[0] = "MK";
    mk_[1] = d.canton;
    switch (opt_.mkVariant) {
        case kMkLU:
            mkFields_ = 6;
            mk_[2] = arena_.Int(rng_.Between(1, 9));
            mk_[3] = rng_.Percent(80) ? "0" : "1";
            break;
        case kMkGR: {
            mkFields_ = 30;
            bool psyReha = sk.centre == kM500 || sk.centre == kM950 || sk.centre == kM990;
            mk_[2] = arena_.Int(rng_.Between(70000000, 89999999));
            mk_[3] = "1.0";
            // A letter, two digits, and one letter from A to D.
            char drg[4] = {static_cast<char>('A' + rng_.Below(26)), static_cast<char>('0' + rng_.Below(10)),
                           static_cast<char>('0' + rng_.Below(10)), static_cast<char>('A' + rng_.Below(4))};
            mk_[4] = arena_.Copy(std::string_view(drg, 4));
            mk_[5] = "1";
            if (!psyReha) {
                mk_[6] = kDrgVersions[rng_.Below(3)];
                // e.g. "2.045": one digit, a dot and three digits.
                mk_[7] = arena_.Concat(arena_.Int(rng_.Between(0, 4)), arena_.Concat(".", arena_.Digits(rng_.Below(1000), 3)));
            }
            // Stay length in days, 0 for open stays.
            mk_[8] = arena_.Int(discharge_ >= 0 ? discharge_ - admission_ : 0);
            if (rel_.vsnr.Size() > 0 && rng_.Percent(70)) {
                std::string_view k = rel_.vsnr.Key(rng_.Below(rel_.vsnr.Size()));
                mk_[9] = k == "9999" ? std::string_view("UV") : k;
            } else {
                mk_[9] = kVsnrCodes[rng_.Below(5)];
            }
            mk_[10] = arena_.Int(rng_.Between(1000, 99999));
            mk_[11] = arena_.Concat(arena_.Int(rng_.Between(500, 99999)), arena_.Concat(".", arena_.Digits(rng_.Below(100), 2)));
            mk_[12] = rng_.Percent(50) ? "KVG" : "UVG";
            break;
        }
        default:
            mkFields_ = 20;
    }
}

// Alters a code in one of four ways: e.g. "ABCD" becomes "ABC.D", "abcd", "ABCD9" or "ABCDX";
// codes shorter than three characters always get X appended.
std::string_view Generator::CorruptCode(std::string_view code) {
    if (code.size() < 3) return arena_.Concat(code, "X");
    switch (rng_.Below(4)) {
        case 0: return arena_.Concat(arena_.Concat(code.substr(0, 3), "."), code.substr(3));  // written with a dot
        case 1: {
            std::string_view c = arena_.Copy(code);
            // Writing through the view works because Copy returned fresh arena space.
            char* p = const_cast<char*>(c.data());
            for (std::size_t i = 0; i < c.size(); ++i)
                if (p[i] >= 'A' && p[i] <= 'Z') p[i] = static_cast<char>(p[i] - 'A' + 'a');
            return c;
        }
        case 2: return arena_.Concat(code, "9");
        default: return arena_.Concat(code, "X");
    }
}

// Faults on the codes and dates of the case, before its lines are built from them.
bool Generator::ApplyCaseFault(Fault f, const Skeleton& sk) {
    // Returns false when the case offers nothing to change; GenerateCase then retries the same
    // fault as a field fault, where these kinds fall to the default.
    switch (f) {
        case kUnknownDiagnosis: {
            if (diagCount_ == 0) return false;
            int s = rng_.Below(diagCount_);
            // Slot 1 or a gap may be empty; in that case the main diagnosis is corrupted instead.
            if (diag_[s].empty()) s = 0;
            diag_[s] = CorruptCode(diag_[s]);
            return true;
        }
        case kUnknownTreatment: {
            if (treatCount_ == 0) return false;
            int t = rng_.Below(treatCount_);
            treat_[t] = CorruptCode(treat_[t]);
            return true;
        }
        case kSlotGap: {
            // Inserts an empty slot at 3 or later and shifts the tail up, in 60% of cases with 4
            // to 50 diagnoses; otherwise it makes a gap among treatments from slot 1 on, keeping
            // the main treatment in place.
            if (diagCount_ >= 4 && diagCount_ < kMdDiagnosisSlots && rng_.Percent(60)) {
                int s = rng_.Between(3, diagCount_ - 1);
                for (int i = diagCount_; i > s; --i) diag_[i] = diag_[i - 1];
                diag_[s] = {};
                ++diagCount_;
                return true;
            }
            if (treatCount_ >= 2 && treatCount_ < kMdTreatmentSlots) {
                int t = rng_.Between(1, treatCount_ - 1);
                for (int i = treatCount_; i > t; --i) treat_[i] = treat_[i - 1], treatDate_[i] = treatDate_[i - 1];
                treat_[t] = treatDate_[t] = {};
                ++treatCount_;
                return true;
            }
            return false;
        }
        case kDatesOutOfOrder: {
            if (discharge_ < 0) return false;
            switch (rng_.Below(3)) {
                case 0:  // admission and discharge swapped
                    if (discharge_ == admission_) return false;
                    // Swaps the days only; hours, treatment dates and interruption stay as drawn.
                    std::swap(admission_, discharge_);
                    return true;
                case 1:  // the main treatment a day before admission
                    if (treatCount_ == 0) return false;
                    treatDate_[0] = arena_.DateHour(admission_ - 1, rng_.Below(24));
                    return true;
                default:  // a later treatment after discharge
                    if (treatCount_ < 2) return false;
                    treatDate_[treatCount_ - 1] = arena_.Date(discharge_ + rng_.Between(1, 5));
                    return true;
            }
        }
        case kOutsidePeriod:
            if (sk.category != 'A') return false;
            // Moves discharge up to 20 days past the period end after the treatment dates were
            // drawn, so only the discharge field shows the change.
            discharge_ = periodEnd_ + rng_.Between(1, 20);
            return true;
        case kRestrictedCode: {
            // Replaces a secondary slot, never the main or the addition, with a code from Any that
            // the case does not yet hold.
            if (diagCount_ < 3) return false;
            std::string_view code = rel_.diagnoses.Any(rng_);
            if (code.empty() || HasDiagnosis(code)) return false;
            diag_[rng_.Between(2, diagCount_ - 1)] = code;
            return true;
        }
        default: return false;
    }
}

// Faults on single fields of the built lines.
bool Generator::ApplyFieldFault(Fault f, const Skeleton& sk) {
    const bool a = sk.category == 'A';
    switch (f) {
        case kEmptyField: {
            // Category A draws from all 16 fields; other categories only from the first 10, which
            // excludes the discharge fields and fields 2 and 3.
            static const int kFields[] = {10, 11, 12, 13, 14, 16, 17, 18, 20, 24, 26, 27, 28, 25, 3, 2};
            int field = kFields[rng_.Below(a ? 16 : 10)];
            mb_[static_cast<std::size_t>(field)] = {};
            return true;
        }
        case kInvalidValue: {
            struct Bad {
                int field;
                const char* value;
            };
            static const Bad kBad[] = {{10, "0"},    {10, "M"},    {16, "0"},     {17, "6"},   {18, "7"},  {20, "4"},
                                       {23, "M160"}, {24, "6"},    {12, "130"},   {21, "-1"},  {2, "1"},   {5, "D"},
                                       {13, "99999"}, {14, "CH"},  {14, "SUI"},   {3, "ZU"},   {19, "4"},  {22, "10000"}};
            // One of 18 fixed field and value pairs, for any category.
            const Bad& b = kBad[rng_.Below(static_cast<int>(sizeof kBad / sizeof kBad[0]))];
            mb_[static_cast<std::size_t>(b.field)] = b.value;
            return true;
        }
        case kWrongIndicator: {
            int k = rng_.Below(4);
            // Writes the opposite of the line's presence, so the flag disagrees with the lines
            // WriteCase emits.
            bool present = k == 0 ? sk.mn : k == 1 ? sk.mp : k == 2 ? sk.md : sk.mk;
            mb_[static_cast<std::size_t>(6 + k)] = present ? "0" : "1";
            return true;
        }
        case kAgeMismatch:
            // Age raised by 2 to 6 years against the birth date.
            mb_[12] = arena_.Int(patient_.ageYears + rng_.Between(2, 6));
            return true;
        case kMissingHour:
            // Cuts the admission field to the date, dropping the hour.
            mb_[15] = mb_[15].substr(0, 8);
            return true;
        case kLinkageCode:
            switch (rng_.Below(3)) {
                // Drops the last digit, puts G as the last character, or writes all zeros.
                case 0: mb_[4] = mb_[4].substr(0, 15); break;
                case 1: mb_[4] = arena_.Concat(mb_[4].substr(0, 15), "G"); break;
                default: mb_[4] = "0000000000000000";
            }
            return true;
        case kNewbornFault:
            if (!sk.mn) return false;
            switch (rng_.Below(4)) {
                // Weight in kilograms, e.g. 3450 g gives "3.4".
                case 0: mn_[6] = arena_.Concat(arena_.Int(birthWeight_ / 1000), arena_.Concat(".", arena_.Int(birthWeight_ / 100 % 10))); break;
                // Gestation cut to two digits, e.g. 384 becomes 38.
                case 1: mn_[11] = mn_[11].substr(0, 2); break;
                case 2: mn_[7] = "0"; break;
                // The mother's birth date is replaced by the child's MB birth field.
                default: mn_[10] = mb_[11]; break;
            }
            return true;
        case kPsychiatryFault:
            if (!sk.mp) return false;
            switch (rng_.Below(3)) {
                case 0: mp_[2] = mb_[16]; break;  // the one-digit MB code where the detail code belongs
                case 1: mp_[13] = "90"; break;
                default: mp_[1] = {};
            }
            return true;
        case kPatientGroupFault:
            if (!sk.md) return false;
            switch (rng_.Below(4)) {
                case 0: md_[662] = arena_.Concat("f", md_[662].substr(1)); break;
                case 1:
                    // ICU hours beyond the stay, e.g. a stay whose discharge is 3 days after
                    // admission gets 140 hours.
                    md_[654] = arena_.Int((discharge_ - admission_ + 2) * 24 + 20);
                    md_[655] = "30";
                    md_[656] = "S";
                    break;
                case 2: md_[676] = {}; break;
                default:
                    // An interruption that ends a day before it starts.
                    md_[663] = arena_.Date(admission_ + 2);
                    md_[664] = arena_.Date(admission_ + 1);
                    md_[665] = "1";
            }
            return true;
        case kCantonalFault:
            if (!sk.mk) return false;
            // GR gets a version written differently from "1.0", LU a canton outside kCantonsLU,
            // and other variants "XX".
            if (opt_.mkVariant == kMkGR)
                mk_[3] = rng_.Percent(50) ? "1" : "1.00";
            else
                mk_[1] = opt_.mkVariant == kMkLU ? "BE" : "XX";
            return true;
        default: return false;
    }
}

// The order is fixed: MB, then MN, MP, MD and MK when the skeleton has them, matching the line
// count in the header.
void Generator::WriteCase(const Skeleton& sk) {
    // Writes only mbFields_ of the 90 MB fields.
    for (int i = 0; i < mbFields_; ++i) out_.Field(mb_[static_cast<std::size_t>(i)]);
    out_.EndLine();
    if (sk.mn) {
        for (std::string_view v : mn_) out_.Field(v);
        out_.EndLine();
    }
    if (sk.mp) {
        for (std::string_view v : mp_) out_.Field(v);
        out_.EndLine();
    }
    if (sk.md) {
        for (std::string_view v : md_) out_.Field(v);
        out_.EndLine();
    }
    if (sk.mk) {
        for (int i = 0; i < mkFields_; ++i) out_.Field(mk_[static_cast<std::size_t>(i)]);
        out_.EndLine();
    }
}

void Generator::GenerateCase(const Skeleton& sk, const Delivery& d, long long caseNumber) {
    arena_.Reset();
    // Faults are decided first; those on codes and dates change the case before its lines exist.
    Fault faults[2];
    int faultCount = 0;
    // One fault per faulty case and a second one in 20% of them; both may be of the same kind.
    if (rng_.PerMillion(opt_.errorPerMillion)) {
        faults[faultCount++] = static_cast<Fault>(rng_.Weighted(kFaultWeights));
        if (rng_.Percent(20)) faults[faultCount++] = static_cast<Fault>(rng_.Weighted(kFaultWeights));
        ++faultyCases_;
    }
    DrawStay(sk);
    DrawCodes(sk);
    DrawTreatmentDates();
    bool applied[2] = {false, false};
    // Case faults must act before BuildMB copies codes and dates into fields.
    for (int i = 0; i < faultCount; ++i) applied[i] = ApplyCaseFault(faults[i], sk);
    BuildMB(sk, d);
    // MN comes before MD, which copies its gestation; MB comes before MP, which reads codes
    // BuildMB stores.
    if (sk.mn) BuildMN();
    if (sk.mp) BuildMP(sk);
    if (sk.md) BuildMD(sk, d, caseNumber);
    if (sk.mk) BuildMK(sk, d);
    // A fault that found nothing to change, whether a case fault or a field fault without its
    // line, falls back to an invalid value, so every drawn fault alters the case.
    for (int i = 0; i < faultCount; ++i)
        if (!applied[i] && !ApplyFieldFault(faults[i], sk)) ApplyFieldFault(kInvalidValue, sk);
    WriteCase(sk);
}

void Generator::WriteHeader(const Delivery& d, long long lines) {
    // Reset here because the header is written between cases.
    arena_.Reset();
    out_.Field("MX");
    out_.Field(d.institution);
    out_.Field(kShortTexts[rng_.Below(static_cast<int>(sizeof kShortTexts / sizeof kShortTexts[0]))]);
    // A date from 15 January of the following year, within the next 60 days.
    out_.Field(arena_.Date(DaysFromCivil(opt_.year + 1, 1, 15) + rng_.Below(60)));
    out_.Field(arena_.Int(d.number));
    out_.Field(arena_.Date(periodStart_));
    out_.Field(arena_.Date(periodEnd_));
    // Total lines of the delivery, this header included, as counted in Run.
    out_.Field(arena_.Int(lines));
    // 256 random hex digits written as one field.
    for (int i = 0; i < 16; ++i) out_.Put(arena_.Hex(rng_.Next(), 16));
    out_.Put('|');
    out_.EndLine();
}

// The line right after the header carries only the delivery's linkage key.
void Generator::WriteLeadingLine() {
    out_.Field("MB");
    // Only field 4 is filled, with a non-zero 16-digit hex key; this line counts among the
    // delivery's lines.
    for (int i = 1; i < mbFields_; ++i) out_.Field(i == 4 ? arena_.Hex(rng_.Next() | 1, 16) : std::string_view());
    out_.EndLine();
}

bool Generator::Run(Summary& summary, std::string& error) {
    // All randomness derives from opt_.seed: each delivery takes two seeds from master, one for
    // skeletons and one for rng_.
    Random master(opt_.seed);
    // By default one delivery per 25000 cases, rounded up: 60001 cases give 3 deliveries.
    long long deliveries = opt_.deliveries > 0 ? opt_.deliveries : std::max(1LL, (opt_.cases + 24999) / 25000);
    // Never more deliveries than cases, so each delivery gets at least one case when cases is
    // positive.
    if (deliveries > opt_.cases && opt_.cases > 0) deliveries = opt_.cases;
    std::vector<int> usedInstitutions;
    std::vector<Skeleton> skeletons;
    long long caseNumber = 0;
    for (long long k = 0; k < deliveries; ++k) {
        Random skeletonRng(master.Next());
        rng_ = Random(master.Next());
        // Even split with the remainder spread over the first deliveries: 60001 cases over 3 give
        // 20001, 20000 and 20000.
        long long n = opt_.cases / deliveries + (k < opt_.cases % deliveries ? 1 : 0);

        Delivery d{};
        d.number = static_cast<int>(k + 1);
        // The canton is drawn before the institution, whose register entry may replace it.
        switch (opt_.mkVariant) {
            case kMkLU: d.canton = kCantonsLU[rng_.Below(6)]; break;
            case kMkGR: d.canton = "GR"; break;
            default: d.canton = kCantons[rng_.Weighted(kCantonWeights)];
        }
        // An establishment of the register, not used yet by an earlier delivery if possible; the
        // canton of its register entry (column 0) when the cantonal variant allows it.
        if (rel_.bur.Size() > 0) {
            int row = rng_.Below(rel_.bur.Size());
            // Up to 8 redraws to avoid reusing an institution; after that a repeat is accepted.
            for (int attempt = 0; attempt < 8 && std::find(usedInstitutions.begin(), usedInstitutions.end(), row) !=
                                                      usedInstitutions.end();
                 ++attempt)
                row = rng_.Below(rel_.bur.Size());
            usedInstitutions.push_back(row);
            d.institution = std::string(rel_.bur.Key(row));
            std::string_view canton = rel_.bur.Column(row, 0);
            // The register's canton replaces the drawn one only if it is in kCantons and the
            // variant allows it: any canton under automatic, those in kCantonsLU under LU, and GR
            // under GR.
            for (const char* c : kCantons)
                if (canton == c && (opt_.mkVariant == kMkAutomatic ||
                                    (opt_.mkVariant == kMkLU && std::find_if(std::begin(kCantonsLU), std::end(kCantonsLU),
                                                                             [&](const char* lu) { return canton == lu; }) !=
                                                                    std::end(kCantonsLU)) ||
                                    (opt_.mkVariant == kMkGR && canton == "GR")))
                    d.canton = c;
        } else {
            // Without a register, the institution number starts at 60000000.
            d.institution = std::to_string(60000000 + rng_.Below(9999999));
        }
        // 60% of deliveries have a single site, the others 2 to 4 sites.
        d.sites = rng_.Percent(60) ? 1 : rng_.Between(2, 4);

        // Reused across deliveries; all skeletons are drawn before any output so the header can
        // carry the line count.
        skeletons.resize(static_cast<std::size_t>(n));
        // The header and the leading line.
        long long lines = 2;
        for (Skeleton& s : skeletons) {
            s = DrawSkeleton(skeletonRng, d);
            lines += s.Lines();
        }
        // Readmissions stay within one delivery.
        recent_.clear();
        recentNext_ = 0;
        WriteHeader(d, lines);
        WriteLeadingLine();
        for (const Skeleton& s : skeletons) GenerateCase(s, d, ++caseNumber);
        // A failed write ends the run after the current delivery.
        if (out_.failed) break;
    }
    out_.Flush();
    summary.cases = opt_.cases;
    summary.deliveries = deliveries;
    summary.lines = out_.lines;
    summary.bytes = out_.bytes;
    summary.faultyCases = faultyCases_;
    if (out_.failed) {
        error = "write failed";
        return false;
    }
    return true;
}

}  // namespace

// Reads the six tables from folder and stops at the first ReadTable failure with its error; then
// builds the diagnosis and treatment sets for the given year, and either set coming out empty is
// an error.
bool LoadRelease(const std::string& folder, int year, Release& release, std::string& error) {
    struct Need {
        const char* name;
        Table* table;
    };
    const Need needs[] = {{"icd", &release.icd},     {"chop", &release.chop}, {"plz", &release.plz},
                          {"natio", &release.natio}, {"bur", &release.bur},   {"vsnr", &release.vsnr}};
    for (const Need& n : needs)
        if (!ReadTable(folder, n.name, *n.table, error)) return false;
    release.diagnoses.Build(release.icd, year);
    release.treatments.Build(release.chop, year);
    if (release.diagnoses.Empty()) {
        error = "no usable diagnosis codes in " + folder + "icd.ix5";
        return false;
    }
    if (release.treatments.Empty()) {
        error = "no usable treatment codes in " + folder + "chop.ix5";
        return false;
    }
    return true;
}

bool Generate(const Options& options, const Release& release, std::FILE* out, Summary& summary, std::string& error) {
    // Heap allocation keeps the Generator, with its 64 KiB arena and large field arrays, off the
    // stack.
    auto generator = std::make_unique<Generator>(options, release, out);
    return generator->Run(summary, error);
}

}  // namespace kvgen
