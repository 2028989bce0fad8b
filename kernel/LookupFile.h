#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kv {

inline constexpr int kMaxColumns = 26;
// The code tables' validity years, which the rules read as numbers: CHOP columns 5 to 8, ICD
// columns 7 to 10.
inline constexpr int kNumberColumnsFirst = 5;
inline constexpr int kNumberColumns = 6;
inline constexpr int kMaxEntries = 64000;
inline constexpr int kMaxTables = 128;

// Table slots of the lookup store; the value domains follow from kFirstDomainSlot on.
enum TableSlot {
    kChopTable = 0,
    kIcdTable = 1,
    kLregioTable = 2,
    kNatioTable = 3,
    kPlzTable = 4,
    kRegioTable = 5,
    kWregioTable = 6,
    kBurTable = 7,
    kVsnrTable = 8,
    kFirstDomainSlot = 9,
};

// The text "# ungültiger Wert" (Windows-1252), returned for a key that is not in its table.
inline constexpr const char* kInvalidValueText = "# ung\xFCltiger Wert";

// A code and what its lookup found. The code is read through a reference to the field slot that
// holds it, so the entry always sees the record's current value.
struct CodeEntry {
    int table = 0;
    int index = -1;  // entry index of the found row, -1 when not found
    int keyLength = 0;
    const char* const* slot = nullptr;  // the field value this entry checks
    const char* columns[kMaxColumns];
    int isEmpty = 1;
    int found = 0;
    // All 26 columns hold the empty text (so a code not found need not clear them again).
    bool blankColumns = true;
    // The columns the rules read as numbers, as numberOf read them (bit k for column
    // kNumberColumnsFirst + k), kept until the next search.
    mutable std::uint8_t numbersRead = 0;
    mutable int (*numberOf)(const char*) = nullptr;
    mutable int numbers[kNumberColumns];

    CodeEntry();
    // Back to the state before the first search.
    void Forget();
    const char* code() const { return slot && *slot ? *slot : ""; }
    const char* Col(int k) const { return (k >= 0 && k < kMaxColumns) ? columns[k] : ""; }
};

// The code tables the rules check values against, read from the scrambled .ix5 files.
class LookupFile {
public:
    explicit LookupFile(const char* folder);
    ~LookupFile();
    LookupFile(const LookupFile&) = delete;
    LookupFile& operator=(const LookupFile&) = delete;

    void SetLanguage(int index) { language_ = index == 1 ? 1 : 0; }
    int Language() const { return language_; }

    // Loads a lookup file into table slot. Returns 1, or 0 after a panic.
    int LoadLookup(const char* fileName, int slot, const char* tableName);
    // Loads the domain-key file: one table per domain after the lookup tables. Returns 1 or 0.
    int LoadDomainKeys(const char* fileName);

    int FindKey(const char* key, int slot);
    // Builds what the key searches need, so that searches from several threads only read.
    void PrepareSearch();
    void LookupCode(CodeEntry& entry);
    int CountUsedCodes(int slot) const;
    const char* LookupField(int slot, const char* key, int column);
    int FindTable(const char* name) const;
    int TableCount() const { return tableCount_; }
    const std::string& Folder() const { return folder_; }

    // Number of entries (header lines included) and the columns of one entry.
    int EntryCount() const { return static_cast<int>(entries_.size()); }
    int EntryColumnCount(int index) const;
    const char* EntryColumn(int index, int column) const;
    const char* EntryKey(int index) const;
    int EntryHits(int index) const;
    int TableFirst(int slot) const;
    int TableLast(int slot) const;

    // While one exists on a thread, the key searches made on that thread count their hits in
    // its table (one count per entry) instead of in the entries; AddHits adds such a table.
    class HitScope {
    public:
        HitScope(const LookupFile& lookup, std::vector<int>& table);
        ~HitScope();
        HitScope(const HitScope&) = delete;
        HitScope& operator=(const HitScope&) = delete;

    private:
        std::vector<int>* outer_;
    };
    void AddHits(const std::vector<int>& table);

private:
    struct Entry {
        const char* key = "";
        const char* display = "";
        int columnCount = 0;
        const char* columns[kMaxColumns];
        int hits = 0;
        Entry();
    };
    struct Table {
        std::string name;
        std::unique_ptr<char[]> content;
        int first = 0;  // first entry index
        int last = -1;  // last entry index
        int lines = 0;
        int displayBase = 0;
    };

    // An entry of the key index: the answer of the sorted search for one key of one table. Its
    // first eight bytes are kept in place: they decide a key of up to seven characters alone.
    struct IndexedKey {
        std::uint64_t prefix = 0;
        const char* key = nullptr;  // null: a free place
        int slot = 0;
        int result = -1;
    };

    bool ValidSlot(int slot) const { return slot >= 0 && slot < tableCount_ && tables_[slot].first <= tables_[slot].last; }
    bool AddEntry(const char* path, int line, Entry& entry);
    // Binary search of a table in bytewise key order; the entry index or -1.
    int SearchSorted(const char* key, int slot) const;
    // Every key of every table with the entry SearchSorted finds for it, so that FindKey answers
    // exactly as the search would (also for duplicate or unsorted keys) with a few hash probes.
    // Keys whose hashes crowd together (as a made-up table could have them) would make the probes
    // long: then the index is not used and FindKey searches the sorted table.
    void BuildKeyIndex();

    std::string folder_;
    int language_ = 0;
    Table tables_[kMaxTables];
    int tableCount_ = kFirstDomainSlot;
    std::vector<Entry> entries_;
    // The first eight bytes of each entry's key, in entry order: the binary search compares
    // these and reads a key text only when they are equal.
    std::vector<std::uint64_t> keyPrefixes_;
    std::vector<IndexedKey> keyIndex_;
    bool keyIndexStale_ = true;
    bool keyIndexUsed_ = false;
    int longestProbe_ = 0;  // every indexed key lies at most this many places after its own
    std::unique_ptr<char[]> domainContent_;
};

}  // namespace kv
