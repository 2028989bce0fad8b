// The statistics file and the overview: file header, per-delivery tables, quotient text.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <map>

#include "PagesTestSupport.h"
#include "kv5_index.h"
#include "kv5_texts.h"

using namespace kv5::pages;
using namespace kv5::pages::test;

namespace {

// A 16-value row of the statistics file: the given cost centres, index 0 their sum.
QString Row(const std::map<int, int>& values) {
    QStringList v;
    // The total adds every given value, so a key of 0 or of 16 and above still counts at index 0
    // without a column of its own; Row({{3, 2}, {7, 1}}) gives "3,0,0,2,0,0,0,1,0,0,0,0,0,0,0,0".
    int total = 0;
    for (const auto& [c, n] : values) total += n;
    for (int c = 0; c < 16; ++c) v << QString::number(c == 0 ? total : (values.count(c) ? values.at(c) : 0));
    return v.join(u',');
}

// One "[MX]" section as the engine writes it (keys not given are all zeros).
QStringList Section(int lineNumber, int mbCount, const std::map<QString, QString>& rows,
                    const QString& sites = {}) {
    // LineNumber and MX_MBCOUNT follow the "[MX]" line that opens the section; the parser reads
    // them back as lineNumber and mbCount.
    QStringList s = {"[MX]", QStringLiteral("LineNumber=%1").arg(lineNumber),
                     QStringLiteral("MX_MBCOUNT=%1").arg(mbCount)};
    // The fifteen per-cost-centre keys are always written in this order, and a key missing from
    // rows gets Row({}), sixteen zeros, so every section holds every key.
    for (const char* key :
         {"MX_PATCOUNT", "MX_PATAGESUM", "MX_FALLCOUNT", "MX_AFALLAMBCOUNT", "MX_BFALLAMBCOUNT",
          "MX_CFALLAMBCOUNT", "MX_AFALLTSCOUNT", "MX_BFALLTSCOUNT", "MX_CFALLTSCOUNT", "MX_AFALLSTATCOUNT",
          "MX_BFALLSTATCOUNT", "MX_CFALLSTATCOUNT", "MX_DRGS0COUNT", "MX_DRGS1COUNT", "MX_DRGSECOUNT"}) {
        auto it = rows.find(QString::fromLatin1(key));
        s << QString::fromLatin1(key) + u'=' + (it == rows.end() ? Row({}) : it->second);
    }
    // Without a sites string the line holds 21 zeros, each followed by a comma, so the parser
    // meets a trailing comma here too.
    s << QStringLiteral("MX_SITECOUNT=") + (sites.isEmpty() ? QStringLiteral("0,").repeated(21) : sites);
    // MX_MDCOUNT repeats mbCount, which is why the summary shows 4 MD records for the first
    // delivery; the MN, MP and MK counts are fixed.
    s << "MX_MNCOUNT=1"
      << "MX_MPCOUNT=0"
      << "MX_MKCOUNT=0" << QStringLiteral("MX_MDCOUNT=%1").arg(mbCount);
    // Two errors, no warnings and one hint per section: the summary shows 2 MX-Fehler and a blank
    // cell for the zero warnings.
    s << "MX_ERRORCOUNT=2"
      << "MX_WARNINGCOUNT=0"
      << "MX_HINTCOUNT=1"
      << "MX_CONTROLCOUNT=0"
      << "MX_STRUCTURECOUNT=0";
    // The first delivery's record reads these back as drgStatus1Count 3 and mediCount 4.
    s << "MX_DRGSTATUS0COUNT=0"
      << "MX_DRGSTATUS1COUNT=3"
      << "MX_MEDICOUNT=4";
    return s;
}

// A delivery of cost centres M100 (index 3, 3 cases) and M500 (index 7, 1 case).
QStringList FirstDelivery() {
    return Section(1, 4,
                   {{"MX_PATCOUNT", Row({{3, 2}, {7, 1}})},
                    {"MX_PATAGESUM", Row({{3, 90}, {7, 30}})},
                    {"MX_FALLCOUNT", Row({{3, 3}, {7, 1}})},
                    {"MX_AFALLSTATCOUNT", Row({{3, 3}, {7, 1}})},
                    {"MX_DRGS1COUNT", Row({{3, 2}, {7, 1}})},
                    {"MX_DRGSECOUNT", Row({{3, 1}})}},
                   "0,3,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,");
}

// Two MX lines, each followed by its MB lines; in the first, the second field is the BUR number
// the header looks up, the fifth, 7, is the delivery number, and the next two give the period the
// summary prints as 01.01.2016 to 31.12.2016.
const QStringList kData = {"MX|71234567|KURZ|20170110|7|20160101|20161231|9|ABC",
                           "MB|||||",
                           "MB|71234567|01",
                           "MB|71234567|01",
                           "MB|71234567|02",
                           "MX|71234567|KURZ|20170110|8|20160101|20161231|4|ABC",
                           "MB|||||",
                           "MB|71234567|01"};

FakeEngine Engine() {
    FakeEngine e;
    // The entry keyed by the BUR number yields the header's establishment, joined from name,
    // street, postcode and city as "Spital Beispielberg AG Musterweg 12, 3010 Bern", and its last
    // value 351 as the commune.
    e.AddEntry(7, "71234567",
               {"BE", "K111", "AG", "Spital Beispielberg AG", "3010", "Bern", "d", "Musterweg 12", "2",
                "2008", "351"});
    // Four cases in all: 2 X0101 of 4 give EQ=50.0 and 1 X0102 gives WQ=25.0; per cost centre the
    // error share is 2 of 3 = 66.7% in M100 and the warning share 1 of 1 = 100.0% in M500.
    e.SetCases(3, 3);
    e.SetCases(7, 1);
    e.SetMessage("X0101", 3, 2);
    e.SetMessage("X0102", 7, 1);
    return e;
}

// stats and sites are stored as pointers, so the caller's lists must outlive the input; the header
// splits dataPath into file name and folder and prints fileSize 1234567 as "1'234'567 Bytes".
OverviewInput Input(FakeEngine& engine, const TMXList& stats, const TSiteList& sites, char language = 'd') {
    OverviewInput in;
    in.language = language;
    in.styleSheet = "td {}";
    in.dataPath = "/data/2016/lieferung.dat";
    in.fileDate = QDateTime(QDate(2017, 1, 10), QTime(8, 5, 9));
    in.fileSize = 1234567;
    in.codes30 = true;
    in.lines = Lines(kData);
    in.stats = &stats;
    in.sites = &sites;
    in.engine = &engine;
    return in;
}

}  // namespace

// Two sections give two records. CaseTotal adds the index-0 fall counts, 4 + 1 = 5, and Sum adds a
// field index by index over all records, 3 + 1 = 4 in M100 and 3 + 1 = 4 patients at index 0.
TEST(StatisticsFile, SectionsIntoRecords) {
    TMXList list;
    QStringList lines = FirstDelivery();
    lines << Section(6, 1, {{"MX_FALLCOUNT", Row({{3, 1}})}, {"MX_PATCOUNT", Row({{3, 1}})}});
    list.Parse(lines);
    ASSERT_EQ(list.Count(), 2);
    const TMXRecord& a = list.Records()[0];
    EXPECT_EQ(a.lineNumber, 1);
    EXPECT_EQ(a.mbCount, 4);
    EXPECT_EQ(a.patAgeSum[3], 90);
    EXPECT_EQ(a.patAgeSum[0], 120);
    // The sites string starts at index 0, so "0,3,1,..." puts 3 at index 1 and 1 at index 2.
    EXPECT_EQ(a.siteCount[1], 3);
    EXPECT_EQ(a.siteCount[2], 1);
    EXPECT_EQ(a.mediCount, 4);
    EXPECT_EQ(a.drgStatus1Count, 3);
    // CasesOf(3) matches the 3 cases of M100, and index 4, which has no cases, gives 0.
    EXPECT_EQ(a.CasesOf(3), 3);
    EXPECT_EQ(a.CasesOf(4), 0);
    EXPECT_EQ(list.Records()[1].lineNumber, 6);
    EXPECT_EQ(list.CaseTotal(), 5);
    EXPECT_EQ(list.Sum(&TMXRecord::fallCount)[3], 4);
    EXPECT_EQ(list.Sum(&TMXRecord::patCount)[0], 4);
}

// A line before the first "[MX]" is dropped, a short row leaves the rest at zero, a value that is
// no number counts as 0, a line without '=' is skipped and a trailing comma adds no value.
TEST(StatisticsFile, ShortAndBrokenValuesCountAsZero) {
    TMXList list;
    list.Parse({"MX_MBCOUNT=9", "[MX]", "MX_FALLCOUNT=5,5", "MX_MBCOUNT=x", "no key", "MX_SITECOUNT=1,2,"});
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Records()[0].mbCount, 0);  // the line before the first section is not read
    EXPECT_EQ(list.Records()[0].fallCount[1], 5);
    EXPECT_EQ(list.Records()[0].fallCount[2], 0);
    EXPECT_EQ(list.Records()[0].siteCount[1], 2);
}

// A missing file is waited for until the 200 ms run out, with the idle callback called meanwhile,
// and Load then fails; the 5000 ms bound only shows that the wait ends.
TEST(StatisticsFile, WaitingForTheFileIsBounded) {
    QTemporaryDir dir;
    TMXList list;
    int idle = 0;
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(list.Load(dir.filePath("late.rep"), 200, [&] { ++idle; }));
    EXPECT_GE(t.elapsed(), 200);
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_GT(idle, 0);
    // Once the file exists, Load succeeds within the same timeout and the list holds its one
    // section.
    const QString path = WriteFile(dir, "ok.rep", FirstDelivery().join(u'\n').toLatin1() + "\n");
    EXPECT_TRUE(list.Load(path, 200));
    EXPECT_EQ(list.Count(), 1);
}

TEST(Overview, FileHeader) {
    FakeEngine engine = Engine();
    TMXList stats;
    TSiteList sites;
    FileHeaderInfo info;
    // The header reads the BUR number from the first MX line and fills info as a side output; rows
    // alternate odd and even classes, and codes30 true gives the "30 Codes" title.
    const QStringList page = BuildFileHeader(Input(engine, stats, sites), &info);
    EXPECT_EQ(info.establishment, QStringLiteral("Spital Beispielberg AG Musterweg 12, 3010 Bern"));
    EXPECT_EQ(info.commune, QStringLiteral("351"));
    const QStringList expected = {
        "<style type=\"text/css\">\ntd {}\n</style>",
        "<table border=0 cellspacing=0 cellpadding=2>",
        "<tr><td class=tabtitbig colspan=4>Datei 30 Codes</td></tr>",
        "<tr><td class=tabboldodd>BUR-Nummer</td><td class=tabtextodd>71234567</td>"
        "<td class=tabboldodd>Dateiname </td><td class=tabtextodd>lieferung.dat</td></tr>",
        "<tr><td class=tabboldeven>Betrieb</td><td class=tabtexteven>Spital Beispielberg AG Musterweg 12, 3010 Bern</td>"
        "<td class=tabboldeven>Pfad </td><td class=tabtexteven>/data/2016/</td></tr>",
        "<tr><td class=tabboldodd>Gemeinde-Nr</td><td class=tabtextodd>351</td>"
        "<td class=tabboldodd>Dateidatum</td><td class=tabtextodd>10.01.2017 08:05:09</td></tr>",
        "<tr><td class=tabboldeven>Dateigr\u00F6sse</td><td class=tabtexteven>1'234'567 Bytes</td></tr>",
        "</table>"};
    EXPECT_EQ(page, expected);
}

// The BUR number comes from the first MX line even when a KX line precedes it; with no entry for
// it, establishment and commune both get the invalid-value text of the page language.
TEST(Overview, UnknownEstablishmentAndKXLine) {
    FakeEngine engine = Engine();
    TMXList stats;
    TSiteList sites;
    OverviewInput in = Input(engine, stats, sites, 'f');
    const QStringList data = {"KX|x", "MX|99999999|K"};
    in.lines = Lines(data);
    // codes30 false switches the title to the 10-codes variant.
    in.codes30 = false;
    FileHeaderInfo info;
    const QStringList page = BuildFileHeader(in, &info);
    EXPECT_EQ(info.burNumber, QStringLiteral("99999999"));
    EXPECT_EQ(info.establishment, QString::fromUtf16(u"# donnée invalide"));
    EXPECT_EQ(info.commune, QString::fromUtf16(u"# donnée invalide"));
    EXPECT_EQ(Occurrences(page, "Fichier 10 Codes"), 1);
    in.language = 'd';
    // The German page shows the invalid-value text twice, once in the establishment cell and once
    // in the commune cell.
    EXPECT_EQ(Occurrences(BuildFileHeader(in, &info), QString::fromUtf16(u"># ungültiger Wert<")), 2);
}

// With two deliveries each gets its own summary headed by its MX line number, each summary carries
// texts 86 and 87 once, and the table of messages by cost centre, headed by text 21, is left out.
TEST(Overview, TwoDeliveriesGiveTwoSummariesAndNoCostCentreMessageTable) {
    FakeEngine engine = Engine();
    TMXList stats;
    QStringList lines = FirstDelivery();
    lines << Section(6, 1, {{"MX_AFALLSTATCOUNT", Row({{3, 1}})}});
    stats.Parse(lines);
    TSiteList sites;
    const OverviewPage page = BuildOverview(Input(engine, stats, sites));
    EXPECT_EQ(Occurrences(page.lines, ">MX Zeile 1<"), 1);
    EXPECT_EQ(Occurrences(page.lines, ">MX Zeile 6<"), 1);
    EXPECT_EQ(Occurrences(page.lines, Text(21, 'd')), 0);
    EXPECT_EQ(Occurrences(page.lines, Text(86, 'd')), 2);
    EXPECT_EQ(Occurrences(page.lines, Text(87, 'd')), 2);
    // The quotient of all cases is there all the same.
    EXPECT_EQ(page.quotient, QStringLiteral("EQ=50.0,WQ=25.0,HQ=0.0"));
}

// With one delivery the cost-centre message table appears; the site list maps "BUR-site" keys to
// names, so site 01 is named and site 02, not listed, shows as invalid.
TEST(Overview, OneDeliveryWithItsMessagesByCostCentre) {
    FakeEngine engine = Engine();
    TMXList stats;
    stats.Parse(FirstDelivery());
    TSiteList sites;
    sites.LoadLines({"71234567-01=Haus Nord"});
    const OverviewPage page = BuildOverview(Input(engine, stats, sites));
    // The rows expected below are written without odd/even suffixes on their classes.
    const QString html = Neutral(page.lines);
    // A zero count shows as &nbsp; in these tables, as the MP row, the warnings row, the B and C
    // totals and M500's missing DRG status show.
    EXPECT_EQ(Occurrences(page.lines, Text(21, 'd')), 1);
    // Messages: M100 and M500 have cases, then the total, then the labels.
    EXPECT_TRUE(html.contains(
        "<tr><td class=tabh2>M100</td><td class=tabh2>M500</td><td class=tabh2>Total</td>"
        "<td class=tabh2>F\u00E4lle</td></tr>\n"
        "<tr><td class=tabdata>3</td><td class=tabdata>1</td><td class=tabdata>4</td>"
        "<td class=tabtext>Anzahl F\u00E4lle</td></tr>\n"
        "<tr><td class=tabdata>66.7%</td><td class=tabdata>0.0%</td><td class=tabdata>50.0%</td>"
        "<td class=tabtext>mit Fehlern</td></tr>\n"
        "<tr><td class=tabdata>0.0%</td><td class=tabdata>100.0%</td><td class=tabdata>25.0%</td>"
        "<td class=tabtext>mit Warnungen</td></tr>"))
        << html.toStdString();
    // A cost centre without cases has no column in any table.
    EXPECT_FALSE(html.contains(">M050<"));
    // M100 heads exactly three tables: messages, treatment types and DRG status.
    EXPECT_EQ(Occurrences(page.lines, ">M100<"), 3);
    // Summary: delivery number, period, record counts, delivery messages, sites.
    for (const char* row : {
             "<tr><td class=tabtitbig colspan=3>MX Zeile 1</td></tr>",
             "<tr><td class=tabdata>7</td><td class=tabdata>MX</td><td class=tabtext>Lieferungsnummer</td></tr>",
             "<tr><td class=tabdata>01.01.2016</td><td class=tabdata>MX</td><td class=tabtext>Meldungsperiode von</td></tr>",
             "<tr><td class=tabdata>31.12.2016</td><td class=tabdata>MX</td><td class=tabtext>Meldungsperiode bis</td></tr>",
             "<tr><td class=tabdata>4</td><td class=tabdata>MD</td><td class=tabtext>Patientengruppendatensatz</td></tr>",
             "<tr><td class=tabdata>&nbsp;</td><td class=tabdata>MP</td><td class=tabtext>Psychiatriedatensatz</td></tr>",
             "<tr><td class=tabdata>2</td><td class=tabdata>MX</td><td class=tabtext>MX-Fehler</td></tr>",
             "<tr><td class=tabdata>&nbsp;</td><td class=tabdata>MX</td><td class=tabtext>MX-Warnungen</td></tr>",
             "<tr><td class=tabdata>4</td><td class=tabdata>MD</td><td class=tabtext>F\u00E4lle mit teuren Medikamenten</td></tr>",
             "<tr><td class=tabdata>3</td><td class=tabdata>Standort 01</td><td class=tabtext>Haus Nord</td></tr>",
             "<tr><td class=tabdata>1</td><td class=tabdata>Standort 02</td><td class=tabtext>ung\u00FCltiger Standort</td></tr>",
             // Treatment types: A cases of M100 and M500, the totals of A, B and C.
             "<tr><td class=tabh2>M100</td><td class=tabh2>M500</td><td class=tabh2>Total A</td><td class=tabh2>Total B</td>"
             "<td class=tabh2>Total C</td><td class=tabh2>F\u00E4lle</td></tr>",
             "<tr><td class=tabdata>3</td><td class=tabdata>1</td><td class=tabdata>4</td><td class=tabdata>&nbsp;</td>"
             "<td class=tabdata>&nbsp;</td><td class=tabtext>station\u00E4r</td></tr>",
             // DRG status of the same cost centres and the total.
             "<tr><td class=tabh2>M100</td><td class=tabh2>M500</td><td class=tabh2>Total</td><td class=tabh2>F\u00E4lle</td></tr>",
             "<tr><td class=tabdata>2</td><td class=tabdata>1</td><td class=tabdata>3</td><td class=tabtext>mit DRG Status 1</td></tr>",
             "<tr><td class=tabdata>1</td><td class=tabdata>&nbsp;</td><td class=tabdata>1</td><td class=tabtext>DRG-Status fehlend</td></tr>",
         })
        EXPECT_TRUE(html.contains(QString::fromUtf8(row))) << row;
    EXPECT_EQ(page.quotient, QStringLiteral("EQ=50.0,WQ=25.0,HQ=0.0"));
}

// Without a site list both sites are invalid, hence two "Site non valable" rows; "Taille du
// fichier" shows that the overview includes the file header.
TEST(Overview, FrenchLabels) {
    FakeEngine engine = Engine();
    TMXList stats;
    stats.Parse(FirstDelivery());
    TSiteList sites;
    const OverviewPage page = BuildOverview(Input(engine, stats, sites, 'f'));
    EXPECT_EQ(Occurrences(page.lines, ">MX Ligne 1<"), 1);
    EXPECT_EQ(Occurrences(page.lines, ">Messages par centre de prise en charge<"), 1);
    EXPECT_EQ(Occurrences(page.lines, ">Site non valable<"), 2);
    EXPECT_EQ(Occurrences(page.lines, ">Taille du fichier<"), 1);
}

// With no cases the quotients print as a plain 0; with 3 cases and one X0103 message, HQ is 1 / 3
// * 100 = 33.3 and the other two are 0.0.
TEST(Overview, QuotientWithoutCases) {
    FakeEngine engine;
    EXPECT_EQ(QuotientText(engine), QStringLiteral("EQ=0,WQ=0,HQ=0"));
    engine.SetCases(1, 3);
    engine.SetMessage("X0103", 1, 1);
    EXPECT_EQ(QuotientText(engine), QStringLiteral("EQ=0.0,WQ=0.0,HQ=33.3"));
}
