// Field descriptions, domains, message-to-field assignments, sites, and value decoding.
#include <gtest/gtest.h>

#include <QFile>

#include "PagesTestSupport.h"
#include "Scramble.h"
#include "kv5_fields.h"

using namespace kv5::pages;
using namespace kv5::pages::test;

namespace {

// A description file in the form the loader reads: a header row and a blank line, a bracketed
// section per record type, and field lines of name, short name, position, group size, a dash,
// type, domain, German and French labels and list titles. Each "/n|German|French" line is a
// heading carried by the field that follows it.
const QStringList kDescriptions = {
    "Name|Kurz|Pos|Gruppe|-|Typ|Domaene|Bezeichnung|Designation|Liste|Liste F",
    "",
    "[MX]",
    "V0100|Satz|0|||||Satzart|Type||",
    "V0101|BUR|1|||LOOKUP|BUR|BUR-Nummer|Numero REE|Betrieb|Etabl.",
    "[MU]",
    "V5000|Satz|0|||||Satzart|Type||",
    "V5001|Kt|1|||COMBO|KANTON|Kanton|Canton||",
    "[MB]",
    "/1|Identifikation|Identification",
    "V0000|Satz|0|||||Satzart|Type||",
    "V1101|Sex|10|||COMBO|SEX|Geschlecht|Sexe|Geschl.|Sexe",
    "/2|Diagnosen|Diagnostics",
    "V1601|HD|29|3||LOOKUP|ICD|Hauptdiagnose|Diagnostic principal||",
    "V1602|ZHD|30|||LOOKUP|ICD|Zusatz|Complement||",
    "V1603|ND1|31|||LOOKUP|ICD|Nebendiagnose 1|Diagnostic suppl. 1||",
};

TRecList Descriptions() {
    TRecList list;
    list.LoadLines(kDescriptions);
    return list;
}

}  // namespace

// The MU section is stored as MK, which gives three record types. MB has five fields because
// heading lines are not fields, and only the field right after a heading carries its code. V1601
// takes its group size 3 from the fourth column.
TEST(FieldDescriptions, RecordTypesFieldsAndHeadings) {
    TRecList list = Descriptions();
    ASSERT_EQ(list.Types().size(), 3);
    EXPECT_EQ(list.Types()[1].type, QStringLiteral("MK"));  // "MU" is read as "MK"
    const TRecType* mb = list.Type("MB");
    ASSERT_NE(mb, nullptr);
    ASSERT_EQ(mb->fields.size(), 5);
    EXPECT_EQ(mb->fields[0]->headingCode, QStringLiteral("1"));
    EXPECT_EQ(mb->fields[0]->Heading('f'), QStringLiteral("Identification"));
    EXPECT_EQ(mb->fields[1]->headingCode, QString());
    const TField* hd = list.Field("V1601");
    ASSERT_NE(hd, nullptr);
    EXPECT_EQ(hd->groupSize, 3);
    EXPECT_EQ(hd->type, QStringLiteral("LOOKUP"));
    EXPECT_EQ(hd->domain, QStringLiteral("ICD"));
    EXPECT_EQ(hd->shortName, QStringLiteral("HD"));
    EXPECT_EQ(hd->headingD, QStringLiteral("Diagnosen"));
    EXPECT_EQ(list.Field("V1101")->ListTitle('f'), QStringLiteral("Sexe"));
    EXPECT_EQ(list.Field("V1101")->Label('d'), QStringLiteral("Geschlecht"));
    EXPECT_EQ(list.Names().first(), QStringLiteral("V0000"));  // sorted
    EXPECT_EQ(list.Field("V9999"), nullptr);
}

// Values are kept in the field descriptions themselves. Selecting the MB line below clears the MX
// value set just before, and every field the line does not fill reads as empty.
TEST(FieldDescriptions, SelectingARecordClearsTheOthers) {
    TRecList list = Descriptions();
    list.SelectRecord("MX|71234567");
    EXPECT_EQ(list.Field("V0101")->value, QStringLiteral("71234567"));
    const TRecType* t = list.SelectRecord("MB|2||||||||||A150");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->type, QStringLiteral("MB"));
    EXPECT_EQ(list.Field("V1101")->value, QStringLiteral("2"));
    EXPECT_TRUE(list.Field("V0101")->empty);
    EXPECT_TRUE(list.Field("V1601")->empty);  // beyond the line's fields
    EXPECT_EQ(TRecList::RecordTypeOf("MU|ZH"), QStringLiteral("MK"));
    EXPECT_EQ(TRecList::RecordTypeOf("KX|"), QStringLiteral("MK"));
    list.SelectCase({"MB|1", "MK|LU"});
    EXPECT_EQ(list.Field("V1101")->value, QStringLiteral("1"));
    EXPECT_EQ(list.Field("V5001")->value, QStringLiteral("LU"));
    // A line of a record type with no section selects nothing and returns null.
    EXPECT_EQ(list.SelectRecord("ZZ|1"), nullptr);
}

// A failed Load also drops the types loaded before it.
TEST(FieldDescriptions, MissingFileLeavesAnEmptyList) {
    TRecList list = Descriptions();
    EXPECT_FALSE(list.Load("/nonexistent/kv5_fields_CH.txt"));
    EXPECT_TRUE(list.Types().isEmpty());
}

// Domain lines are code=German|French under a bracketed name, and a blank line between sections is
// skipped. Text reports whether the code exists through its optional found pointer.
TEST(Domains, GermanAndFrenchText) {
    TDomainList d;
    d.LoadLines(
        {"[KLASSE]", "1=allgemein|commune", "3=privat|priv\u00E9", "", "[SEX]", "1=m\u00E4nnlich|masculin"});
    bool found = false;
    EXPECT_EQ(d.Text("KLASSE", "3", 'f', &found), QString::fromUtf16(u"privé"));
    EXPECT_TRUE(found);
    EXPECT_EQ(d.Text("KLASSE", "3", 'd'), QStringLiteral("privat"));
    d.Text("KLASSE", "9", 'd', &found);
    EXPECT_FALSE(found);
    EXPECT_FALSE(d.HasDomain("AUFVOR"));
}

// Each placeholder expands to an MB field and a patient-group field. DIA[n] gives V16 followed by
// n+1 in two digits, and V42 followed by n+1 and a 0, so index 7 gives V1608 and V42080. The BEH
// rows fix the treatment numbering by example: index 3 gives V1705 and V43040, and index 99 gives
// V17101 and V431000.
TEST(TestVars, PlaceholdersBecomeDiagnosisAndTreatmentFields) {
    const struct {
        const char* list;
        int index;
        QStringList ids;
    } cases[] = {
        {"DIA[2]", -1, {"V1603", "V42030"}},
        {"V0001,DIA[0]", -1, {"V0001", "V1601", "V42010"}},
        {"DIA[1]", -1, {"V1602", "V42020"}},
        {"BEH[0]", -1, {"V1701", "V43010"}},
        {"DIA[i]", 7, {"V1608", "V42080"}},
        {"DIA[i+1]", 7, {"V1609", "V42090"}},
        {"BEH[i]", 0, {"V1701", "V43010"}},
        {"BEH[i]", 3, {"V1705", "V43040"}},
        {"BEH[i]", 99, {"V17101", "V431000"}},
        {"DIA[i], V1101", -1, {"V1101"}},  // an index placeholder without an index names nothing
    };
    for (const auto& c : cases)
        EXPECT_EQ(TTestVars::ExpandVars(QString::fromLatin1(c.list), c.index), c.ids)
            << c.list << " " << c.index;

    // The line without '=' is not counted. D06847 uses the entry D0684 and takes its last digit 7
    // as i, so it expands to V1608 and V42080. MB017 matches its entry as a whole.
    TTestVars vars;
    vars.LoadLines({"D0684=DIA[i]", "MB017=V1101", "bad line"});
    EXPECT_EQ(vars.Count(), 2);
    EXPECT_EQ(vars.FieldIds("D06847"), (QStringList{"V1608", "V42080"}));
    EXPECT_EQ(vars.FieldIds("MB017"), (QStringList{"V1101"}));
    EXPECT_TRUE(vars.FieldIds("X9999").isEmpty());
}

// Every byte of the file goes through kv::Scramble, and Load reads the result back as key=name
// lines. Lines may end in CRLF or LF, and the single byte 0xFC comes back as ü. A missing file
// makes Load return false.
TEST(Sites, ScrambledFileIsReadBack) {
    QTemporaryDir dir;
    QByteArray plain = "71234567-01=Spital Beispielberg, Haus Nord\r\n71234567-02=Z\xFCrich See\n";
    QByteArray scrambled = plain;
    for (char& b : scrambled) b = static_cast<char>(kv::Scramble(static_cast<unsigned char>(b)));
    TSiteList sites;
    ASSERT_TRUE(sites.Load(WriteFile(dir, "site.ix5", scrambled)));
    EXPECT_EQ(sites.Count(), 2);
    QString name;
    ASSERT_TRUE(sites.Find("71234567-02", &name));
    EXPECT_EQ(name, QString::fromUtf16(u"Zürich See"));
    EXPECT_FALSE(sites.Find("71234567-03", &name));
    EXPECT_FALSE(sites.Load(dir.filePath("none.ix5")));
}

namespace {

// One row of the decoding table: field type, domain, raw value, language letter and the text
// DecodeValue is expected to return.
struct DecodeCase {
    const char* type;
    const char* domain;
    const char* value;
    char language;
    QString shown;
};

}  // namespace

TEST(Decoding, DatesDomainsAndLookups) {
    FakeEngine engine;
    // ICD rows need 17 columns so that the fake's default columns 15 (German) and 16 (French)
    // exist.
    QStringList icd(17);
    icd[15] = "Tuberkulose";
    icd[16] = "Tuberculose";
    engine.AddEntry(1, "A150", icd);
    // The fake's default column for table 4 is 1 plus its language, so Bern is the German text and
    // Berne the French.
    QStringList plz(3);
    plz[1] = "Bern";
    plz[2] = "Berne";
    engine.AddEntry(4, "3010", plz);
    TDomainList domains;
    domains.LoadLines({"[KLASSE]", "3=privat|priv\u00E9"});

    // Dates are yyyymmdd with an optional hour. A month and day of 00 leave only the year,
    // 2016031514 shows as 15.03.2016 14, and a six-character value shows nothing. A code missing
    // from its domain, an unknown domain and a key missing from its table each give a "#" text.
    const DecodeCase cases[] = {
        {"DATE", "", "20160000", 'd', "2016"},
        {"DATE", "", "2016031514", 'd', "15.03.2016 14"},
        {"DATE", "", "201603", 'd', ""},
        {"COMBO", "KLASSE", "3", 'f', QString::fromUtf16(u"privé")},
        {"COMBO", "KLASSE", "3", 'd', "privat"},
        {"COMBO", "KLASSE", "7", 'd', "#Undefinierter Wert"},
        {"COMBO", "KLASSE", "7", 'f', QString::fromUtf16(u"# donnée invalide")},
        {"COMBO", "NODOM", "7", 'd', "#unknown domain"},
        {"LOOKUP", "ICD", "A150", 'd', "Tuberkulose"},
        {"LOOKUP", "ICD", "Z999", 'd', QString::fromUtf16(u"# ungültiger Wert")},
        {"LOOKUP", "ICD", "Z999", 'f', QString::fromUtf16(u"# donnée invalide")},
        {"LOOKUP", "ICD;PLZ", "3010", 'd', "Bern"},  // the first table without a "#" result
        {"LOOKUP", "XYZ;PLZ", "3010", 'd', "##"},    // an unknown table name ends the decoding
        {"", "", "raw", 'd', "raw"},
        {"DATE", "", "", 'd', ""},
    };
    for (const DecodeCase& c : cases) {
        TField f;
        f.type = c.type;
        f.domain = c.domain;
        f.value = c.value;
        f.empty = f.value.isEmpty();
        // The fake's language has to follow the letter, because it selects the lookup text column.
        engine.language = IsFrench(c.language) ? 1 : 0;
        EXPECT_EQ(DecodeValue(f, domains, engine, c.language), c.shown)
            << c.type << " " << c.domain << " " << c.value;
    }
    // LookupTableIndex maps a domain name to the number of the table the engine queries use. Two
    // names can share a table, as BAGNR and VSNR share table 8.
    EXPECT_EQ(LookupTableIndex("BAGNR"), 8);
    EXPECT_EQ(LookupTableIndex("VSNR"), 8);
    EXPECT_EQ(LookupTableIndex("LREGIO"), 2);
}

// DisplayField picks the shown texts by field name. V0009 cuts its raw value to eight characters
// plus "...", while V0201 keeps its raw value whole, and both decode as Verschlüsselt. Other names
// add a unit, V2103 shows 1430 as 14:30, V2302 splits 392 into 39 weeks and 2 days, and the DATE
// field V1201 gains ":00" minutes.
TEST(Decoding, DisplaysOfParticularFields) {
    FakeEngine engine;
    TDomainList domains;
    const struct {
        const char* name;
        const char* type;
        const char* value;
        const char* raw;
        QString decoded;
    } cases[] = {
        {"V0009", "", "0123456789ABCDEF", "01234567...", QString::fromUtf16(u"Verschlüsselt")},
        {"V0201", "", "0123456789ABCDEF", "0123456789ABCDEF", QString::fromUtf16(u"Verschlüsselt")},
        {"V1103", "", "45", "45", "45 Jahre"},
        {"V1303", "", "12", "12", "12 Stunden"},
        {"V1304", "", "", "", ""},
        {"V2103", "", "1430", "1430", "14:30"},
        {"V2204", "", "3250", "3250", "3250 gr"},
        {"V2205", "", "50", "50", "50 cm"},
        {"V1201", "DATE", "2016031514", "2016031514", "15.03.2016 14:00"},
        {"V1501", "DATE", "20160315", "20160315", "15.03.2016"},  // no hour, no minutes
        {"V2302", "", "392", "392", "39 Wochen 2 Tage"},
        {"V0001", "", "71234567", "71234567", ""},  // a decoded text equal to the raw one stays empty
    };
    for (const auto& c : cases) {
        TField f;
        f.name = c.name;
        f.type = c.type;
        f.value = c.value;
        f.empty = f.value.isEmpty();
        FieldDisplay d = DisplayField(f, domains, engine, 'd');
        EXPECT_EQ(d.raw, QString::fromLatin1(c.raw)) << c.name;
        EXPECT_EQ(d.decoded, c.decoded) << c.name;
    }
    // V2303 is split the same way, so 405 becomes 40 weeks and 5 days. In French the unit words
    // are those of text ids 67 and 68.
    TField f;
    f.name = "V2303";
    f.value = "405";
    EXPECT_EQ(DisplayField(f, domains, engine, 'f').decoded, QStringLiteral("40 semaines 5 jours"));
}

// A list cell shows at most 16 characters. A longer value keeps its first 10 characters and gains
// "...", so 17 characters become 13. A field with a unit shows its decoded text, such as "45 ans".
TEST(Decoding, ListCellsAreCutAfterSixteenCharacters) {
    FakeEngine engine;
    TDomainList domains;
    TField f;
    f.value = "ABCDEFGHIJKLMNOPQ";  // 17 characters
    EXPECT_EQ(ListCellText(f, domains, engine, 'd'), QStringLiteral("ABCDEFGHIJ..."));
    f.value = "ABCDEFGHIJKLMNOP";  // 16 characters
    EXPECT_EQ(ListCellText(f, domains, engine, 'd'), QStringLiteral("ABCDEFGHIJKLMNOP"));
    f.name = "V1103";
    f.value = "45";
    EXPECT_EQ(ListCellText(f, domains, engine, 'f'), QStringLiteral("45 ans"));
}
