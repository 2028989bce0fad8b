// The lookup store: lookup files, the domain-key file, code lookups and the store's limits.
#include <string>

#include "Logger.h"
#include "LookupFile.h"
#include "TestSupport.h"

namespace {

using kvtest::TempDir;
using kvtest::WriteIx5;

// A store over a temporary folder; every panic is kept silent and starts from status OK.
class LookupStore : public ::testing::Test {
protected:
    // Silencing the log sink and resetting the status before each test keeps a panic raised by one
    // test from showing in the next; the teardown resets again because several tests end in a
    // panic on purpose.
    void SetUp() override {
        kv::SetLogSink(kv::SilentSink);
        kv::ResetStatus();
    }
    void TearDown() override { kv::ResetStatus(); }

    // Writes FILE with the given unscrambled text and loads it into slot as table name.
    int Load(kv::LookupFile& store, const char* file, int slot, const char* name, const std::string& text) {
        // The file goes into the temporary folder each store is built over, so LoadLookup receives
        // only the bare file name; the result is LoadLookup's own, 1 on success and 0 on failure
        // as the tests below expect.
        WriteIx5(dir.file(file), text);
        return store.LoadLookup(file, slot, name);
    }
    // The text comes from the global status, so it shows the last panic raised by any store, not
    // by one particular store.
    std::string Panic() const { return kv::GetStatusText(); }

    TempDir dir;
};

// An ICD entry with 17 columns: column 1 the code type, 15 and 16 the texts.
std::string IcdLine(const std::string& key, const std::string& type, const std::string& de, const std::string& fr) {
    // Worked layout: the key appears twice, as the entry key and again as column 0, the type is
    // column 1, c2 to c14 fill columns 2 to 14, and the two texts are columns 15 and 16, so there
    // are 17 columns counted after the key.
    std::string line = key + "\t" + key + "\t" + type;
    for (int c = 2; c < 15; ++c) line += "\tc" + std::to_string(c);
    return line + "\t" + de + "\t" + fr + "\n";
}

TEST_F(LookupStore, FindsSortedKeysAndCountsHits) {
    kv::LookupFile store(dir.folder().c_str());
    ASSERT_EQ(Load(store, "icd.ix5", kv::kIcdTable, "ICD",
                   "code\theader\n" + IcdLine("A000", "1", "Cholera", "Chol\xE9ra") + IcdLine("B20", "1", "HIV", "VIH") +
                       IcdLine("Z370", "3", "Einling", "Enfant")),
              1);
    // FindKey returns an entry index in one numbering shared by all tables, so the first and last
    // ICD codes in sort order land on TableFirst and TableLast of the ICD slot.
    EXPECT_EQ(store.FindKey("A000", kv::kIcdTable), store.TableFirst(kv::kIcdTable));
    EXPECT_EQ(store.FindKey("Z370", kv::kIcdTable), store.TableLast(kv::kIcdTable));
    // Matching is on the whole key: B2 and B200 both miss even though B20 is in the table.
    EXPECT_EQ(store.FindKey("B2", kv::kIcdTable), -1);    // a prefix is not a key
    EXPECT_EQ(store.FindKey("B200", kv::kIcdTable), -1);  // nor is a longer code
    // The header line has no place in the table's range of entries.
    EXPECT_EQ(store.FindKey("code", kv::kIcdTable), -1);  // the header line is no entry
    // The search covers only the named slot, and CHOP was never loaded here.
    EXPECT_EQ(store.FindKey("A000", kv::kChopTable), -1); // an empty table finds nothing

    // The same code found twice counts once as used; a miss counts nothing.
    EXPECT_EQ(store.CountUsedCodes(kv::kIcdTable), 2);
    store.FindKey("A000", kv::kIcdTable);
    EXPECT_EQ(store.CountUsedCodes(kv::kIcdTable), 2);
    EXPECT_EQ(store.EntryHits(store.TableFirst(kv::kIcdTable)), 2);
}

// With a binary search over 9999, 0001, 5000, 7000, 8000, the middle entry 5000 sends 0001 into
// the left half, where 9999 stands before it, so 0001 can be passed by; 7000 lies right of 5000
// and is reached.
TEST_F(LookupStore, UnsortedEntriesAreNotFoundBecauseTheReaderDoesNotSort) {
    kv::LookupFile store(dir.folder().c_str());
    ASSERT_EQ(Load(store, "chop.ix5", kv::kChopTable, "CHOP", "h\n9999\tx\n0001\tx\n5000\tx\n7000\tx\n8000\tx\n"), 1);
    EXPECT_EQ(store.FindKey("0001", kv::kChopTable), -1);
    EXPECT_GE(store.FindKey("7000", kv::kChopTable), 0);
}

TEST_F(LookupStore, ADuplicateKeyFindsTheEntryTheSortedSearchMeetsFirst) {
    kv::LookupFile store(dir.folder().c_str());
    ASSERT_EQ(Load(store, "chop.ix5", kv::kChopTable, "CHOP", "h\nA001\tx\nB001\t1\nB001\t2\nB001\t3\nC001\tx\n"), 1);
    // Five entries: the search looks at the middle one first, the second of the three.
    const int found = store.FindKey("B001", kv::kChopTable);
    // The five entries take indices first to first+4, and first+2 is the second B001, whose column
    // 0 holds 2; the search stops at the first equal key it meets rather than moving to the
    // earliest duplicate.
    EXPECT_EQ(found, store.TableFirst(kv::kChopTable) + 2);
    EXPECT_STREQ(store.EntryColumn(found, 0), "2");
    // A prefix of a duplicated key still misses.
    EXPECT_EQ(store.FindKey("B00", kv::kChopTable), -1);
}

TEST_F(LookupStore, LookupCodeFillsTheHolder) {
    kv::LookupFile store(dir.folder().c_str());
    // This is the header h, then key K1 followed by 14 columns, k0 to k13.
    std::string fourteen = "h\nK1";
    for (int c = 0; c < 14; ++c) fourteen += "\tk" + std::to_string(c);
    ASSERT_EQ(Load(store, "natio.ix5", kv::kNatioTable, "NATIO", fourteen + "\n"), 1);

    // The holder reads its code through slot, a pointer to this variable, so assigning value
    // between calls changes the code looked up without touching entry itself.
    const char* value = "";
    kv::CodeEntry entry;
    entry.table = kv::kNatioTable;
    entry.slot = &value;
    // The columns are preset to old and blankColumns is cleared, so each expectation shows which
    // columns LookupCode itself writes.
    for (auto& c : entry.columns) c = "old";
    entry.blankColumns = false;

    // An empty code: empty set, found off, all 26 columns empty.
    store.LookupCode(entry);
    EXPECT_EQ(entry.isEmpty, 1);
    EXPECT_EQ(entry.found, 0);
    for (const char* c : entry.columns) EXPECT_STREQ(c, "");

    // A found code with 14 columns fills the first 14 and leaves the others as they were.
    for (auto& c : entry.columns) c = "old";
    entry.blankColumns = false;
    value = "K1";
    store.LookupCode(entry);
    EXPECT_EQ(entry.isEmpty, 0);
    EXPECT_EQ(entry.found, 1);
    // keyLength is the length of the looked-up code: K1 gives 2.
    EXPECT_EQ(entry.keyLength, 2);
    EXPECT_STREQ(entry.columns[0], "k0");
    EXPECT_STREQ(entry.columns[13], "k13");
    // kMaxColumns is the holder's column capacity; the streamed c names the failing column.
    for (int c = 14; c < kv::kMaxColumns; ++c) EXPECT_STREQ(entry.columns[c], "old") << c;

    // A code that is not there: not found, all columns empty.
    value = "K2";
    store.LookupCode(entry);
    EXPECT_EQ(entry.isEmpty, 0);
    EXPECT_EQ(entry.found, 0);
    EXPECT_EQ(entry.index, -1);
    for (const char* c : entry.columns) EXPECT_STREQ(c, "");
}

TEST_F(LookupStore, LookupFieldShowsTheDisplayColumnOfTheLanguage) {
    // Each case loads one file into a fresh store, so neither language nor table content carries
    // over from one case to the next.
    struct Case {
        int language;
        int table;
        const char* file;
        const char* name;
        std::string text;
        const char* key;
        int column;
        const char* expected;
    };
    const std::string bur = "bur\th\nB1\tBE\tK111\tAG\tSpital\t3010\tBern\td\tWeg 1\t2\t2008\t351\n";
    const std::string icd = "code\th\n" + IcdLine("A000", "1", "Cholera", "Chol\xE9ra");
    // Column -1 asks for the display column chosen by language: 15 or 16 for ICD, 3 or 4 for BUR,
    // 1 or 2 for PLZ; an explicit column number is read as given whatever the language, and a
    // column past the entry's last gives an empty string.
    const Case cases[] = {
        {0, kv::kIcdTable, "icd.ix5", "ICD", icd, "A000", -1, "Cholera"},
        {1, kv::kIcdTable, "icd.ix5", "ICD", icd, "A000", -1, "Chol\xE9ra"},  // column 16
        {1, kv::kIcdTable, "icd.ix5", "ICD", icd, "A000", 1, "1"},
        {1, kv::kIcdTable, "icd.ix5", "ICD", icd, "A000", 25, ""},               // past the entry's columns
        {1, kv::kIcdTable, "icd.ix5", "ICD", icd, "B000", -1, "# ung\xFCltiger Wert"},  // also in French
        {0, kv::kBurTable, "bur.ix5", "BUR", bur, "B1", -1, "Spital"},
        {1, kv::kBurTable, "bur.ix5", "BUR", bur, "B1", -1, "3010"},             // column 4
        {0, kv::kPlzTable, "plz.ix5", "PLZ", "p\n3010\tBE\tBern\tBerne\n", "3010", -1, "Bern"},
        {1, kv::kPlzTable, "plz.ix5", "PLZ", "p\n3010\tBE\tBern\tBerne\n", "3010", -1, "Berne"},
    };
    for (const Case& c : cases) {
        kv::LookupFile store(dir.folder().c_str());
        store.SetLanguage(c.language);
        ASSERT_EQ(Load(store, c.file, c.table, c.name, c.text), 1);
        EXPECT_STREQ(store.LookupField(c.table, c.key, c.column), c.expected) << c.name << " " << c.key << " " << c.column;
    }
}

TEST_F(LookupStore, DomainsBecomeTablesAfterTheLookupTablesWithKeysByLanguage) {
    // Layout: domain name, key for language 0, key for language 1, then the texts; each new domain
    // name opens the next table from kFirstDomainSlot on, in order of first appearance.
    WriteIx5(dir.file("domainkey.ix5"),
             "domain\tde\tfr\n"
             "SEX\t1\t1\tm\xE4nnlich\tmasculin\n"
             "SEX\t2\t2\tweiblich\tf\xE9minin\r\n"  // a CR before the LF is dropped
             "KLASSE\tallg\tcomm\tallgemein\tcommune\n"
             "KLASSE\tpriv\tpriv\xE9\tprivat\tpriv\xE9\n");
    // Both languages load the same file; only the choice of key column that becomes the entry key
    // changes.
    for (int language : {0, 1}) {
        kv::LookupFile store(dir.folder().c_str());
        store.SetLanguage(language);
        ASSERT_EQ(store.LoadDomainKeys("domainkey.ix5"), 1);
        EXPECT_EQ(store.TableCount(), kv::kFirstDomainSlot + 2);
        EXPECT_EQ(store.FindTable("SEX"), kv::kFirstDomainSlot);
        EXPECT_EQ(store.FindTable("KLASSE"), kv::kFirstDomainSlot + 1);
        EXPECT_EQ(store.FindTable("NONE"), -1);
        const int klasse = kv::kFirstDomainSlot + 1;
        EXPECT_GE(store.FindKey(language ? "comm" : "allg", klasse), 0);
        EXPECT_GE(store.FindKey(language ? "priv\xE9" : "priv", klasse), 0);
        // Each language's key misses under the other language: allg is not a key in language 1,
        // and comm is not a key in language 0.
        EXPECT_EQ(store.FindKey(language ? "allg" : "comm", klasse), -1);
        // Column 3 gives the same text under both languages, so column numbering does not shift
        // with the chosen key; if the CR were kept, this value would end in a CR byte.
        EXPECT_STREQ(store.LookupField(kv::kFirstDomainSlot, "2", 3), "f\xE9minin");
        // Only the LookupField call touched SEX, and it counts as a use, so one code is used.
        EXPECT_EQ(store.CountUsedCodes(kv::kFirstDomainSlot), 1);
    }
}

TEST_F(LookupStore, AMissingFileIsAPanicNamingThePath) {
    kv::LookupFile store(dir.folder().c_str());
    // A failed open returns 0 and sets the global status to panic; the message joins folder and
    // file name directly, so folder() already ends with its separator.
    EXPECT_EQ(store.LoadLookup("chop.ix5", kv::kChopTable, "CHOP"), 0);
    EXPECT_EQ(kv::GetStatus(), kv::kStatusPanic);
    EXPECT_EQ(Panic(), "#E: Could not open lookup file '" + dir.folder() + "chop.ix5'");
    // The status is cleared so the domain-file panic is read back on its own.
    kv::ResetStatus();
    EXPECT_EQ(store.LoadDomainKeys("domainkey.ix5"), 0);
    EXPECT_EQ(Panic(), "#E: Could not open domain file '" + dir.folder() + "domainkey.ix5'");
}

// Past its limits the store panics with the file and the line and keeps its tables intact.
TEST_F(LookupStore, LimitsArePanicsNamingTheFileAndLine) {
    std::string wide = "h\nA";
    for (int c = 0; c < 27; ++c) wide += "\tx";
    std::string manyEntries = "h\n";
    for (int i = 0; i < kv::kMaxEntries; ++i) manyEntries += "K" + std::to_string(100000 + i) + "\tx\n";
    std::string manyDomains = "domain\tde\tfr\n";
    // d runs from 0 to kMaxTables - kFirstDomainSlot inclusive, one domain more than the slots
    // left after the lookup tables, so the last domain line asks for table 129.
    for (int d = 0; d <= kv::kMaxTables - kv::kFirstDomainSlot; ++d) manyDomains += "D" + std::to_string(d) + "\tk\tk\n";
    std::string wideDomain = "domain\n";
    // Each pass adds one tab and no separator after the number, so the line holds 27 tabs and more
    // than 26 columns.
    for (int c = 0; c < 27; ++c) wideDomain += "D\t" + std::to_string(c);
    wideDomain += "\n";

    struct Case {
        const char* what;
        const char* file;
        std::string text;
        std::string panic;
    };
    const Case cases[] = {
        {"27 columns", "icd.ix5", wide + "\n", "icd.ix5' line 2: more than 26 columns"},
        {"last line without LF", "icd.ix5", "h\nA000\tx\nB000\tx", "icd.ix5' line 3: the last line does not end with LF"},
        {"64001 entries", "icd.ix5", manyEntries, "icd.ix5' line 64001: more than 64000 entries in all tables"},
        {"129 tables", "domainkey.ix5", manyDomains, "domainkey.ix5' line 121: more than 128 tables"},
        {"27 domain columns", "domainkey.ix5", wideDomain, "domainkey.ix5' line 2: more than 26 columns"},
        {"domain line without LF", "domainkey.ix5", "domain\nD\tk\tk", "domainkey.ix5' line 2: the last line does not end with LF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from status OK, so the panic checked is the one this case raised.
        kv::ResetStatus();
        kv::LookupFile store(dir.folder().c_str());
        WriteIx5(dir.file(c.file), c.text);
        // Only domainkey.ix5 goes through the domain loader; every other file loads into the ICD
        // slot.
        const int loaded = std::string(c.file) == "domainkey.ix5" ? store.LoadDomainKeys(c.file)
                                                                   : store.LoadLookup(c.file, kv::kIcdTable, "ICD");
        EXPECT_EQ(loaded, 0);
        EXPECT_EQ(kv::GetStatus(), kv::kStatusPanic);
        EXPECT_NE(Panic().find(c.panic), std::string::npos) << Panic();
        // Even after a panic, the entry and table counts stay within their fixed capacities.
        EXPECT_LE(store.EntryCount(), kv::kMaxEntries);
        EXPECT_LE(store.TableCount(), kv::kMaxTables);
    }
}

TEST_F(LookupStore, EntriesUpToTheLimitsLoad) {
    std::string full = "h\n";  // header plus 63999 entries: 64000 in all
    // Worked: i runs from 0 to 63998, giving keys K100000 to K163998; with the header, EntryCount
    // reaches exactly kMaxEntries without a panic.
    for (int i = 0; i < kv::kMaxEntries - 1; ++i) full += "K" + std::to_string(100000 + i) + "\tx\n";
    std::string cols = "wide header";
    // The header has 31 columns, over the limit of 26, but raises no panic.
    for (int c = 0; c < 30; ++c) cols += "\th";  // a wide header is never read as an entry
    cols += "\nA";
    // The entry carries exactly kMaxColumns columns, c0 to c25, the most allowed.
    for (int c = 0; c < kv::kMaxColumns; ++c) cols += "\tc" + std::to_string(c);
    cols += "\n";

    kv::LookupFile store(dir.folder().c_str());
    ASSERT_EQ(Load(store, "icd.ix5", kv::kIcdTable, "ICD", full), 1);
    EXPECT_EQ(store.EntryCount(), kv::kMaxEntries);
    EXPECT_GE(store.FindKey("K163998", kv::kIcdTable), 0);
    // The first store is already at kMaxEntries, so CHOP is loaded into a fresh store.
    kv::LookupFile other(dir.folder().c_str());
    ASSERT_EQ(Load(other, "chop.ix5", kv::kChopTable, "CHOP", cols), 1);
    EXPECT_STREQ(other.LookupField(kv::kChopTable, "A", 25), "c25");
    // The status is still OK, so neither full load raised a panic.
    EXPECT_EQ(kv::GetStatus(), kv::kStatusOk);
}

TEST_F(LookupStore, AFinalLineWithinTheLastThreeBytesIsIgnored) {
    kv::LookupFile store(dir.folder().c_str());
    // The file ends in B2 and LF, three bytes; that line is dropped, while A000 before it loads.
    ASSERT_EQ(Load(store, "icd.ix5", kv::kIcdTable, "ICD", "h\nA000\tx\nB2\n"), 1);
    EXPECT_GE(store.FindKey("A000", kv::kIcdTable), 0);
    EXPECT_EQ(store.FindKey("B2", kv::kIcdTable), -1);
}

}  // namespace
