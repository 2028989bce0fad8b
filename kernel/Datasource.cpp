/*
 * Holds one check context: a message handler for each language, the linked record set, the lookup
 * tables and the loaded data buffer. The calls run in this order: construction, LoadParameters,
 * optionally LoadFieldDefinitions, then LoadDataFile and TestAll. TestAll hands the buffer to a
 * LineWalker. The walker classifies each line, enforces the order of record types within a case,
 * and splits the line in place into zero-terminated fields whose pointers land in the record's
 * values. When more than one thread is configured, TestAll tries the parallel path first and uses
 * the single walker only when that returns -2.
 */
#include "Datasource.h"

#include <array>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdint>
#include <cstring>

#include "Logger.h"
#include "RecordMB.h"
#include "RecordMD.h"
#include "RecordMK.h"
#include "RecordMN.h"
#include "RecordMP.h"
#include "RecordMX.h"
#include "Scramble.h"

namespace kv {
namespace {

// Pairs a lookup file name with the table name passed to LoadLookup.
struct LookupFileSpec {
    const char* file;
    const char* table;
};
// The array index is the slot number LoadParameters passes to LoadLookup, so reordering entries
// moves tables to other slots.
constexpr LookupFileSpec kLookupFiles[kFirstDomainSlot] = {
    {"chop.ix5", "CHOP"},   {"icd.ix5", "ICD"},       {"lregio.ix5", "LREGIO"},
    {"natio.ix5", "NATIO"}, {"plz.ix5", "PLZ"},       {"regio.ix5", "REGIO"},
    {"wregio.ix5", "WREGIO"}, {"bur.ix5", "BUR"},     {"vsnr.ix5", "VSNR"},
};

// The bytes that end a field while a line is split: "|", CR, and the zero byte that ends the data.
constexpr std::array<bool, 256> kFieldEnd = [] {
    // The array is value-initialised, so every byte not set below stays false.
    std::array<bool, 256> end{};
    // '\n' is not a field end: a line ends at CR, and ParseRecord then zeroes and skips both the
    // CR and the byte after it.
    end[static_cast<unsigned char>('|')] = end[static_cast<unsigned char>('\r')] = end[0] = true;
    return end;
}();

// All eight bytes are equal, so the comparison does not depend on byte order.
constexpr std::uint64_t kEightSeparators = 0x7C7C7C7C7C7C7C7Cull;  // "||||||||"

// The corrected file sits next to the data file: the last four characters of its name (".dat")
// give way to "_corr.dat". A file name of fewer than four characters keeps all of them, so the
// corrected file never lands in another folder and never has the data file's own path.
std::string CorrectedPathOf(const std::string& path) {
    // nameLength counts the characters after the last path separator. "dir/a.dat" gives 5, so the
    // result is "dir/a_corr.dat". "dir/ab" gives 2, so the result is "dir/ab_corr.dat".
    std::size_t nameLength = 0;
    while (nameLength < path.size() && !IsPathSeparator(path[path.size() - 1 - nameLength])) ++nameLength;
    std::string base = nameLength >= 4 ? path.substr(0, path.size() - 4) : path;
    return base + "_corr.dat";
}

}  // namespace

Datasource::Datasource(const EngineProfile& profile, const char* folder, const char* dataFile, char language,
                       int mkVariant, int correction)
    : profile_(profile), language_(language), mkVariant_(mkVariant), correction_(correction) {
    // A null or empty folder becomes "./". A trailing separator is added so file names can be
    // appended directly.
    folder_ = folder && *folder ? folder : "./";
    if (!IsPathSeparator(folder_.back())) folder_ += '/';
    messagePath_ = folder_ + (language_ != 'd' ? "message_f.txt" : "message_d.txt");

    // Index size-5 is the language letter of "message_d.txt" (13 characters, letter at 8). Both
    // handlers are always built. Any language other than 'd' makes the French one active.
    std::string path = messagePath_;
    path[path.size() - 5] = 'd';
    german_ = std::make_unique<MessageHandler>(path.c_str());
    path[path.size() - 5] = 'f';
    french_ = std::make_unique<MessageHandler>(path.c_str());
    active_ = language_ != 'd' ? french_.get() : german_.get();
    // If the message texts panicked, records_, mx_ and mb_ stay null. LoadDataFile then skips the
    // record updates, and TestAll reports no MX record.
    if (GetStatus() == kStatusPanic) return;

    records_ = std::make_unique<RecordSet>(correction, profile, mkVariant);
    // These are borrowed pointers; records_ owns the records for the Datasource's lifetime.
    mx_ = records_->mx.get();
    mb_ = records_->mb.get();

    if (dataFile) LoadDataFile(dataFile);

    // Each handler gets references to MX slot 1 and MB slots 3, 5 and 23. These are references to
    // the slots, not to the text, so messages quote those fields of whichever line was parsed
    // last.
    for (MessageHandler* h : {german_.get(), french_.get()})
        h->SetLineContext(mx_->SlotRef(1), mb_->SlotRef(3), mb_->SlotRef(5), mb_->SlotRef(23));
}

Datasource::~Datasource() = default;

RecordSet::RecordSet(int correction, const EngineProfile& profile, int mkVariant)
    : mx(std::make_unique<RecordMX>(correction, profile)),
      mb(std::make_unique<RecordMB>(correction, profile)),
      md(std::make_unique<RecordMD>(correction, profile)),
      mn(std::make_unique<RecordMN>(correction, profile)),
      mp(std::make_unique<RecordMP>(correction, profile)),
      mk(std::make_unique<RecordMK>(correction, profile)) {
    // The records are only cross-linked here, not owned: MX reaches MB, MB reaches the header and
    // each supplementary record, and each supplementary record reaches the case record and the
    // header. All lifetimes stay with this set's unique_ptrs.
    mk->SetVariant(mkVariant);
    mx->mb = mb.get();
    mb->header = mx.get();
    mb->mnRecord = mn.get();
    mb->mpRecord = mp.get();
    mb->mdRecord = md.get();
    mb->mkRecord = mk.get();
    SupplementaryRecord* const supplementary[] = {mn.get(), mp.get(), md.get(), mk.get()};
    for (SupplementaryRecord* r : supplementary) {
        r->caseRecord = mb.get();
        r->header = mx.get();
    }
}

RecordSet::~RecordSet() = default;

// Each call replaces the lookup object. The result is 1 only when every table in kLookupFiles and
// the domain keys load; the first failing table stops the loop with 0.
int Datasource::LoadParameters(int languageIndex) {
    lookup_ = std::make_unique<LookupFile>(folder_.c_str());
    lookup_->SetLanguage(languageIndex);
    // The status is global, so a panic left by an earlier step, such as message loading, also
    // stops here.
    if (GetStatus() == kStatusPanic) return 0;
    for (int slot = 0; slot < kFirstDomainSlot; ++slot)
        if (!lookup_->LoadLookup(kLookupFiles[slot].file, slot, kLookupFiles[slot].table)) return 0;
    return lookup_->LoadDomainKeys("domainkey.ix5");
}

// The path is a plain concatenation, so folder must end with a separator. A null folder or file
// name counts as empty.
int Datasource::LoadFieldDefinitions(int languageIndex, const char* fileName, const char* folder) {
    std::string path = std::string(folder ? folder : "") + (fileName ? fileName : "");
    // FieldInfo names and labels set by DescribeFields point into this buffer, so it is kept as a
    // member.
    if (!ReadWholeFile(path.c_str(), 1, fieldDefinitions_)) {
        LogPanic("Could not open domain file '%s'", path.c_str());
        return 0;
    }
    char* text = fieldDefinitions_.data.get();
    // The file is stored scrambled, and each byte passes through Unscramble before any parsing.
    for (std::size_t i = 0; i < fieldDefinitions_.size; ++i)
        text[i] = static_cast<char>(Unscramble(static_cast<unsigned char>(text[i])));
    DescribeFields(text, fieldDefinitions_.size, languageIndex);
    return 1;
}

// "R" lines name a record type, each following "F" line describes its next field:
// F TAB variable TAB type TAB domain TAB German label TAB French label TAB
void Datasource::DescribeFields(char* text, std::size_t size, int languageIndex) {
    // Lines are split in place at '\n', with a trailing CR dropped. Only text ended by a tab
    // becomes a column, at most eight, so text after the last tab is ignored. For example,
    // "F\tAGE\tCOMBO\tICD\tAlter\tAge\t" gives n = 6, with columns[1] = "AGE".
    char* end = text + size;
    Record* record = nullptr;
    int field = 0;
    for (char* line = text; line < end;) {
        char* eol = static_cast<char*>(std::memchr(line, '\n', static_cast<std::size_t>(end - line)));
        if (!eol) eol = end;
        *eol = '\0';
        if (eol > line && eol[-1] == '\r') eol[-1] = '\0';
        const char* columns[8] = {};
        int n = 0;
        char* start = line;
        for (char* p = line; p < eol && n < 8; ++p) {
            if (*p != '\t') continue;
            *p = '\0';
            columns[n++] = start;
            start = p + 1;
        }
        // An R line resets the field counter. An unknown type leaves record null, so its F lines
        // are skipped until the next R line. The type MU describes the MK record.
        if (n >= 2 && line[0] == 'R') {
            const char* type = columns[1];
            record = nullptr;
            field = 0;
            if (!std::strcmp(type, "MX")) record = MX();
            if (!std::strcmp(type, "MB")) record = MB();
            if (!std::strcmp(type, "MN")) record = MN();
            if (!std::strcmp(type, "MP")) record = MP();
            if (!std::strcmp(type, "MK") || !std::strcmp(type, "MU")) record = MK();
            if (!std::strcmp(type, "MD")) record = MD();
        } else if (n >= 2 && line[0] == 'F' && record) {
            // F lines beyond the record's slot count still advance field but change nothing.
            if (field < record->SlotCount()) {
                FieldInfo& info = record->fieldInfo[static_cast<std::size_t>(field)];
                info.varId = columns[1];
                const char* type = n > 2 ? columns[2] : "";
                // COMBO gives kind 1, DATE gives 2, LOOKUP gives 3 and anything else gives 0. Only
                // COMBO and LOOKUP get a table index; it stays -1 without a domain column or
                // without loaded lookups.
                info.domainKind = !std::strcmp(type, "COMBO") ? 1 : !std::strcmp(type, "DATE") ? 2
                                  : !std::strcmp(type, "LOOKUP")                                 ? 3
                                                                                                  : 0;
                info.domainIndex = -1;
                if ((info.domainKind == 1 || info.domainKind == 3) && n > 3 && lookup_)
                    info.domainIndex = lookup_->FindTable(columns[3]);
                // languageIndex 1 takes the French label from column 5; any other value takes the
                // German one from column 4.
                int labelColumn = languageIndex == 1 ? 5 : 4;
                info.label = n > labelColumn ? columns[labelColumn] : "";
            }
            ++field;
        }
        // After the last line, eol + 1 lies beyond end, which ends the loop.
        line = eol + 1;
    }
}

// Returns 0 on success and -1 on failure. The paths are set before reading, so even a failed load
// leaves dataPath_ and the MX paths naming the new file.
int Datasource::LoadDataFile(const char* path) {
    dataPath_ = path ? path : "";
    if (mx_) {
        mx_->dataPath = dataPath_;
        // The corrected path is set only in correction mode 1.
        if (correction_ == 1) mx_->correctedPath = CorrectedPathOf(dataPath_);
    }
    // The previous buffer is dropped before reading. After a failed load, cursor_ is null, so
    // TestAll refuses instead of checking stale data.
    data_ = FileContent{};
    dataStart_ = cursor_ = nullptr;
    dataSize_ = 0;
    if (!ReadWholeFile(dataPath_.c_str(), 2, data_, threading_.threads)) {
        // fileSize is filled in by the reader even on failure, and ReleaseData keeps it, so the
        // message can report the size.
        const std::string size = std::to_string(data_.fileSize);
        switch (data_.failure) {
            case ReadFailure::NoMemory:
                LogPanic("kv: Not enough memory to load data file '%s' (%s bytes)", dataPath_.c_str(), size.c_str());
                break;
            case ReadFailure::NotReadable:
                LogPanic("kv: Could not read data file '%s' (%s bytes)", dataPath_.c_str(), size.c_str());
                break;
            default: LogPanic("kv: Could not open data file '%s'", dataPath_.c_str()); break;
        }
        ReleaseData();
        return -1;
    }
    dataStart_ = cursor_ = data_.data.get();
    dataSize_ = data_.size;
    // A leading "KX|" line is skipped up to and including its '\n'; "KX|v\nMX|" skips 5 bytes.
    // Without a newline the whole buffer is skipped and dataSize_ becomes 0.
    if (dataSize_ >= 3 && std::memcmp(dataStart_, "KX|", 3) == 0) {
        char* lf = static_cast<char*>(std::memchr(dataStart_, '\n', dataSize_));
        std::size_t skipped = lf ? static_cast<std::size_t>(lf - dataStart_) + 1 : dataSize_;
        dataStart_ += skipped;
        cursor_ = dataStart_;
        dataSize_ -= skipped;
    }
    // The case layout is reset for every new file.
    if (mb_) mb_->ResetLayout();
    // The size is printed in full, also for files beyond 2 GiB.
    LogInfo("kv: End LoadDataFile FileBufferSize: '%s'", std::to_string(dataSize_).c_str());
    return 0;
}

// Drops the buffer and pointers but keeps the reported file size.
void Datasource::ReleaseData() {
    const std::uint64_t fileSize = data_.fileSize;
    data_ = FileContent{};
    data_.fileSize = fileSize;
    dataStart_ = cursor_ = nullptr;
    dataSize_ = 0;
}

void Datasource::SetStatisticsPath(const std::string& path) {
    if (mx_) mx_->statisticsPath = path;
}

// A record line is "M", a type letter, then "|"; a third byte is read only after c[0] is 'M'. MU
// is treated as MK. For example, "MB|..." gives kKindMB, "MZ|" gives kUnknownLine, and a line
// starting with CR gives kEmptyLine.
int ClassifyLine(const char* c) {
    if (c[0] == 'M' && c[2] == '|') {
        switch (c[1]) {
            case 'X': return kKindMX;
            case 'B': return kKindMB;
            case 'N': return kKindMN;
            case 'P': return kKindMP;
            case 'D': return kKindMD;
            case 'K':
            case 'U': return kKindMK;
            default: break;
        }
    }
    if (c[0] == '\r' || c[0] == '\0') return kEmptyLine;
    return kUnknownLine;
}

// Returns -1 on any panic, otherwise the walk's result (or the parallel path's).
int Datasource::TestAll() {
    if (!mx_ || !active_) {
        LogPanic("No MX-record or unsupported charset!");
        return -1;
    }
    // The handler and counters are reset first, so messages of an earlier run are not counted
    // again.
    active_->Reset();
    lineNumber_ = ordinal_ = 0;
    // cursor_ stays where the previous walk stopped; only LoadDataFile sets it back to the start
    // of the data.
    if (!cursor_ || dataSize_ < 3 || std::memcmp(cursor_, "MX|", 3) != 0) {
        LogPanic("No MX-record or unsupported charset!");
        return -1;
    }
    mx_->PrepareRun();
    mb_->ForgetCases();
    // A result of -2 from the parallel path means it declined, and the single walker below runs
    // instead.
    if (threading_.threads > 1) {
        const int parallel = TestAllInParallel();
        if (parallel != -2) return parallel;
    }
    // keepPanics is false, so this walker's panics go straight to the global status.
    LineWalker walker(*records_, active_, lookup_.get(), mkVariant_, false);
    walker.cursor = cursor_;
    char* const dataEnd = dataStart_ + dataSize_;
    // The walk stops before the last byte of the data.
    const int result = walker.Walk(dataEnd - 1);
    // The position and counters are copied back even on failure, so they show where the walk
    // stopped.
    cursor_ = walker.cursor;
    lineNumber_ = walker.lineNumber;
    ordinal_ = walker.ordinal;
    if (walker.Failed()) return -1;
    // The MX record finishes the run only after a walk without panic.
    mx_->onProcessData();
    // A failure at the end of the delivery (an unwritable statistics file) fails the run.
    if (GetStatus() == kStatusPanic) return -1;
    return result;
}

LineWalker::LineWalker(RecordSet& records, MessageHandler* handler, LookupFile* lookup, int mkVariant, bool keepPanics)
    : records_(records), handler_(handler), lookup_(lookup), mkVariant_(mkVariant), keepPanics_(keepPanics) {}

// A walker that keeps its panics fails only on its own Panic calls. Otherwise any panic in the
// global status fails it, including one raised inside a record.
bool LineWalker::Failed() const { return keepPanics_ ? panicked : GetStatus() == kStatusPanic; }

// The text is truncated to kLogTextSize, and a formatting error yields an empty text.
void LineWalker::Panic(const char* format, ...) {
    va_list args;
    va_start(args, format);
    if (keepPanics_) {
        char text[kLogTextSize];
        int n = std::vsnprintf(text, sizeof text, format, args);
        panicText = n < 0 ? "" : text;
        panicked = true;
    } else {
        char text[kLogTextSize];
        int n = std::vsnprintf(text, sizeof text, format, args);
        LogPanic("%s", n < 0 ? "" : text);
    }
    va_end(args);
}

int LineWalker::RejectOrder(const char* type) {
    Panic("unsupported record order for record %s in line %i ", type, lineNumber);
    return -1;
}

// Each pass consumes one line; lineNumber and ordinal rise first, so both are 1-based. Within a
// case after its MB line, MN, MP, MD and MK may each appear at most once and only in that order,
// and none may come before the first MB after an MX. For example, MB, MP, MN rejects MN because
// hasMP is already set.
int LineWalker::Walk(char* limit) {
    int result = 0;
    RecordMX& mx = *records_.mx;
    RecordMB& mb = *records_.mb;
    while (cursor < limit) {
        // This check stops ++lineNumber from overflowing.
        if (lineNumber == INT_MAX) {
            Panic("kv: too many lines in the data file (at most %i)", INT_MAX);
            return -1;
        }
        int kind = ClassifyLine(cursor);
        ++lineNumber;
        ++ordinal;
        switch (kind) {
            case kKindMX:
                ordinal = 1;
                ParseRecord(mx, limit);
                // An MX line starts a new delivery: the ordinal restarts at 1 and all per-type
                // counts go back to zero.
                mx.mbCount = mx.mnCount = mx.mpCount = mx.mdCount = mx.mkCount = 0;
                if (afterHeaderLine) afterHeaderLine();
                result = 1;
                break;
            case kKindMB:
                result = ParseRecord(mb, limit);
                // mbCount counts the cases since the last MX. The supplementary branches use it to
                // reject records that come before any case.
                ++mx.mbCount;
                break;
            case kKindMN:
                if (mb.hasMN || mb.hasMP || mb.hasMD || mb.hasMK || mx.mbCount == 0) return RejectOrder("MN");
                result = ParseRecord(*records_.mn, limit);
                mb.hasMN = 1;
                ++mx.mnCount;
                break;
            case kKindMP:
                if (mb.hasMP || mb.hasMD || mb.hasMK || mx.mbCount == 0) return RejectOrder("MP");
                result = ParseRecord(*records_.mp, limit);
                mb.hasMP = 1;
                ++mx.mpCount;
                break;
            case kKindMD:
                if (mb.hasMD || mb.hasMK || mx.mbCount == 0) return RejectOrder("MD");
                result = ParseRecord(*records_.md, limit);
                mb.hasMD = 1;
                ++mx.mdCount;
                break;
            case kKindMK:
                if (mb.hasMK || mx.mbCount == 0) return RejectOrder("MK");
                result = ParseRecord(*records_.mk, limit);
                mb.hasMK = 1;
                ++mx.mkCount;
                break;
            case kEmptyLine:
                // An empty line fails the whole walk; there are no blank separator lines.
                Panic("empty line in line %i ", lineNumber);
                return -1;
            default:
                Panic("unknown RecordType in line %i ", lineNumber);
                return -1;
        }
        // A panic raised by a record's Prepare stops the walk at this line.
        if (Failed()) return -1;
    }
    return result;
}

// The eight-byte reads stay before readEnd: a walker never reads the bytes of a chunk that
// another walker splits.
int LineWalker::ParseRecord(Record& r, char* readEnd) {
    // On a record's first use, only the handler and lookup are wired. On each later use, the
    // record first processes its previous line before that line's values are overwritten.
    if (r.loaded) {
        r.onProcessData();
    } else {
        r.handler = handler_;
        r.lookup = lookup_;
    }
    r.BeginLine();
    r.Reset();
    r.lineNumber = lineNumber;
    r.ordinal = ordinal;

    // With the automatic MK variant, up to SlotCount fields are stored, and the field count is
    // taken from the line itself.
    const bool automaticMK = &r == records_.mk.get() && mkVariant_ == kMKAutomatic;
    const int limit = automaticMK ? r.SlotCount() : r.StoreLimit();
    const char** values = r.values.data();
    // The line is split in place: each '|' becomes '\0' and the next value starts after it.
    // values[0] is the record type. Only the first limit values are stored, but separators keep
    // counting.
    char* p = cursor;
    values[0] = p;
    long long separators = 0;  // a line of more than INT_MAX separators is one with too many fields
    for (;;) {
        // Runs of empty fields, eight at a time: most of a patient-group line is such runs.
        while (separators + 8 < limit && readEnd - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            if (word != kEightSeparators) break;
            std::memset(p, 0, 8);
            for (int k = 1; k <= 8; ++k) values[separators + k] = p + k;
            separators += 8;
            p += 8;
        }
        while (!kFieldEnd[static_cast<unsigned char>(*p)]) ++p;
        if (*p == '|') {
            *p++ = '\0';
            ++separators;
            if (separators < limit) values[separators] = p;
            continue;
        }
        // The CR and the byte after it are both zeroed and skipped. A line ended by a zero byte
        // leaves the cursor on that byte.
        if (*p == '\r') {
            p[0] = '\0';
            p[1] = '\0';
            p += 2;
        }
        break;
    }
    cursor = p;
    // The separator count is clamped, so a huge count still fails the check against fieldCount
    // instead of wrapping.
    if (separators > INT_MAX) separators = INT_MAX;
    r.sepCount = static_cast<int>(separators);
    r.loaded = 1;

    if (automaticMK) {
        r.fieldCount = r.sepCount;
    } else if (!(r.recordKind == kKindMB && r.ordinal <= 2)) {
        // The separator count must equal fieldCount exactly. With fieldCount 5, "MN|a|b|c|d|e"
        // passes, but one more or one fewer '|' panics.
        if (separators > r.fieldCount) {
            Panic("kv: To many fields in record %s in line %i, (%i/%i)", values[0], lineNumber, r.sepCount,
                  r.fieldCount);
            return -1;
        }
        if (separators < r.fieldCount) {
            Panic("kv: to few fields record %s in line %i, (%i/%i)", values[0], lineNumber, r.sepCount, r.fieldCount);
            return -1;
        }
    }
    // MarkComplete runs only when Prepare raised no panic. On failure, kStatusPanic is returned,
    // and Walk stops through its own Failed check.
    r.Prepare();
    if (Failed()) return kStatusPanic;
    r.MarkComplete();
    return kStatusOk;
}

}  // namespace kv
