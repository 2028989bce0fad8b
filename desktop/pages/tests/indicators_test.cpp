// The indicator page: reference keys, the computing kinds, reference rows, links, and the
// program's own definition file.
#include <gtest/gtest.h>

#include <QFile>
#include <QSet>

#include "PagesTestSupport.h"
#include "kv5_indicators.h"

using namespace kv5::pages;
using namespace kv5::pages::test;

// A key ending in D stands for its stem followed by 0 to 50 (51 keys), one ending in B for 0 to 99
// (100 keys); any other key, D06847 with its leading D included, stays a single key, and an empty
// one gives none.
TEST(IndicatorReferences, FamiliesExpandToTheirKeys) {
    const QStringList d = ReferenceKeys("ABCDED");
    ASSERT_EQ(d.size(), 51);
    EXPECT_EQ(d.first(), QStringLiteral("ABCDE0"));
    EXPECT_EQ(d.last(), QStringLiteral("ABCDE50"));
    const QStringList b = ReferenceKeys("ABCDEB");
    ASSERT_EQ(b.size(), 100);
    EXPECT_EQ(b.last(), QStringLiteral("ABCDE99"));
    EXPECT_EQ(ReferenceKeys("X0101"), QStringList{"X0101"});
    EXPECT_EQ(ReferenceKeys("D06847"), QStringList{"D06847"});
    EXPECT_TRUE(ReferenceKeys("").isEmpty());
}

// Each row gives kind, decimals, column values and the expected text; "-" marks a value that
// cannot be shown, such as a zero count or a zero base, and "?" an unknown kind.
TEST(IndicatorValues, EveryComputingKind) {
    const struct {
        const char* kind;
        int decimals;
        // Worked rows: %BN with 1 of co201 4 gives (4 - 1) / 4 = 75.0%; % gives 1 / 3 = 33.3%; AVG
        // b / cases 9 / 4 = 2.25; AVGCOUNT n / cases 1 / 3 = 0.33; FRACT b / n 120 / 4 = 30.0; %D
        // 1 / 8 = 12.50%; %B 1 / 2 = 50%; %TUMORE 1 / 5 = 20.0%; %ND is "-" when co002 or co003 is
        // zero.
        IndicatorColumn c;  // n, b, cases, co201, co002, co003, co011
        const char* value;
    } cases[] = {
        {"%BN", 1, {0, 0, 5, 5, 0, 0, 0}, "100.0%"},  // numerator 0 with a positive base
        {"%BN", 0, {0, 0, 5, 5, 0, 0, 0}, "100%"},
        {"%BN", 1, {0, 0, 5, 0, 0, 0, 0}, "-"},
        {"%BN", 1, {1, 1, 5, 4, 0, 0, 0}, "75.0%"},
        {"%", 1, {0, 0, 5, 0, 0, 0, 0}, "-"},  // not "0%"
        {"%", 1, {1, 1, 3, 0, 0, 0, 0}, "33.3%"},
        {"%", 1, {1, 1, 0, 0, 0, 0, 0}, "-"},
        {"COUNT", 0, {7, 9, 1, 0, 0, 0, 0}, "7"},
        {"COUNT", 2, {0, 0, 1, 0, 0, 0, 0}, "-"},
        {"SUM", 0, {7, 9, 1, 0, 0, 0, 0}, "9"},
        {"AVG", 2, {1, 9, 4, 0, 0, 0, 0}, "2.25"},
        {"AVG", 2, {1, 9, 0, 0, 0, 0, 0}, "-"},
        {"AVGCOUNT", 2, {1, 9, 3, 0, 0, 0, 0}, "0.33"},
        {"FRACT", 1, {4, 120, 0, 0, 0, 0, 0}, "30.0"},
        {"%D", 2, {1, 1, 0, 0, 8, 0, 0}, "12.50%"},
        {"%D", 2, {1, 1, 0, 0, 0, 0, 0}, "-"},
        {"%ND", 1, {1, 1, 0, 0, 1, 4, 0}, "25.0%"},
        {"%ND", 1, {1, 1, 0, 0, 0, 4, 0}, "-"},
        {"%ND", 1, {1, 1, 0, 0, 3, 0, 0}, "-"},  // no base row: no division by zero
        {"%B", 0, {1, 1, 0, 2, 0, 0, 0}, "50%"},
        {"%B", 0, {1, 1, 0, 0, 0, 0, 0}, "-"},
        {"%TUMORE", 1, {1, 1, 0, 0, 0, 0, 5}, "20.0%"},
        {"%TUMORE", 1, {1, 1, 0, 0, 0, 0, 0}, "-"},
        {"CARDICD", 0, {5, 1, 0, 0, 0, 0, 0}, "-"},
        {"CARDCHOP", 0, {5, 1, 0, 0, 0, 0, 0}, "-"},
        {"%B2", 0, {5, 1, 0, 0, 0, 0, 0}, "-"},
        {"E3202", 0, {5, 1, 0, 0, 0, 0, 0}, "-"},
        {"NOKIND", 0, {5, 1, 0, 0, 0, 0, 0}, "?"},
    };
    // The failure message names the kind and n of the failing row.
    for (const auto& c : cases)
        EXPECT_EQ(IndicatorValue(QString::fromLatin1(c.kind), c.decimals, c.c), QString::fromLatin1(c.value))
            << c.kind << " n=" << c.c.n;
}

namespace {

// Cases in M100 (index 3) and M500 (index 7); none in M050.
FakeEngine Engine() {
    // Cases: 3 in M100, 1 in M500. X0101 hits 2 of the 3 M100 cases, MS128 and MS131 give the A
    // cases and their stationary share, L3225 feeds the CO201 row, L32260 and L322650 belong to
    // the L3226D family, and commands[1001] is what the distinct-code row shows as its total.
    FakeEngine e;
    e.SetCases(3, 3);
    e.SetCases(7, 1);
    e.SetMessage("X0101", 3, 2);
    e.SetMessage("X0102", 7, 1);
    e.SetMessage("MS128", 3, 2);
    e.SetMessage("MS131", 3, 1);
    e.SetMessage("L3225", 3, 2);
    e.SetMessage("L32260", 3, 2);
    e.SetMessage("L322650", 3, 1);
    e.SetMessage("L322651", 3, 5);  // not a key of the family
    e.commands[1001] = 17;
    return e;
}

// One section: fall counts 3 and 1 (total 4), patients 2 and 1 (3), age sums 70 and 30 (100);
// RE001 shows the fall counts and PA002 the mean ages 70 / 2 = 35.0, 30 / 1 = 30.0 and 100 / 3 =
// 33.3.
TMXList Stats() {
    TMXList s;
    s.Parse({"[MX]", "MX_FALLCOUNT=4,0,0,3,0,0,0,1,0,0,0,0,0,0,0,0",
             "MX_PATCOUNT=3,0,0,2,0,0,0,1,0,0,0,0,0,0,0,0",
             "MX_PATAGESUM=100,0,0,70,0,0,0,30,0,0,0,0,0,0,0,0"});
    return s;
}

// The first line is a header and gives no row; "#" and empty lines are skipped, "<h1>" opens a
// section, "<h2>" gives the column heading, and every other line is
// key|references|kind|decimals|German|French.
const QStringList kDefinition = {
    "header|of|the|file",
    "# a comment",
    "",
    "<h1>|Abschnitt|Section",
    "<h2>|Kennzahl|Indicateur",
    "QU001|X0101|%|1|F\u00E4lle mit Fehlern|Cas avec erreurs",
    "QU002|X0101,X0102|COUNT|0|Zwei Meldungen|Deux messages",
    "<h1>|Zweiter|Deuxi\u00E8me",
    "AU000|MS128|COUNT|0|A-F\u00E4lle|Cas A",
    "ST001|MS131|%|1|station\u00E4r|hospitalis\u00E9s",
    "CO201|L3225|COUNT|0|mit HD|avec DP",
    "DI001|D06840|%BN|1|HD im Katalog|DP dans le catalogue",
    "RE001||COUNT|0|Statistik|Statistique",
    "PA002||FRACT|1|Alter|\u00C2ge",
    "DI008|CARDICD|COUNT|0|ICD-Kodes|Codes CIM",
    "FAM01|L3226D|SUM|0|Diagnosen|Diagnostics",
};

// stats and engine are passed by pointer and must outlive the call; the style sheet is fixed.
IndicatorPage Build(FakeEngine& engine, const TMXList& stats, const QStringList& definition,
                    char language = 'd') {
    IndicatorInput in;
    in.language = language;
    in.styleSheet = "td {}";
    in.definition = definition;
    in.stats = &stats;
    in.engine = &engine;
    return BuildIndicatorPage(in);
}

}  // namespace

// A definition of only the header line still yields the style block and an empty table, with no
// error.
TEST(IndicatorPage, OnlyTheHeaderLineGivesAnEmptyTable) {
    FakeEngine engine = Engine();
    TMXList stats;
    const IndicatorPage page = Build(engine, stats, {"header"});
    EXPECT_EQ(page.lines, (QStringList{"<style type=\"text/css\">\ntd {}\n</style>",
                                       "<table border=0 cellspacing=0 cellpadding=2 >", "</table>"}));
    EXPECT_TRUE(page.error.isEmpty());
}

// Eight columns: the label (colspan 3), M100, M500, Total, the indicator text and its key.
TEST(IndicatorPage, RowsOfEveryLineKind) {
    FakeEngine engine = Engine();
    const TMXList stats = Stats();
    const IndicatorPage page = Build(engine, stats, kDefinition);
    ASSERT_TRUE(page.error.isEmpty());
    // QU001: X0101 in 2 of 3 M100 cases is 66.7%, none in M500 gives "-", and 2 of 4 overall is
    // 50.0%; QU002 adds X0101 and X0102 per column, 2 and 1, 3 in all.
    const QStringList expected = {
        "<style type=\"text/css\">\ntd {}\n</style>", "<table border=0 cellspacing=0 cellpadding=2 >",
        "<tr><td class=\"tabtitind\" colspan=8>Abschnitt</td></tr>",
        // Columns with cases only: M100, M500, then the total.
        "<tr><td class=\"tabh2\" colspan=3>Kennzahl</td><td class=tabh2r>M100</td><td class=tabh2r>M500</td>"
        "<td class=tabh2r>Total</td><td class=\"tabh2\" ></td><td class=\"tabh2\" colspan=2></td></tr>",
        "<tr><td class=tabbold colspan=3>-</td><td class=tabdata>66.7%</td><td class=tabdata>-</td>"
        "<td class=tabdata><b>50.0%</b></td><td class=tabtext><b><a href=X0101>F\u00E4lle mit "
        "Fehlern</a></b></td>"
        "<td class=tabtext>QU001</td></tr>",
        // Two keys: added up, and no link.
        "<tr><td class=tabbold colspan=3>-</td><td class=tabdata>2</td><td class=tabdata>1</td>"
        "<td class=tabdata><b>3</b></td><td class=tabtext><b>Zwei Meldungen</b></td><td class=tabtext>QU002</td></tr>",
        "<tr><td class=\"tabh1\" colspan=8>-</td></tr>",
        "<tr><td class=\"tabtitind\" colspan=8>Zweiter</td></tr>",
        "<tr><td class=tabbold colspan=3>-</td><td class=tabdata>2</td><td class=tabdata>-</td>"
        "<td class=tabdata><b>2</b></td><td class=tabtext><b><a href=MS128>A-F\u00E4lle</a></b></td>"
        "<td class=tabtext>AU000</td></tr>",
        // After AU000 the share is of the A cases: 1 of 2 in M100.
        "<tr><td class=tabbold colspan=3>-</td><td class=tabdata>50.0%</td><td class=tabdata>-</td>"
        "<td class=tabdata><b>50.0%</b></td><td class=tabtext><b><a href=MS131>station\u00E4r</a></b></td>"
        "<td class=tabtext>ST001</td></tr>",
        "<tr><td class=tabbold colspan=3>-</td><td class=tabdata>2</td><td class=tabdata>-</td>"
        "<td class=tabdata><b>2</b></td><td class=tabtext><b><a href=L3225>mit HD</a></b></td>"
        "<td class=tabtext>CO201</td></tr>",
        // Numerator 0: 100% where the CO201 row is positive.
        "<tr><td class=tabbold colspan=3>-</td><td class=tabdata>100.0%</td><td class=tabdata>-</td>"
        "<td class=tabdata><b>100.0%</b></td><td class=tabtext><b>HD im Katalog</b></td><td class=tabtext>DI001</td></tr>",
        // Statistics file: cases, mean age; never links.
        "<tr><td class=tabbold colspan=3>-</td><td class=tabdata>3</td><td class=tabdata>1</td>"
        "<td class=tabdata><b>4</b></td><td class=tabtext><b>Statistik</b></td><td class=tabtext>RE001</td></tr>",
        "<tr><td class=tabbold colspan=3>-</td><td class=tabdata>35.0</td><td class=tabdata>30.0</td>"
        "<td class=tabdata><b>33.3</b></td><td class=tabtext><b>Alter</b></td><td class=tabtext>PA002</td></tr>",
        // Distinct codes: the total column only; neither they nor a family are a link.
        "<tr><td class=tabbold colspan=3>-</td><td class=tabdata>-</td><td class=tabdata>-</td>"
        "<td class=tabdata><b>17</b></td><td class=tabtext><b>ICD-Kodes</b></td>"
        "<td class=tabtext>DI008</td></tr>",
        // A family: L32260 and L322650, not L322651.
        "<tr><td class=tabbold colspan=3>-</td><td class=tabdata>3</td><td class=tabdata>-</td>"
        "<td class=tabdata><b>3</b></td><td class=tabtext><b>Diagnosen</b></td>"
        "<td class=tabtext>FAM01</td></tr>",
        "</table>"};
    // An "<h1>" after rows first closes the previous section with a tabh1 row, and no column
    // without cases, such as M050, appears.
    EXPECT_EQ(Neutral(page.lines), expected.join(u'\n'));
    EXPECT_FALSE(page.lines.join(u'\n').contains(">M050<"));
}

// Classes alternate over the rows from the column heading on: heading even, first indicator odd,
// next indicator even.
TEST(IndicatorPage, ClassesAlternateLineByLine) {
    FakeEngine engine = Engine();
    const TMXList stats = Stats();
    const IndicatorPage page = Build(engine, stats, kDefinition);
    EXPECT_TRUE(page.lines[3].startsWith("<tr><td class=\"tabh2even\" colspan=3>"));
    EXPECT_TRUE(page.lines[4].startsWith("<tr><td class=tabboldodd colspan=3>"));
    EXPECT_TRUE(page.lines[5].startsWith("<tr><td class=tabboldeven colspan=3>"));
}

// Cases in index 15 add a column that the French page labels "Autres", placed just before the
// total.
TEST(IndicatorPage, FrenchNamesAndLabels) {
    FakeEngine engine = Engine();
    engine.SetCases(15, 2);
    const TMXList stats = Stats();
    const IndicatorPage page = Build(engine, stats, kDefinition, 'f');
    const QString html = page.lines.join(u'\n');
    EXPECT_TRUE(html.contains(">Deuxi\u00E8me<"));
    EXPECT_TRUE(html.contains("<a href=X0101>Cas avec erreurs</a>"));
    EXPECT_TRUE(html.contains(">Autres</td><td class=tabh2evenr>Total<"));
}

// Decimals that are no number stop the page at that line: the error quotes the value, earlier rows
// stay, later rows are dropped and the table is still closed.
TEST(IndicatorPage, DecimalsThatAreNoNumberEndThePage) {
    FakeEngine engine = Engine();
    TMXList stats;
    const IndicatorPage page = Build(
        engine, stats, {"header", "QU001|X0101|%|1|a|b", "QU002|X0102|%|eins|c|d", "QU003|X0103|%|1|e|f"});
    EXPECT_TRUE(page.error.contains("'eins'")) << page.error.toStdString();
    EXPECT_EQ(page.lines.last(), QStringLiteral("</table>"));
    EXPECT_EQ(Occurrences(page.lines, "QU001"), 1);
    EXPECT_EQ(Occurrences(page.lines, "QU003"), 0);
}

// Without any cases the value columns vanish, so the title spans 5 columns and an indicator row
// holds only label, text and key.
TEST(IndicatorPage, NoCasesNoValueColumns) {
    FakeEngine engine;
    TMXList stats;
    const IndicatorPage page =
        Build(engine, stats, {"header", "<h1>|A|A", "<h2>|K|K", "QU001|X0101|%|1|a|b"});
    EXPECT_EQ(page.lines[2], QStringLiteral("<tr><td class=\"tabtitind\" colspan=5>A</td></tr>"));
    EXPECT_EQ(page.lines[4],
              QStringLiteral("<tr><td class=tabboldodd colspan=3>-</td><td class=tabtextodd><b>a</b></td>"
                             "<td class=tabtextodd>QU001</td></tr>"));
}

// ---- The program's definition file -----------------------------------------------------------

namespace {

// Message names of the sample release: single messages and every member of each family.
QSet<QString> ReleaseMessageNames() {
    QSet<QString> names;
    QFile f(QStringLiteral(KV5_PAGES_SOURCE_DIR "/params/messages.tsv"));
    // A file that cannot be opened gives an empty set, which the test then fails on.
    if (!f.open(QIODevice::ReadOnly)) return names;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (line.startsWith(u'#') || line.isEmpty()) continue;
        const QStringList cols = line.split(u'\t');
        if (cols.size() < 2) continue;
        const QString number = cols[0];
        // A number with "+n" marks a family of n members, named by appending 0 to n - 1 to the
        // name; any other row adds the name alone.
        const qsizetype plus = number.indexOf(u'+');
        if (plus < 0) {
            names.insert(cols[1]);
        } else {
            const int count = number.mid(plus + 1).toInt();
            for (int i = 0; i < count; ++i) names.insert(cols[1] + QString::number(i));
        }
    }
    return names;
}

}  // namespace

TEST(IndicatorDefinitionFile, EveryLineComputesInBothLanguages) {
    bool ok = false;
    const QStringList definition = ReadTextLines(QStringLiteral(KV5_PAGES_DIST_DIR "/kv5_indic.txt"), &ok);
    ASSERT_TRUE(ok) << "kv5_indic.txt is not in the program folder";
    const QSet<QString> names = ReleaseMessageNames();
    ASSERT_FALSE(names.isEmpty());

    // Every message a line refers to exists in the release, and every kind is one the page knows.
    FakeEngine engine;
    // Cases only in indexes 4 and 9, 10 each, matching the statistics section below.
    for (int c = 1; c < 16; ++c) engine.SetCases(c, c == 4 || c == 9 ? 10 : 0);
    int indicators = 0;
    QSet<QString> kinds;
    // Starts at 1 because the first line is the file's header.
    for (qsizetype i = 1; i < definition.size(); ++i) {
        const QString& line = definition[i];
        if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(u'<')) continue;
        const QStringList f = line.split(u'|');
        // Every indicator line must have exactly six fields, and any other count stops the test.
        ASSERT_EQ(f.size(), 6) << line.toStdString();
        ++indicators;
        kinds.insert(f[2]);
        for (const QString& item : f[1].split(u',', Qt::SkipEmptyParts)) {
            // CARDICD and CARDCHOP are no message names, so they are not checked against the
            // release.
            if (item == QLatin1String("CARDICD") || item == QLatin1String("CARDCHOP")) continue;
            for (const QString& key : ReferenceKeys(item)) {
                EXPECT_TRUE(names.contains(key)) << f[0].toStdString() << ": " << key.toStdString();
                // Each referenced key gets one message in index 4, so the page has values to
                // compute with.
                engine.SetMessage(key, 4, 1);
            }
        }
        // An all-ones column gives every known kind a value, so "?" here can only mean a kind the
        // page does not know.
        EXPECT_FALSE(IndicatorValue(f[2], 0, IndicatorColumn{1, 1, 1, 1, 1, 1, 1}) == QLatin1String("?"))
            << line.toStdString();
    }
    EXPECT_GE(indicators, 30);
    for (const char* kind : {"COUNT", "SUM", "AVG", "AVGCOUNT", "FRACT", "%", "%D", "%ND", "%B", "%BN"})
        EXPECT_TRUE(kinds.contains(QString::fromLatin1(kind))) << kind;

    // The values the distinct-code rows read for commands 1000 and 1001.
    engine.commands[1000] = 3;
    engine.commands[1001] = 4;
    TMXList stats;
    // Fall counts of 10 in indexes 4 and 9 (total 20), with 9 patients and an age sum of 450 in
    // each.
    stats.Parse({"[MX]", "MX_FALLCOUNT=20,0,0,0,10,0,0,0,0,10,0,0,0,0,0,0",
                 "MX_PATCOUNT=18,0,0,0,9,0,0,0,0,9,0,0,0,0,0,0",
                 "MX_PATAGESUM=900,0,0,0,450,0,0,0,0,450,0,0,0,0,0,0"});
    for (char language : {'d', 'f'}) {
        const IndicatorPage page = Build(engine, stats, definition, language);
        EXPECT_TRUE(page.error.isEmpty()) << page.error.toStdString();
        // No division may yield NaN or infinity in either language.
        for (const char* broken : {">nan", ">-nan", ">inf", ">-inf"})
            EXPECT_EQ(Occurrences(page.lines, broken), 0);
        EXPECT_EQ(Occurrences(page.lines, ">?<"), 0);
        // Indicator rows and column-heading rows both contain "colspan=3>", so the difference is
        // the number of heading rows, and each of them must list M200 exactly once.
        EXPECT_EQ(Occurrences(page.lines, ">M200</td>"), Occurrences(page.lines, "colspan=3>") - indicators);
        // Index 15 has no cases, so there must be no "Andere" or "Autres" column.
        EXPECT_EQ(
            Occurrences(page.lines, QStringLiteral(">%1<").arg(IsFrench(language) ? "Autres" : "Andere")), 0);
    }
    // The French page takes its section titles from the French column of the definition file.
    const IndicatorPage fr = Build(engine, stats, definition, 'f');
    EXPECT_TRUE(fr.lines.join(u'\n').contains(QString::fromUtf16(u"Maladies à déclaration obligatoire")));
}
