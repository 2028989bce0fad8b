// The pages over the real engine library: a generated delivery is checked through libkv5, and
// the overview, indicator, record and coding pages are built from its results, its statistics
// file and its code tables. The field descriptions and domains come from the sample release's
// sources (params/tables), so the test does not depend on the desktop program's data files.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "PagesTestSupport.h"
#include "kv5.h"
#include "kv5_coding.h"
#include "kv5_index.h"
#include "kv5_indicators.h"
#include "kv5_recpage.h"
#include "kv5_texts.h"

using namespace kv5::pages;
using namespace kv5::pages::test;

namespace {

// Folders of the built program and of the sources, fixed at build time.
const QString kDist = QStringLiteral(KV5_PAGES_DIST_DIR);
const QString kSource = QStringLiteral(KV5_PAGES_SOURCE_DIR);

// Reads a UTF-8 file as lines without trailing carriage returns; a file that cannot be opened
// gives no lines.
QStringList ReadUtf8Lines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    for (QString& l : lines)
        if (l.endsWith(u'\r')) l.chop(1);
    return lines;
}

// The release's field definitions ("R type" / "F variable type domain label_de label_fr") as a
// description file: the 90-field MB layout, no headings, no groups.
TRecList ReleaseDescriptions() {
    // An "R" row starts a record type and an "F" row adds a field to it, with MB50 and its fields
    // skipped; each field becomes an 11-value line with the variable name twice, then three empty
    // values, its type, domain and both labels, and two more empty values.
    QStringList lines = {"header"};
    bool skip = false;
    for (const QString& line : ReadUtf8Lines(kSource + "/params/tables/fields.tsv")) {
        const QStringList c = line.split(u'\t');
        if (c.value(0) == QLatin1String("R")) {
            skip = c.value(1) == QLatin1String("MB50");
            if (!skip) lines << u'[' + c.value(1) + u']';
        } else if (c.value(0) == QLatin1String("F") && !skip) {
            lines << QStringList{c.value(1), c.value(1), "", "", "", c.value(2), c.value(3), c.value(4), c.value(5), "", ""}.join(u'|');
        }
    }
    TRecList list;
    list.LoadLines(lines);
    return list;
}

// The release's value domains as a domain file.
TDomainList ReleaseDomains() {
    QStringList lines;
    QString current;
    const QStringList source = ReadUtf8Lines(kSource + "/params/tables/domainkey.tsv");
    // Starts at 1 to skip the column heading; rows with fewer than five columns are skipped, a
    // "[domain]" line opens whenever the first column changes, so rows of one domain must be
    // adjacent, and each value in column 2 maps to columns 4 and 5 joined by '|'.
    for (qsizetype i = 1; i < source.size(); ++i) {
        const QStringList c = source[i].split(u'\t');
        if (c.size() < 5) continue;
        if (c[0] != current) lines << u'[' + (current = c[0]) + u']';
        lines << c[1] + u'=' + c[3] + u'|' + c[4];
    }
    TDomainList d;
    d.LoadLines(lines);
    return d;
}

class LibraryPages : public ::testing::Test {
protected:
    // The library is loaded once for the whole suite from the program folder; a handle above 0
    // means it loaded, and only such a handle is destroyed.
    static void SetUpTestSuite() {
        handle_ = KV_Create(QString(kDist + u'/').toLocal8Bit().constData(), 0);
    }
    static void TearDownTestSuite() {
        if (handle_ > 0) KV_Destroy(handle_);
    }

    void SetUp() override {
        // Every test is skipped, not failed, when the library could not load.
        if (handle_ <= 0) GTEST_SKIP() << "the library could not load the release of " << kDist.toStdString();
        ASSERT_TRUE(dir_.isValid());
    }

    // Generates a delivery with kv5-gen and checks it; false when either failed.
    bool Check(const QString& name, const QStringList& options) {
        // kv5-gen runs with a fixed seed, so each run gives the same delivery; it has 60 s and
        // must exit with 0.
        path_ = dir_.filePath(name);
        QProcess gen;
        gen.start(kDist + "/kv5-gen", QStringList{"--seed", "2016", "--out", path_, "--quiet"} + options);
        if (!gen.waitForFinished(60000) || gen.exitCode() != 0) return false;
        // KV_TestFile returns nullptr on success and the failure text otherwise.
        const char* failure = KV_TestFile(path_.toLocal8Bit().constData(), 'd', 1, 0);
        EXPECT_EQ(failure, nullptr) << failure;
        if (failure) return false;
        QFile f(path_);
        if (!f.open(QIODevice::ReadOnly)) return false;
        // The delivery is decoded as CP-1252 and split on CRLF.
        lines_ = FromCp1252(f.readAll()).split(QStringLiteral("\r\n"));
        // The statistics file has the same name with ".rep" in place of the four-character
        // extension, and Load waits up to 1000 ms for it.
        return stats_.Load(path_.chopped(4) + ".rep", 1000);
    }

    // The input points at the fixture's own members, so it is valid only while the fixture lives.
    OverviewInput Overview(char language) {
        OverviewInput in;
        in.language = language;
        in.dataPath = path_;
        in.fileDate = QFileInfo(path_).lastModified();
        in.fileSize = QFileInfo(path_).size();
        in.lines = Lines(lines_);
        in.stats = &stats_;
        in.sites = &sites_;
        in.engine = &engine_;
        return in;
    }

    // Shared by all tests of the suite; -1 until SetUpTestSuite sets it.
    static inline int32_t handle_ = -1;
    QTemporaryDir dir_;
    QString path_;
    QStringList lines_;
    TMXList stats_;
    TSiteList sites_;
    // Wraps the library's query functions for the page builders.
    LibraryQueries engine_{{KV_Command, KV_GetMsgHKSTCount, KV_GetMBCount, KV_LookupField}};
};

}  // namespace

TEST_F(LibraryPages, OverviewAndIndicatorsOfOneDelivery) {
    ASSERT_TRUE(Check("one.dat", {"--cases", "400"}));
    ASSERT_EQ(stats_.Count(), 1);
    // KV_GetMBCount(0, 0) is used as the case count of the checked file.
    const int cases = KV_GetMBCount(0, 0);
    ASSERT_GT(cases, 0);

    const OverviewPage overview = BuildOverview(Overview('d'));
    const QString html = Neutral(overview.lines);
    EXPECT_EQ(Occurrences(overview.lines, Text(21, 'd')), 1);
    EXPECT_TRUE(html.contains(QStringLiteral("<td class=tabdata>%1</td><td class=tabtext>Anzahl F\u00E4lle</td>").arg(cases)))
        << html.toStdString();
    EXPECT_FALSE(overview.header.establishment.startsWith(u'#')) << overview.header.establishment.toStdString();
    // Each quotient is the library's count of the message times 100 over the cases, with one
    // decimal.
    EXPECT_EQ(overview.quotient,
              QStringLiteral("EQ=%1,WQ=%2,HQ=%3")
                  .arg(Fixed(KV_GetMsgHKSTCount(0, "X0101") * 100.0 / cases, 1),
                       Fixed(KV_GetMsgHKSTCount(0, "X0102") * 100.0 / cases, 1),
                       Fixed(KV_GetMsgHKSTCount(0, "X0103") * 100.0 / cases, 1)));

    bool ok = false;
    // Fields in order: language, style sheet, definition, statistics, engine.
    IndicatorInput in{'d', "", ReadTextLines(kDist + "/kv5_indic.txt", &ok), &stats_, &engine_};
    ASSERT_TRUE(ok);
    for (char language : {'d', 'f'}) {
        in.language = language;
        const IndicatorPage page = BuildIndicatorPage(in);
        EXPECT_TRUE(page.error.isEmpty()) << page.error.toStdString();
        const QString text = Neutral(page.lines);
        // The A cases and the distinct ICD codes in the total column.
        EXPECT_TRUE(text.contains(QStringLiteral("<td class=tabdata><b>%1</b></td>").arg(KV_GetMsgHKSTCount(0, "MS128")) +
                                  QStringLiteral("<td class=tabtext><b><a href=MS128>")));
        EXPECT_TRUE(text.contains(QStringLiteral("<td class=tabdata><b>%1</b></td><td class=tabtext><b>")
                                      .arg(KV_Command(1001, 0))));
        EXPECT_GT(KV_Command(1001, 0), 0);
    }
}

TEST_F(LibraryPages, TwoDeliveriesGiveTwoSummaries) {
    ASSERT_TRUE(Check("two.dat", {"--cases", "100", "--deliveries", "2"}));
    ASSERT_EQ(stats_.Count(), 2);
    const OverviewPage overview = BuildOverview(Overview('f'));
    EXPECT_EQ(Occurrences(overview.lines, ">MX Ligne "), 2);
    EXPECT_EQ(Occurrences(overview.lines, Text(21, 'f')), 0);
    EXPECT_EQ(Occurrences(overview.lines, Text(86, 'f')), 2);
}

TEST_F(LibraryPages, RecordAndCodingPagesOfACase) {
    ASSERT_TRUE(Check("case.dat", {"--cases", "50"}));
    // The first case with a main diagnosis that the ICD table knows.
    int n = 0;
    for (int i = 3; i <= lines_.size() && !n; ++i)
        if (lines_[i - 1].startsWith(QLatin1String("MB|")) && !FieldOf(lines_[i - 1], 29).isEmpty() &&
            KV_LookupField(1, FieldOf(lines_[i - 1], 29).toLatin1().constData(), -1)[0] != '#')
            n = i;
    ASSERT_GT(n, 0);
    TRecList list = ReleaseDescriptions();
    ASSERT_NE(list.Type("MD"), nullptr);
    const TDomainList domains = ReleaseDomains();
    const QStringList caseLines = CaseLines(Lines(lines_), n);
    // The record page shows the code's title in the V1601 cell and one title row per line of the
    // case.
    const QStringList record = BuildRecordPage(caseLines, list, domains, engine_, 'd', "");
    const QString code = FieldOf(lines_[n - 1], 29);
    const QString title = engine_.LookupField(1, code, -1);
    EXPECT_TRUE(record.join(u'\n').contains(QStringLiteral(" id=V1601>") + Esc(title) + QStringLiteral("</td></tr>")));
    EXPECT_EQ(Occurrences(record, "#unknown domain"), 0);
    EXPECT_EQ(Occurrences(record, "#Undefinierter Wert"), 0) << record.join(u'\n').toStdString();
    EXPECT_EQ(Occurrences(record, "<td class=tabtitrec colspan=4>"), caseLines.size());

    // The coding page lists the code with its title and no invalid-value text.
    const QStringList coding = BuildCodingPage(list, domains, engine_, 'd', "");
    const QString html = Neutral(coding);
    EXPECT_TRUE(html.contains(QStringLiteral("<tr><td class=tabtext>") + code + QStringLiteral("</td><td class=tabtext>") +
                              Esc(title) + QStringLiteral("</td>")));
    EXPECT_EQ(Occurrences(coding, "# ung"), 0);
}
