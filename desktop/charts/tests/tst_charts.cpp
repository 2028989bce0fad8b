// The charts of a check: their data from known inputs (as text, not pixels), the PNG files
// beside a saved page with the HTML that refers to them, and the drawing code itself.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>

#include "PdfReadBack.h"
#include "kv5_chartdata.h"
#include "kv5_chartfiles.h"

using namespace kv5::charts;

namespace {

// An MB line of the 90-field layout with the fields given.
QByteArray MB(const QList<QPair<int, QByteArray>>& set) {
    QList<QByteArray> f(90);
    f[0] = "MB";
    for (const auto& [i, v] : set) f[i] = v;
    return f.join('|') + '|';
}

QString Values(const Series& s) {
    QStringList out;
    for (double v : s.values) out << QString::number(v);
    return out.join(',');
}

}  // namespace

class TestCharts : public QObject {
    Q_OBJECT
private slots:
    // Ages by sex and stays of the category-A cases of a small delivery.
    void CaseFiguresOfADelivery() {
        const QList<QByteArray> lines = {
            "MX|12345678|Spital|20170110|1|20160101|20161231|9|0|",
            MB({}),  // the line after the header carries only the linkage key
            MB({{5, "A"}, {10, "1"}, {12, "34"}, {15, "2016010110"}, {25, "2016010512"}}),
            "MD|8001|",
            MB({{5, "A"}, {10, "2"}, {12, "95"}, {15, "20160101"}, {25, "20160301"}}),  // 60 days (2016 leaps)
            MB({{5, "A"}, {10, "2"}, {12, "0"}, {15, "2016020108"}, {25, "2016020110"}}),
            MB({{5, "A"}, {10, "9"}, {12, "50"}, {15, "20160231"}, {25, "20160305"}}),  // no such day
            MB({{5, "A"}, {10, "1"}, {12, "x"}, {15, "20160310"}, {25, "20160301"}}),   // out before in
            MB({{5, "B"}, {10, "1"}, {12, "40"}, {15, "20160101"}}),
        };
        const CaseFigures f = CaseFigures::Of(lines);
        QCOMPARE(f.casesA, 5);

        const Chart ages = AgeChart(f, 'd', {});
        QCOMPARE(ages.title, QString("Altersverteilung der A-Fälle nach Geschlecht"));
        QCOMPARE(ages.categories.join(' '), QString("0-9 10-19 20-29 30-39 40-49 50-59 60-69 70-79 80-89 90+"));
        QCOMPARE(ages.series.size(), 2);
        QCOMPARE(ages.series[0].name, QString("Männer"));
        QCOMPARE(Values(ages.series[0]), QString("0,0,0,1,0,0,0,0,0,0"));
        QCOMPARE(Values(ages.series[1]), QString("1,0,0,0,0,0,0,0,0,1"));

        const Chart stays = StayChart(f, 'f', {});
        QCOMPARE(stays.title, QString("Durée de séjour des cas A"));
        QCOMPARE(stays.kind, ChartKind::Histogram);
        QCOMPARE(stays.categories.size(), 31);
        QCOMPARE(stays.categories.last(), QString("30+"));
        QCOMPARE(Values(stays.series[0]), QString("1,0,0,0,1,") + QString("0,").repeated(25) + "1");

        int days = 0;
        QVERIFY(DaysBetween("20151231", "2016030112", &days));
        QCOMPARE(days, 61);
        QVERIFY(!DaysBetween("2016", "20160301", &days));
    }

    // The ten most frequent errors and warnings, most frequent first, named by message name and
    // text; hints and control messages stay out.
    void TenMostFrequentErrorsAndWarnings() {
        QList<MessageCount> rows;
        for (int i = 1; i <= 12; ++i)
            rows.append({QString("MB%1").arg(i, 3, 10, QChar('0')), QString("Text %1").arg(i), i % 2 ? "E" : "W", i * 10});
        rows.append({"MB900", "Hinweis", "H", 1000});
        rows.append({"X0101", "Fall mit Fehlern", "C", 2000});
        const Chart c = TopMessagesChart(rows, 'd', {});
        QVERIFY(c.horizontal);
        QCOMPARE(c.categories.size(), 10);
        QCOMPARE(c.categories.first(), QString("MB012 Text 12"));
        QCOMPARE(c.categories.last(), QString("MB003 Text 3"));
        QCOMPARE(Values(c.series[0]), QString("120,110,100,90,80,70,60,50,40,30"));
        QVERIFY(TopMessagesChart({}, 'd', {}).Empty());
    }

    // Shares of cases with messages per main cost centre with cases; cases by category and
    // treatment type stacked; numbers written as the pages write them.
    void SharesAndCategories() {
        const QList<CostCentreCases> centres = {
            {"M100", 200, 50, 20, 0}, {"M200", 0, 0, 0, 0}, {"Total", 1000, 125, 40, 10}};
        const Chart share = MessageShareChart(centres, 'f', {});
        QVERIFY(share.percent);
        QCOMPARE(share.categories.join(' '), QString("M100 Total"));
        QCOMPARE(share.series[0].name, QString("Erreurs"));
        QCOMPARE(Values(share.series[0]), QString("25,12.5"));
        QCOMPARE(Values(share.series[2]), QString("0,1"));

        CategoryCounts counts{};
        counts[0] = {900, 30, 70};
        counts[2] = {5, 0, 1};
        const Chart cat = CategoryChart(counts, 'd', {});
        QCOMPARE(cat.kind, ChartKind::StackedBars);
        QCOMPARE(cat.series[0].name, QString("stationär"));
        QCOMPARE(Values(cat.series[0]), QString("900,0,5"));
        QCOMPARE(cat.MaxValue(), 1000.0);

        QCOMPARE(ValueText(1234, false), QString("1'234"));
        QCOMPARE(ValueText(12.5, true), QString("12.5%"));
        QCOMPARE(NiceTicks(1234, 5), (QList<double>{0, 500, 1000, 1500}));
        QCOMPARE(NiceTicks(0.4, 5), (QList<double>{0, 0.1, 0.2, 0.3, 0.4}));
        QCOMPARE(NiceTicks(1, 5, true), (QList<double>{0, 1}));  // a count of one: no tick 0.2
        QCOMPARE(NiceTicks(7, 5, true), (QList<double>{0, 2, 4, 6, 8}));
    }

    // The charts of a page go beside it as "<page>_<n>.png"; the page refers to them by name
    // and they go with it.
    void FilesBesideThePage() {
        QTemporaryDir dir;
        const QString page = dir.path() + "/demo_Uebersicht.htm";
        CategoryCounts counts{};
        counts[0] = {10, 2, 3};
        const QList<Chart> charts = {CategoryChart(counts, 'd', {}), StayChart(CaseFigures{}, 'd', {})};
        QVERIFY(SaveChartFiles(page, charts));
        QCOMPARE(ChartFile(page, 2), dir.path() + "/demo_Uebersicht_2.png");
        for (int n : {1, 2}) {
            const QImage image(ChartFile(page, n));
            QCOMPARE(image.size(), kImageSize);
        }
        // Bars are drawn: the first chart is not all white.
        const QImage first(ChartFile(page, 1));
        bool coloured = false;
        for (int y = 0; y < first.height() && !coloured; y += 2)
            for (int x = 0; x < first.width() && !coloured; x += 2) coloured = first.pixelColor(x, y) == QColor(0x2C, 0x4A, 0x6E);
        QVERIFY(coloured);
        const QString html = ChartHtml(page, 2).join('\n');
        QVERIFY(html.startsWith(kBlockStart));
        QVERIFY(html.contains("<img src=\"demo_Uebersicht_1.png\""));
        QVERIFY(html.contains("<img src=\"demo_Uebersicht_2.png\""));
        RemoveChartFiles(page);
        QVERIFY(QDir(dir.path()).entryList({"*.png"}).isEmpty());
    }

    // The same drawing in a PDF: its texts are text, not pixels.
    void DrawnAsVectors() {
        QTemporaryDir dir;
        const QString pdf = dir.path() + "/chart.pdf";
        {
            QPdfWriter writer(pdf);
            writer.setResolution(72);
            QPainter p(&writer);
            QList<MessageCount> rows = {{"MD336", "Postleitzahl fehlt", "W", 1307}, {"MB084", "Beginn fehlt", "W", 12}};
            DrawChart(p, QRectF(40, 40, 400, 220), TopMessagesChart(rows, 'd', {}));
        }
        const QString text = kv5pdftest::PageTexts(pdf).join('\n');
        for (const char* expected : {"Die zehn häufigsten Fehler und Warnungen", "MD336 Postleitzahl fehlt", "1'307"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(text));
    }
};

QTEST_MAIN(TestCharts)
#include "tst_charts.moc"
