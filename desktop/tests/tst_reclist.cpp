// The data files of the program folder checked against each other, and the message and record
// lists.
#include <QtTest>

#include "DesktopTestSupport.h"
#include "kv5_global.h"
#include "kv5_lists.h"
#include "kv5_fields.h"

using namespace kv5test;
using kv5::pages::TDomainList;
using kv5::pages::TRecList;
using kv5::pages::TRecType;
using kv5::pages::TTestVars;

namespace {
// A data file of the program: kept in the sources, or written by the build into the program folder.
QString Data(const QString& name) {
    // The sources are tried first. If the file is not there, the program-folder path is returned
    // unchecked, so a file missing from both places shows up as a failing Load.
    const QString source = QString(KV5_DESKTOP_DATA) + '/' + name;
    return QFile::exists(source) ? source : QString(KV5_DIST_DIR) + '/' + name;
}
// An unknown record type gives -1 rather than 0, so a missing type fails every count comparison
// instead of matching an empty one.
int FieldCount(const TRecList& list, const char* type) {
    const TRecType* t = list.Type(type);
    return t ? int(t->fields.size()) : -1;
}
// Returns an empty string for an unknown type or a position at or past the last field.
// NamesMatchTheReleaseFieldDefinitions relies on this to skip fields this description does not
// have.
QString NameAt(const TRecList& list, const char* type, int pos) {
    const TRecType* t = list.Type(type);
    return t && pos < t->fields.size() ? t->fields[pos]->name : QString();
}
}  // namespace

class TestRecList : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function. Tests below switch the global language, and field labels
    // and texts depend on it, so each test starts from German.
    void init() { kv5::SetLanguage('d'); }

    // Six rows: each schema in its short layout (50 MB fields) and its c30 layout (90 MB fields).
    // Only the MK count differs between schemas.
    void DescriptionFiles_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("mb");
        QTest::addColumn<int>("mk");
        for (const char* schema : {"CH", "LU", "GR"}) {
            // MK field counts per schema: LU has 6, GR has 30, and every other schema (here CH)
            // has 20.
            const int mk = QString(schema) == "LU" ? 6 : QString(schema) == "GR" ? 30 : 20;
            QTest::addRow("%s", schema) << QString("kv5_fields_%1.txt").arg(schema) << 50 << mk;
            QTest::addRow("%s_c30", schema) << QString("kv5_fields_%1_c30.txt").arg(schema) << 90 << mk;
        }
    }
    // Only MB and MK sizes vary with the layout and schema. The other record types must have the
    // same field count in all six files.
    void DescriptionFiles() {
        QFETCH(QString, file);
        QFETCH(int, mb);
        QFETCH(int, mk);
        TRecList list;
        QVERIFY(list.Load(Data(file)));
        QCOMPARE(FieldCount(list, "MX"), 9);
        QCOMPARE(FieldCount(list, "MB"), mb);
        QCOMPARE(FieldCount(list, "MN"), 18);
        QCOMPARE(FieldCount(list, "MP"), 33);
        QCOMPARE(FieldCount(list, "MD"), 696);
        QCOMPARE(FieldCount(list, "MK"), mk);
        // The names the views rely on, at their positions.
        QCOMPARE(NameAt(list, "MX", 8), QString("V0108"));
        QCOMPARE(NameAt(list, "MB", 4), QString("V0009"));
        QCOMPARE(NameAt(list, "MB", 12), QString("V1103"));
        QCOMPARE(NameAt(list, "MB", 15), QString("V1201"));
        QCOMPARE(NameAt(list, "MB", 21), QString("V1303"));
        QCOMPARE(NameAt(list, "MB", 22), QString("V1304"));
        QCOMPARE(NameAt(list, "MB", 25), QString("V1501"));
        QCOMPARE(NameAt(list, "MB", 29), QString("V1601"));
        // The block of secondary diagnoses is 10 fields long in the 50-field layout and 30 in the
        // c30 layout. For mb = 50: position 38 is V1610, 39 is V1701, 40 is V1702 and 49 is V1711.
        // For mb = 90: 58 is V1630, 59 is V1701 and 89 is V1731.
        const int diag = mb == 90 ? 30 : 10;
        // The diagnosis number is zero-padded to two digits, so 10 gives V1610 and 30 gives V1630.
        QCOMPARE(NameAt(list, "MB", 28 + diag), QString("V16%1").arg(diag, 2, 10, QChar('0')));
        QCOMPARE(NameAt(list, "MB", 29 + diag), QString("V1701"));
        QCOMPARE(NameAt(list, "MB", 30 + diag), QString("V1702"));
        QCOMPARE(NameAt(list, "MB", mb - 1), QString("V17%1").arg(diag + 1, 2, 10, QChar('0')));
        QCOMPARE(NameAt(list, "MN", 1), QString("V2103"));
        QCOMPARE(NameAt(list, "MN", 6), QString("V2204"));
        QCOMPARE(NameAt(list, "MN", 7), QString("V2205"));
        QCOMPARE(NameAt(list, "MN", 11), QString("V2302"));
        QCOMPARE(NameAt(list, "MN", 12), QString("V2303"));
        QCOMPARE(NameAt(list, "MD", 3), QString("V42010"));
        QCOMPARE(NameAt(list, "MD", 6), QString("V42020"));
        QCOMPARE(NameAt(list, "MD", 7), QString("V42030"));
        QCOMPARE(NameAt(list, "MD", 153), QString("V42512"));
        QCOMPARE(NameAt(list, "MD", 154), QString("V43010"));
        QCOMPARE(NameAt(list, "MD", 649), QString("V431000"));
        QCOMPARE(NameAt(list, "MD", 676), QString("V4502"));
        // A group of all secondary diagnoses collapses as one: its size is the rest of the block.
        QCOMPARE(list.Field("V1602")->groupSize, diag - 1);
        // Only the first field of the block carries the heading code; the grouped field after it
        // has none.
        QCOMPARE(list.Field("V1601")->headingCode, QString("1.6"));
        QCOMPARE(list.Field("V1602")->headingCode, QString());
        // Every field name occurs once per record type.
        for (const TRecType& t : list.Types()) {
            QSet<QString> seen;
            for (const auto& f : t.fields) {
                QVERIFY2(!seen.contains(f->name), qPrintable(t.type + " " + f->name));
                seen.insert(f->name);
            }
        }
    }

    // The names of the desktop's descriptions are those of the release's field definitions.
    void NamesMatchTheReleaseFieldDefinitions() {
        // The release table lives outside the desktop tree, so the test is skipped rather than
        // failed when it is absent.
        const QString tsv = QString(KV5_SOURCE_DIR) + "/params/tables/fields.tsv";
        if (!QFile::exists(tsv)) QSKIP("params/tables/fields.tsv is not in this tree");
        TRecList list;
        QVERIFY(list.Load(Data("kv5_fields_CH_c30.txt")));
        TRecList shortLayout;
        QVERIFY(shortLayout.Load(Data("kv5_fields_CH.txt")));
        TRecList gr;
        QVERIFY(gr.Load(Data("kv5_fields_GR_c30.txt")));
        QString record;
        int pos = 0;
        int compared = 0;
        const QStringList lines = QString::fromUtf8(ReadFile(tsv)).split('\n');
        // An R line starts a record type (column 1) and resets the position. Each F line then
        // advances the position by one. F lines before the first R line are ignored.
        for (int i = 1; i < lines.size(); ++i) {  // a header line first
            const QStringList c = lines[i].split('\t');
            if (lines[i].startsWith('R')) {
                record = c.value(1);
                pos = 0;
            } else if (lines[i].startsWith('F') && !record.isEmpty()) {
                // MK is compared with the GR c30 description, which has the most MK fields (30).
                // MB50 is compared with the MB type of the short CH layout. All other records use
                // CH c30.
                const TRecList& source = record == "MK" ? gr : record == "MB50" ? shortLayout : list;
                const QString mine = NameAt(source, record == "MB50" ? "MB" : qPrintable(record), pos);
                // A position beyond this description's fields gives an empty name and is not
                // compared, but still advances pos, so later positions stay aligned with the
                // table.
                if (!mine.isEmpty()) {
                    QVERIFY2(mine == c.value(1), qPrintable(QString("%1 field %2: %3 here, %4 in fields.tsv")
                                                                 .arg(record).arg(pos).arg(mine, c.value(1))));
                    ++compared;
                }
                ++pos;
            }
        }
        // Guards against a table whose format no longer matches. Without it, no comparison at all
        // would still pass.
        QVERIFY(compared > 0);
    }

    void DomainsListsAndTestVarsAgreeWithTheDescriptions() {
        TDomainList domains;
        QVERIFY(domains.Load(Data("kv5_dom.txt")));
        // The only table names a LOOKUP field may refer to.
        const QSet<QString> tables = {"ICD", "CHOP", "PLZ", "REGIO", "WREGIO", "LREGIO", "NATIO", "BUR", "BAGNR"};
        for (const char* schema : {"CH", "LU", "GR"}) {
            // Both layouts are checked against the same kv5list file of the schema. So every
            // listed column must exist in the short layout as well as in c30.
            for (const QString& file : {QString("kv5_fields_%1.txt"), QString("kv5_fields_%1_c30.txt")}) {
                TRecList list;
                QVERIFY(list.Load(Data(file.arg(schema))));
                for (const TRecType& t : list.Types())
                    for (const auto& f : t.fields) {
                        // A COMBO field must name a domain of kv5_dom.txt. A LOOKUP field's domain
                        // is a semicolon-separated list of table names.
                        if (f->type == "COMBO") QVERIFY2(domains.HasDomain(f->domain), qPrintable(f->domain));
                        if (f->type == "LOOKUP")
                            for (const QString& name : f->domain.split(';'))
                                QVERIFY2(tables.contains(name), qPrintable(f->name + " " + name));
                        // Each field needs both a German and a French label, since either language
                        // can be chosen.
                        QVERIFY2(!f->labelD.isEmpty() && !f->labelF.isEmpty(), qPrintable(f->name));
                    }
                bool ok = false;
                // Empty lines of the column list are skipped; every other line must be a field
                // name known to the description.
                const QStringList columns = kv5::ReadLines(Data(QString("kv5list%1.txt").arg(schema)), &ok);
                QVERIFY(ok);
                for (const QString& c : columns)
                    if (!c.isEmpty()) QVERIFY2(list.Field(c), qPrintable(c));
            }
        }
        // Test variables are checked against the GR and LU c30 descriptions together, so a
        // variable is accepted if either schema has the field.
        TRecList all;
        QVERIFY(all.Load(Data("kv5_fields_GR_c30.txt")));
        TRecList lu;
        QVERIFY(lu.Load(Data("kv5_fields_LU_c30.txt")));
        TTestVars vars;
        QVERIFY(vars.Load(Data("kv5_TestVars.txt")));
        QVERIFY(vars.Count() > 100);
        // Placeholders written in the test variables for diagnosis and treatment positions,
        // accepted without a field lookup.
        const QSet<QString> placeholders = {"DIA[0]", "DIA[1]", "DIA[2]", "DIA[i]", "DIA[i+1]", "BEH[0]", "BEH[i]"};
        for (auto it = vars.All().cbegin(); it != vars.All().cend(); ++it) {
            // Every key is five characters long, as in MX000.
            QCOMPARE(it.key().size(), 5);
            // A value is a comma-separated list of field names or placeholders.
            for (const QString& v : it.value().split(','))
                QVERIFY2(placeholders.contains(v) || all.Field(v) || lu.Field(v), qPrintable(it.key() + " " + v));
        }
        QCOMPARE(vars.Vars("MX000"), QString("V0101"));
    }

    // The message list is read with 8 cases. The first row has 12 occurrences, so its share is
    // capped at 100.00. 3 of 8 gives 37.50 and 1 of 8 gives 12.50.
    void MessageListFile() {
        QTemporaryDir dir;
        const QString path = dir.path() + "/d.msg";
        // The text uses Windows-1252 bytes (0xFC), which must come out as ü. The number column is
        // taken from msg, not gmsg, so D05731 is expected.
        WriteFile(path, "type\tcount\tgmsg\tmsg\ttext\nE\t12\tMB037\tMB037\tGeschlecht fehlt\n"
                        "W\t3\tD0573\tD05731\tDiagnose 1 \xFC" "berpr\xFC" "fen\nH\t1\tMB064\tMB064\tHinweis\n");
        const QList<TMsgRow> rows = ReadMsgList(path, 8);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].count, QString("12"));
        QCOMPARE(rows[0].share, QString("100.00"));  // more than the cases: capped
        QCOMPARE(rows[1].share, QString("37.50"));
        QCOMPARE(rows[1].number, QString("D05731"));
        QCOMPARE(rows[1].text, QString::fromUtf8("Diagnose 1 überprüfen"));
        QCOMPARE(rows[2].share, QString("12.50"));
        // ShareText(count, cases) prints two decimals: 1 of 3 gives 33.33, 0 of 3 gives 0.00. With
        // zero cases the result is 100.00 rather than a division by zero.
        QCOMPARE(ShareText(3, 0), QString("100.00"));
        QCOMPARE(ShareText(1, 3), QString("33.33"));
        QCOMPARE(ShareText(0, 3), QString("0.00"));
    }

    void RecordRowsWithoutFilter() {
        const QList<QByteArray> lines = {"MX|1|", "MB|l|", "MB|a|", "MD|d|", "MB|b|", "MX|2|", "MB|l|", "MB|c|"};
        QCOMPARE(AllRecordRows(lines), (QVector<int>{1, 3, 5, 6, 8}));
        // Duplicates are dropped and the first occurrences keep their order: {5, 3, 5, 8, 3}
        // becomes {5, 3, 8}.
        QCOMPARE(UniqueRows({5, 3, 5, 8, 3}), (QVector<int>{5, 3, 8}));
    }
};

QTEST_MAIN(TestRecList)
#include "tst_reclist.moc"
