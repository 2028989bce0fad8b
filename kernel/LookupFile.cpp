/*
 * Loads scrambled tab-separated lookup tables and a domain key file into one shared vector of
 * entries, and answers code lookups against them. Each table is a range first..last of that
 * vector, whose key and column pointers point into the file buffer the table or the context keeps.
 * Lookups go through FindKey, which uses a hash index built lazily whenever loading has made it
 * stale, and falls back to binary search over the sorted keys when the index could not be built.
 * Hits are counted per entry, or in a per-thread table while a HitScope is alive, and are merged
 * into the entries with AddHits.
 */
#include "LookupFile.h"

#include <climits>
#include <cstring>

#include "FileUtil.h"
#include "Logger.h"
#include "SameText.h"
#include "Scramble.h"

namespace kv {
namespace {

// Every empty column, display text and unfound entry points at this one text, so none of them is
// ever null.
const char kEmpty[] = "";
// The columns of an entry whose code is empty or not found.
const char* const kEmptyColumns[kMaxColumns] = {kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty,
                                                kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty,
                                                kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty};

// Display base of the nine lookup tables: the German display text is this column, the French
// one the next.
constexpr int kDisplayBase[kFirstDomainSlot] = {13, 15, 0, 0, 1, 0, 0, 3, 0};

// Runs before parsing, because the tabs and line feeds that split the lines are only found in the
// unscrambled bytes.
void UnscrambleAll(char* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<char>(Unscramble(static_cast<unsigned char>(data[i])));
}

// Bytewise comparison as strcmp orders texts; inline, because keys are a few characters long.
inline int CompareKey(const char* a, const char* b) {
    // A key that is a prefix of the other ends first, and its zero byte orders it lower, so "AB"
    // comes before "ABC".
    for (;; ++a, ++b) {
        unsigned char x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
        if (x != y) return x < y ? -1 : 1;
        if (x == 0) return 0;
    }
}

// The first eight bytes of a text, the first byte highest, zero bytes after its end: two
// prefixes compare as their bytes do.
inline std::uint64_t KeyPrefix(const char* key) {
    // The loop stops at the terminator, so no byte past a short key is read; "AB" gives
    // 0x4142000000000000.
    std::uint64_t prefix = 0;
    for (int i = 0; i < 8 && key[i]; ++i)
        prefix |= static_cast<std::uint64_t>(static_cast<unsigned char>(key[i])) << (56 - 8 * i);
    return prefix;
}

// FNV-1a over the key's bytes and its table slot.
inline std::uint64_t KeyHash(const char* key, int slot) {
    // Mixing in the slot sends the same code in two tables to different places.
    std::uint64_t h = 14695981039346656037ull ^ static_cast<std::uint64_t>(slot);
    for (; *key; ++key) h = (h ^ static_cast<unsigned char>(*key)) * 1099511628211ull;
    return h;
}

}  // namespace

CodeEntry::CodeEntry() {
    // Columns past those a line has stay the empty text rather than null.
    for (const char*& c : columns) c = kEmpty;
}

void CodeEntry::Forget() {
    numbersRead = 0;
    index = -1;
    keyLength = 0;
    isEmpty = 1;
    found = 0;
    // The copy of all column pointers is skipped when they are already empty.
    if (!blankColumns) std::memcpy(columns, kEmptyColumns, sizeof columns);
    blankColumns = true;
}

LookupFile::Entry::Entry() {
    for (const char*& c : columns) c = kEmpty;
}

LookupFile::LookupFile(const char* folder) : folder_(folder ? folder : "") {
    // Paths are built by plain concatenation, so the folder must end with a slash.
    if (folder_.empty()) folder_ = "./";
    if (folder_.back() != '/') folder_ += '/';
    entries_.reserve(4096);
    keyPrefixes_.reserve(4096);
}

LookupFile::~LookupFile() = default;

bool LookupFile::AddEntry(const char* path, int line, Entry& entry) {
    // The cap counts entries of all tables together; entries_ and keyPrefixes_ grow in step, so
    // one index names the same key in both.
    if (static_cast<int>(entries_.size()) >= kMaxEntries) {
        LogPanic("Lookup file '%s' line %i: more than %i entries in all tables", path, line, kMaxEntries);
        return false;
    }
    entries_.push_back(entry);
    keyPrefixes_.push_back(KeyPrefix(entry.key));
    // Any new entry invalidates the hash index, which FindKey then rebuilds.
    keyIndexStale_ = true;
    return true;
}

// key TAB column0 TAB column1 ... LF; line 1 is a header. Entries are sorted by key.
int LookupFile::LoadLookup(const char* fileName, int slot, const char* tableName) {
    std::string path = folder_ + fileName;
    // A slot outside the nine lookup tables fails with the same message as a missing file.
    if (slot < 0 || slot >= kFirstDomainSlot) {
        LogPanic("Could not open lookup file '%s'", path.c_str());
        return 0;
    }
    Table& table = tables_[slot];
    table = Table{};
    keyIndexStale_ = true;
    table.name = tableName;
    table.displayBase = kDisplayBase[slot];
    FileContent file;
    if (!ReadWholeFile(path.c_str(), 0, file)) {
        LogPanic("Could not open lookup file '%s'", path.c_str());
        return 0;
    }
    char* p = file.data.get();
    char* end = p + file.size;
    UnscrambleAll(p, file.size);
    // The header line is stored as an entry too, just before first: with 10 entries already
    // loaded, the header becomes entry 10 and the first code entry 11.
    table.first = static_cast<int>(entries_.size()) + 1;
    int line = 0;
    // A tail of fewer than four bytes is not read as a line.
    while (end - p >= 4) {
        ++line;
        Entry entry;
        entry.key = p;
        for (; p < end && *p != '\n'; ++p) {
            if (*p != '\t') continue;
            *p = '\0';
            if (entry.columnCount == kMaxColumns) {
                // Surplus header tabs are still cut to zero bytes but not stored.
                if (line == 1) continue;  // a wide header is never read
                LogPanic("Lookup file '%s' line %i: more than %i columns", path.c_str(), line, kMaxColumns);
                return 0;
            }
            entry.columns[entry.columnCount++] = p + 1;
        }
        // Reaching the end without a line feed means the last line is unterminated.
        if (p == end) {
            LogPanic("Lookup file '%s' line %i: the last line does not end with LF", path.c_str(), line);
            return 0;
        }
        *p++ = '\0';
        // The header gets no display text; for a code line, the display column is the table's base
        // plus the language index, and empty when the line is shorter.
        if (line > 1) {
            int display = table.displayBase + language_;
            entry.display = display < entry.columnCount ? entry.columns[display] : kEmpty;
        }
        if (!AddEntry(path.c_str(), line, entry)) return 0;
    }
    // A file with only a header leaves last at first - 1, so the table is empty.
    table.last = static_cast<int>(entries_.size()) - 1;
    table.lines = line;
    // The entries point into this buffer, so the table keeps it alive.
    table.content = std::move(file.data);
    return 1;
}

// domain TAB key_de TAB key_fr ... LF; consecutive lines of one domain form one table.
int LookupFile::LoadDomainKeys(const char* fileName) {
    std::string path = folder_ + fileName;
    FileContent file;
    if (!ReadWholeFile(path.c_str(), 0, file)) {
        LogPanic("Could not open domain file '%s'", path.c_str());
        return 0;
    }
    char* p = file.data.get();
    char* end = p + file.size;
    UnscrambleAll(p, file.size);
    // A file with no line feed at all holds at most a header and loads no table.
    char* lf = static_cast<char*>(std::memchr(p, '\n', file.size));
    if (!lf) return 1;  // a header only
    p = lf + 1;
    int line = 1;
    Table* table = nullptr;
    while (p < end) {
        ++line;
        const char* domain = p;
        Entry entry;
        for (; p < end && *p != '\n'; ++p) {
            // Carriage returns become zero bytes, so a CRLF line's last column ends before the CR.
            if (*p == '\r') {
                *p = '\0';
            } else if (*p == '\t') {
                *p = '\0';
                if (entry.columnCount == kMaxColumns) {
                    LogPanic("Domain file '%s' line %i: more than %i columns", path.c_str(), line, kMaxColumns);
                    return 0;
                }
                entry.columns[entry.columnCount++] = p + 1;
            }
        }
        if (p == end) {
            LogPanic("Domain file '%s' line %i: the last line does not end with LF", path.c_str(), line);
            return 0;
        }
        *p++ = '\0';
        // Only consecutive lines of one domain share a table; a domain that comes back later opens
        // another table of the same name, and FindTable finds the first.
        if (!table || table->name != domain) {
            if (table) table->last = static_cast<int>(entries_.size()) - 1;
            if (tableCount_ >= kMaxTables) {
                LogPanic("Domain file '%s' line %i: more than %i tables", path.c_str(), line, kMaxTables);
                return 0;
            }
            table = &tables_[tableCount_++];
            *table = Table{};
            table->name = domain;
            table->first = static_cast<int>(entries_.size());
        }
        // The key and display text are both the column of the current language, empty when the
        // line has too few columns.
        entry.key = language_ < entry.columnCount ? entry.columns[language_] : kEmpty;
        entry.display = entry.key;
        if (!AddEntry(path.c_str(), line, entry)) return 0;
        ++table->lines;
    }
    if (table) table->last = static_cast<int>(entries_.size()) - 1;
    domainContent_ = std::move(file.data);  // the domain tables refer into it
    return 1;
}

// Binary search in bytewise key order (the order of strcmp). Codes are short, so the first eight
// bytes, held as numbers that order like the bytes, decide nearly every comparison.
int LookupFile::SearchSorted(const char* key, int slot) const {
    // Requires the table's keys sorted in bytewise order; with duplicate keys any one of them may
    // be returned.
    const std::uint64_t prefix = KeyPrefix(key);
    const std::uint64_t* prefixes = keyPrefixes_.data();
    int lo = tables_[slot].first;
    int hi = tables_[slot].last;
    while (lo <= hi) {
        int mid = lo + (hi - lo) / 2;
        const std::uint64_t other = prefixes[mid];
        int c;
        // "ABCDEFGHX" and "ABCDEFGHY" share their prefix and its eighth byte is not zero, so the
        // comparison goes on from byte 8: "X" against "Y".
        if (prefix != other)
            c = prefix < other ? -1 : 1;
        else if ((prefix & 0xFF) == 0)  // both keys end within their first eight bytes
            c = 0;
        else
            c = CompareKey(key + 8, entries_[static_cast<std::size_t>(mid)].key + 8);
        if (c == 0) return mid;
        if (c < 0)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    return -1;
}

namespace {
// The hit table of the HitScope alive on this thread, if any.
thread_local std::vector<int>* t_hits = nullptr;
}  // namespace

// The table is sized to the entry count and zeroed; saving the outer pointer and restoring it on
// destruction lets scopes nest.
LookupFile::HitScope::HitScope(const LookupFile& lookup, std::vector<int>& table) : outer_(t_hits) {
    table.assign(lookup.entries_.size(), 0);
    t_hits = &table;
}

LookupFile::HitScope::~HitScope() { t_hits = outer_; }

void LookupFile::AddHits(const std::vector<int>& table) {
    // Only indexes present in both are added, and sums stop at INT_MAX instead of wrapping.
    for (std::size_t i = 0; i < table.size() && i < entries_.size(); ++i) {
        const long long sum = static_cast<long long>(entries_[i].hits) + table[i];
        entries_[i].hits = sum > INT_MAX ? INT_MAX : static_cast<int>(sum);
    }
}

void LookupFile::PrepareSearch() {
    if (keyIndexStale_) BuildKeyIndex();
}

// Open addressing with linear probing; places is a power of two of at least twice the entry count,
// so the mask works and the table is at most half full: 3000 entries give 8192 places.
void LookupFile::BuildKeyIndex() {
    constexpr int kProbeLimit = 64;
    std::size_t places = 1024;
    while (places < 2 * entries_.size()) places *= 2;
    keyIndex_.assign(places, IndexedKey{});
    const std::size_t mask = places - 1;
    keyIndexStale_ = false;
    keyIndexUsed_ = false;
    longestProbe_ = 0;
    for (int slot = 0; slot < tableCount_; ++slot) {
        if (!ValidSlot(slot)) continue;
        for (int i = tables_[slot].first; i <= tables_[slot].last; ++i) {
            const char* key = entries_[static_cast<std::size_t>(i)].key;
            // Each key stores the index the binary search returns, so both paths give the same
            // answer, also for duplicate keys.
            const int result = SearchSorted(key, slot);
            if (result < 0) continue;  // the search would not find it either
            const std::uint64_t hash = KeyHash(key, slot);
            std::size_t at = hash & mask;
            int probe = 0;
            // A duplicate key of the same slot stops the probe and keeps the earlier place.
            while (keyIndex_[at].key && !(keyIndex_[at].slot == slot && SameText(keyIndex_[at].key, key))) {
                at = (at + 1) & mask;
                // After too long a probe the index is dropped; keyIndexUsed_ stays false and the
                // stale flag is cleared, so FindKey uses the binary search until the next load.
                if (++probe > kProbeLimit) {
                    keyIndex_.clear();
                    return;
                }
            }
            if (!keyIndex_[at].key) keyIndex_[at] = IndexedKey{KeyPrefix(key), key, slot, result};
            // The longest probe bounds how far FindKey searches.
            if (probe > longestProbe_) longestProbe_ = probe;
        }
    }
    keyIndexUsed_ = true;
}

int LookupFile::FindKey(const char* key, int slot) {
    if (!key || !ValidSlot(slot)) return -1;
    if (keyIndexStale_) BuildKeyIndex();
    int found = -1;
    if (!keyIndexUsed_) {
        found = SearchSorted(key, slot);
    } else {
        const std::uint64_t hash = KeyHash(key, slot);
        const std::uint64_t prefix = KeyPrefix(key);
        // Equal prefixes with a zero eighth byte are equal keys; longer keys compare their rest.
        const bool shortKey = (prefix & 0xFF) == 0;
        const std::size_t mask = keyIndex_.size() - 1;
        std::size_t at = hash & mask;
        // The search ends at an empty place or after the longest probe seen while building.
        for (int probe = 0; probe <= longestProbe_ && keyIndex_[at].key; ++probe, at = (at + 1) & mask) {
            const IndexedKey& k = keyIndex_[at];
            // Equal prefixes need a comparison of the rest only when the eighth byte is not zero,
            // so both keys are at least eight bytes long there.
            if (k.prefix == prefix && k.slot == slot && (shortKey || CompareKey(k.key + 8, key + 8) == 0)) {
                found = k.result;
                break;
            }
        }
    }
    // Inside a HitScope the thread counts into its own table, so parallel workers never write the
    // shared counts.
    if (found >= 0) {
        // Hits add up over every check of the context; they hold at the end of the int range.
        int& hits = t_hits && static_cast<std::size_t>(found) < t_hits->size()
                        ? (*t_hits)[static_cast<std::size_t>(found)]
                        : entries_[static_cast<std::size_t>(found)].hits;
        if (hits < INT_MAX) ++hits;
    }
    return found;
}

void LookupFile::LookupCode(CodeEntry& entry) {
    const char* code = entry.code();
    entry.numbersRead = 0;
    entry.index = -1;
    entry.found = 0;
    entry.isEmpty = *code ? 0 : 1;
    entry.keyLength = entry.isEmpty ? 0 : static_cast<int>(std::strlen(code));
    if (!entry.isEmpty) entry.index = FindKey(code, entry.table);
    if (entry.index < 0) {
        if (!entry.blankColumns) std::memcpy(entry.columns, kEmptyColumns, sizeof entry.columns);
        entry.blankColumns = true;
        return;
    }
    const Entry& e = entries_[static_cast<std::size_t>(entry.index)];
    // The entry receives pointers into the table's buffer, valid as long as the table is kept.
    std::memcpy(entry.columns, e.columns, static_cast<std::size_t>(e.columnCount) * sizeof e.columns[0]);
    entry.blankColumns = false;
    entry.found = 1;
}

// Only the entries' own counts are seen; counts of a HitScope table show only after AddHits.
int LookupFile::CountUsedCodes(int slot) const {
    if (!ValidSlot(slot)) return 0;
    int n = 0;
    for (int i = tables_[slot].first; i <= tables_[slot].last; ++i)
        if (entries_[static_cast<std::size_t>(i)].hits > 0) ++n;
    return n;
}

const char* LookupFile::LookupField(int slot, const char* key, int column) {
    int i = FindKey(key, slot);
    if (i < 0) return kInvalidValueText;
    const Entry& e = entries_[static_cast<std::size_t>(i)];
    // Column -1 asks for the display text; an unknown key gives kInvalidValueText, a missing
    // column the empty text.
    if (column == -1) return e.display;
    return (column >= 0 && column < e.columnCount) ? e.columns[column] : kEmpty;
}

int LookupFile::FindTable(const char* name) const {
    if (!name) return -1;
    for (int i = 0; i < tableCount_; ++i)
        if (tables_[i].name == name) return i;
    return -1;
}

int LookupFile::EntryColumnCount(int index) const {
    return (index >= 0 && index < EntryCount()) ? entries_[static_cast<std::size_t>(index)].columnCount : 0;
}

const char* LookupFile::EntryColumn(int index, int column) const {
    if (index < 0 || index >= EntryCount()) return kEmpty;
    const Entry& e = entries_[static_cast<std::size_t>(index)];
    return (column >= 0 && column < e.columnCount) ? e.columns[column] : kEmpty;
}

const char* LookupFile::EntryKey(int index) const {
    return (index >= 0 && index < EntryCount()) ? entries_[static_cast<std::size_t>(index)].key : kEmpty;
}

int LookupFile::EntryHits(int index) const {
    return (index >= 0 && index < EntryCount()) ? entries_[static_cast<std::size_t>(index)].hits : 0;
}

// Out of range, first 0 and last -1 make a loop from first to last run zero times.
int LookupFile::TableFirst(int slot) const { return (slot >= 0 && slot < tableCount_) ? tables_[slot].first : 0; }

int LookupFile::TableLast(int slot) const { return (slot >= 0 && slot < tableCount_) ? tables_[slot].last : -1; }

}  // namespace kv
