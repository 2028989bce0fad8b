// The PDF report read back with poppler-utils: texts on every page, sections, page sizes,
// continuation of long lists, bold error rows and the dialog.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "kv5_chartdata.h"
#include "kv5_chartfiles.h"
#include "kv5_pdf.h"
#include "kv5_printdialog.h"
#include "PdfReadBack.h"

using namespace kv5report;

namespace {

using kv5pdftest::PageTexts;
using kv5pdftest::RunTool;

// "W x H" of each page, rounded to points.
QStringList PageSizes(const QString& pdf) {
    // Rounds each pdfinfo size to whole points. An A4 landscape page of 841.89 x 595.28 becomes
    // "842x595".
    QStringList sizes;
    for (const QSizeF& size : kv5pdftest::PageSizes(pdf))
        sizes << QString("%1x%2").arg(qRound(size.width())).arg(qRound(size.height()));
    return sizes;
}

// Two tables. Fixture splits this text before "<h2>Meldungen" to put the chart block between them.
const char* const kOverview =
    "<h2>Datei</h2><table><tr><th>Dateiname</th><th>Pfad</th></tr>"
    "<tr><td>demo.dat</td><td>/data/</td></tr></table>"
    "<h2>Meldungen nach Hauptkostenstellen</h2>"
    "<table><tr><th>Meldung</th><th>Total</th><th>M000</th><th>M100</th></tr>"
    "<tr><td>Fehler</td><td>12</td><td>4</td><td>8</td></tr>"
    "<tr><td>Warnungen</td><td>30</td><td>10</td><td>20</td></tr></table>";

const char* const kIndicators =
    "<table><tr><th>Indikator</th><th>Total</th><th>M000</th></tr>"
    "<tr><td>Anzahl F\u00e4lle</td><td>5000</td><td>2100</td></tr>"
    "<tr><td>Durchschnittsalter</td><td>51.3</td><td>48.0</td></tr>"
    "<tr><td>F\u00e4lle mit Fehlern</td><td>3.20%</td><td>2.10%</td></tr></table>";

// Builds a report input with the given numbers of message rows and record-list rows. The date and
// institution are fixed so that header and footer texts can be matched exactly.
ReportInput Fixture(int messages, int records) {
    ReportInput in;
    in.date = "13.12.2026";
    in.institution = "12345678, Spital Beispiel";
    in.fileName = "demo.dat";
    in.titles = {"\u00dcbersicht", "Indikatoren", "Meldungen", "Liste", "Datensatz"};
    in.lineWord = "Zeile";
    in.msgFilterText = "Fehler, Warnungen, Hinweise";
    // The pages' chart blocks stand where the charts are drawn.
    const QString overview = kOverview;
    // The chart block goes between the file table and the message table. The first test checks
    // that the chart text lands between "Dateiname" and "Meldungen nach Hauptkostenstellen".
    const qsizetype split = overview.indexOf("<h2>Meldungen");
    in.overviewHtml = overview.left(split) + kv5::charts::ChartHtml("/d/demo_Uebersicht.htm", 2).join('\n') +
                      overview.mid(split);
    in.indicatorHtml = kv5::charts::ChartHtml("/d/demo_Indikatoren.htm", 2).join('\n') + kIndicators;
    kv5::charts::CategoryCounts counts{};
    counts[0] = {1200, 40, 300};
    counts[1] = {25, 0, 0};
    in.overviewCharts = {
        kv5::charts::MessageShareChart({{"M100", 1000, 120, 80, 30}, {"M200", 540, 20, 60, 10}, {"Total", 1540, 140, 140, 40}},
                                       'd', {}),
        kv5::charts::CategoryChart(counts, 'd', {})};
    QList<kv5::charts::MessageCount> top;
    // Ten top messages, MB100 to MB109, with counts falling by 40 from 500 to 140.
    for (int i = 0; i < 10; ++i) top.append({QString("MB%1").arg(100 + i), QString("Meldung %1").arg(i), "W", 500 - 40 * i});
    kv5::charts::CaseFigures figures;
    figures.men = {100, 20, 30, 40, 50, 60, 70, 50, 20, 5};
    figures.women = {90, 25, 60, 70, 45, 55, 65, 60, 35, 12};
    in.indicatorCharts = {kv5::charts::TopMessagesChart(top, 'd', {}), kv5::charts::AgeChart(figures, 'd', {})};
    // Counts run down from 1000 and the type cycles E, W, H. Numbers start at M100, so 130 rows
    // end with M229 and text number 129.
    for (int i = 0; i < messages; ++i) {
        const char* type = i % 3 == 0 ? "E" : i % 3 == 1 ? "W" : "H";
        in.messages.append({QString::number(1000 - i), "12.50", type, QString("Meldungstext Nummer %1").arg(i),
                            QString("M%1").arg(100 + i)});
    }
    in.recHeader = {"Zeile", "DS", "Geschlecht", "Diagnose", "Hauptbehandlung", "Austrittsdatum"};
    // Line numbers are 2 + 3 * i. With 60 rows they run 2, 5, ... 179, which the first and last
    // record pages show.
    for (int i = 0; i < records; ++i)
        in.recRows.append({QString::number(2 + 3 * i), "MB,MD", i % 2 ? "1" : "2", "S7200", "7981", "2016031514"});
    // The row index is put into the page text, so the page of row 0 shows "Fall 0". Every record
    // has the same two error rows.
    in.recordPage = [](int row) {
        RecordPage p;
        p.html = QString("<h3>Minimaldatensatz</h3><table><tr><td>Geschlecht</td><td>weiblich</td></tr>"
                         "<tr><td>Hauptdiagnose</td><td>S7200 Schenkelhalsfraktur, Fall %1</td></tr></table>")
                     .arg(row);
        p.errorRows = {{"E", "M101", "Hauptdiagnose fehlt"}, {"W", "M202", "Alter unplausibel"}};
        return p;
    };
    return in;
}

}  // namespace

class TestReport : public QObject {
    Q_OBJECT
private slots:
    void everySectionWithHeaderAndFooterOnEveryPage();
    void messagesOnlyShowsTheFilterAndErrorsInBold();
    void pageGeometry();
    void recordListRepeatsItsHeader();
    void pageTablesOnTheColumnGrid();
    void overviewValuesZeroOrEmptyAsDash();
    void indicatorNamesGetTheirWidth();
    void unwritableFileFails();
    void dialogOpensTheReportOnlyWhenAskedTo();
    void colourValues();
};

void TestReport::everySectionWithHeaderAndFooterOnEveryPage() {
    QTemporaryDir dir;
    const QString pdf = dir.filePath("demo.pdf");
    const ReportInput in = Fixture(130, 60);
    QList<DrawnText> trace;
    QString error;
    QVERIFY2(WriteReport(pdf, in, {true, true, true, true, true}, &error, &trace), qPrintable(error));

    const QStringList pages = PageTexts(pdf);
    // 1 overview, 1 indicators, 3 messages (about 52 rows a page), 2 record list, 60 records.
    QCOMPARE(pages.size(), 1 + 1 + 3 + 2 + 60);
    // Page numbers in the header are 1-based, so the page at index i must show i + 1. Every page
    // also carries the footer.
    for (int i = 0; i < pages.size(); ++i) {
        const QString& page = pages[i];
        QVERIFY2(page.contains(QString("KorVan Version 5.0.8.2 / 13.12.2026 / %1").arg(i + 1)), qPrintable(page));
        QVERIFY2(page.contains("12345678, Spital Beispiel / demo.dat"), qPrintable(page));
    }
    QVERIFY(pages[0].contains("\u00dcbersicht") && pages[0].contains("M100") && pages[0].contains("Warnungen"));
    QVERIFY2(pages[1].contains("Indikatoren") && pages[1].contains("Durchschnittsalter"), qPrintable(pages[1]));
    // The charts as text on the pages of their sections, between the tables as on the pages.
    for (const char* text : {"Anteil der F\u00e4lle mit Meldungen nach Hauptkostenstelle", "F\u00e4lle nach Kategorie und Behandlungsart",
                             "station\u00e4r", "1'000", "Fallkategorie"})
        QVERIFY2(pages[0].contains(QString(text)), text);
    // The chart title on the overview sits between the two tables, in the order of the page's
    // HTML.
    QVERIFY(pages[0].indexOf("Dateiname") < pages[0].indexOf("Fallkategorie"));
    QVERIFY(pages[0].indexOf("Fallkategorie") < pages[0].indexOf("Meldungen nach Hauptkostenstellen"));
    for (const char* text : {"Die zehn h\u00e4ufigsten Fehler und Warnungen", "MB100 Meldung 0", "Altersverteilung", "90+"})
        QVERIFY2(pages[1].contains(QString(text)), text);
    // The message list continues on the next pages with the same title.
    for (int i = 2; i < 5; ++i) QVERIFY(pages[i].contains("Meldungen Fehler, Warnungen, Hinweise"));
    QVERIFY(pages[2].contains("(M100) Meldungstext Nummer 0"));
    // The 130th message is not on the first message page but only on the third (index 4).
    QVERIFY(!pages[2].contains("(M229)"));
    QVERIFY(pages[4].contains("(M229) Meldungstext Nummer 129"));
    QVERIFY(pages[5].contains("Liste") && pages[6].contains("Liste"));
    QVERIFY(pages[7].contains("Datensatz Zeile: 2") && pages[7].contains("Schenkelhalsfraktur, Fall 0"));
    QVERIFY(pages[7].contains("Hauptdiagnose fehlt"));
    QVERIFY(pages[66].contains("Datensatz Zeile: 179"));

    // Landscape for the first four sections, portrait for the single records.
    const QStringList sizes = PageSizes(pdf);
    QCOMPARE(sizes.size(), pages.size());
    // Indexes 0 to 6 (overview, indicators, three message pages, two list pages) are landscape.
    // From index 7 on, the record pages are portrait.
    for (int i = 0; i < sizes.size(); ++i) QCOMPARE(sizes[i], QString(i < 7 ? "842x595" : "595x842"));

    // Liberation Sans, embedded.
    const QString fonts = RunTool("pdffonts", {pdf});
    QVERIFY2(fonts.contains("LiberationSans-Bold"), qPrintable(fonts));
    // mid(2) skips pdffonts' two header lines. On each font line, the emb column is read as the
    // fifth field from the right, because font names and types vary in width.
    for (const QString& line : fonts.split('\n').mid(2)) {
        if (line.trimmed().isEmpty()) continue;
        // Columns from the right: object id, generation, uni, sub, emb.
        const QStringList cols = line.simplified().split(' ');
        QVERIFY2(cols.size() > 5 && cols[cols.size() - 5] == "yes", qPrintable(line));
        QVERIFY2(line.startsWith("LiberationSans"), qPrintable(line));
    }

    // The first page of each section as a picture.
    QDir().mkpath(KV5_SCREENSHOT_DIR);
    // pdftoppm counts pages from 1: overview 1, indicators 2, messages 3, record list 6, first
    // record 8.
    const QList<QPair<int, const char*>> firsts = {
        {1, "overview"}, {2, "indicators"}, {3, "messages"}, {6, "reclist"}, {8, "record"}};
    for (const auto& [page, name] : firsts) {
        const QString out = QString(KV5_SCREENSHOT_DIR) + "/report_" + name;
        RunTool("pdftoppm", {"-png", "-r", "60", "-singlefile", "-f", QString::number(page), "-l", QString::number(page),
                         pdf, out});
        QVERIFY2(QFile::exists(out + ".png"), qPrintable(out));
    }
}

void TestReport::messagesOnlyShowsTheFilterAndErrorsInBold() {
    QTemporaryDir dir;
    const QString pdf = dir.filePath("ew.pdf");
    ReportInput in = Fixture(0, 0);
    in.msgFilterText = "Fehler, Warnungen";
    in.messages = {{"40", "0.80", "E", "Geburtsdatum fehlt", "M001"},
                   {"12", "0.24", "W", "Alter \u00fcber 110", "M010"},
                   {"3", "0.06", "E", "Geschlecht ung\u00fcltig", "M002"}};
    QList<DrawnText> trace;
    // The error is not asked for here (nullptr); only the trace and the file are checked.
    QVERIFY(WriteReport(pdf, in, {false, false, true, false, false}, nullptr, &trace));
    const QStringList pages = PageTexts(pdf);
    QCOMPARE(pages.size(), 1);
    QVERIFY(pages[0].contains("Meldungen Fehler, Warnungen"));
    QVERIFY(pages[0].contains("(M010) Alter \u00fcber 110"));

    struct Expect {
        const char* text;
        double x, y;
        bool bold;
    };
    // Columns sit at x 40, 66, 96 and 106, and rows step 10 points from y 40. A share gets a "%"
    // appended, the number comes in brackets before the text, and only rows of type E are bold.
    const Expect table[] = {
        {"40", 40, 40, true},    {"0.80%", 66, 40, true},          {"E", 96, 40, true},
        {"(M001) Geburtsdatum fehlt", 106, 40, true},               {"12", 40, 50, false},
        {"W", 96, 50, false},    {"(M002) Geschlecht ung\u00fcltig", 106, 60, true},
    };
    for (const Expect& e : table) {
        // The first drawn text that matches is used. "E" appears twice, and the first match is the
        // first row at y 40, as expected.
        const auto it = std::find_if(trace.begin(), trace.end(), [&](const DrawnText& d) { return d.text == e.text; });
        QVERIFY2(it != trace.end(), e.text);
        QCOMPARE(it->x, e.x);
        QCOMPARE(it->y, e.y);
        QCOMPARE(it->bold, e.bold);
        QCOMPARE(it->size, 8.0);
    }
}

// Messages and one record give two pages: page 1 landscape and page 2 portrait.
void TestReport::pageGeometry() {
    QTemporaryDir dir;
    ReportInput in = Fixture(3, 1);
    QList<DrawnText> trace;
    QVERIFY(WriteReport(dir.filePath("g.pdf"), in, {false, false, true, false, true}, nullptr, &trace));
    // An absent text yields page -1 and zeros, so the comparisons fail instead of reading past the
    // trace.
    auto find = [&](int page, const QString& start) {
        for (const DrawnText& d : trace)
            if (d.page == page && d.text.startsWith(start)) return d;
        return DrawnText{-1, 0, 0, false, 0, {}};
    };
    // Title, header and footer of a landscape page (1) and a portrait page (2).
    const struct {
        int page;
        double footer, bodySize;
    } pages[] = {{1, 570, 8}, {2, 815, 7}};
    for (const auto& p : pages) {
        const DrawnText title = find(p.page, p.page == 1 ? "Meldungen" : "Datensatz Zeile: 2");
        QCOMPARE(title.y, 20.0);
        QCOMPARE(title.x, 40.0);
        QCOMPARE(title.size, 11.0);
        QVERIFY(title.bold);
        const DrawnText header = find(p.page, "KorVan Version");
        QCOMPARE(header.y, 23.0);
        QCOMPARE(header.size, p.bodySize);
        const DrawnText footer = find(p.page, "12345678, Spital");
        // The footer text is drawn 6 points below the footer line.
        QCOMPARE(footer.y, p.footer + 6);
        QVERIFY(footer.bold);
    }
}

void TestReport::recordListRepeatsItsHeader() {
    QTemporaryDir dir;
    const QString pdf = dir.filePath("list.pdf");
    // 120 list rows need three landscape pages.
    QVERIFY(WriteReport(pdf, Fixture(0, 120), {false, false, false, true, false}));
    const QStringList pages = PageTexts(pdf);
    QCOMPARE(pages.size(), 3);
    for (const QString& page : pages) {
        // "Diagnose" and "Hauptbehandlung" are written short.
        QVERIFY2(page.contains(QRegularExpression(R"(Zeile\s+DS\s+Geschlecht\s+HD\s+HB\s+Austrittsdatum)")),
                 qPrintable(page));
        QVERIFY(!page.contains("Hauptbehandlung"));
    }
    // 359 is the line of the last row, 2 + 3 * 119.
    QVERIFY(pages[2].contains("359"));  // the last row, 2 + 3 * 119
}

void TestReport::pageTablesOnTheColumnGrid() {
    QTemporaryDir dir;
    ReportInput in = Fixture(0, 0);
    // The style sheet marks the title cells bold through the "tit" class, not through th.
    in.styleSheet = ".tit { font-weight: bold; } .data { text-align: right; }";
    in.indicatorHtml =
        "<h3>Kennzahlen</h3><table><tr><td class=\"tit\">Indikator</td><td class=\"tit\">Total</td>"
        "<td class=\"tit\">M100</td></tr>"
        "<tr><td>F\u00e4lle</td><td class=\"data\">120</td><td class=\"data\">80</td></tr>"
        "<tr><td>Patienten</td><td class=\"data\">110</td><td class=\"data\">75</td></tr></table>";
    QList<DrawnText> trace;
    QVERIFY(WriteReport(dir.filePath("i.pdf"), in, {false, true, false, false, false}, nullptr, &trace));
    auto at = [&](const QString& text) {
        for (const DrawnText& d : trace)
            if (d.text == text) return d;
        return DrawnText{-1, 0, 0, false, 0, {}};
    };
    QVERIFY(at("Kennzahlen").bold);
    // The heading takes the first body line, y 40, and the table rows follow at 50, 60 and 70.
    QCOMPARE(at("Kennzahlen").y, 40.0);
    // The title row (by its class) is bold; values sit on the 35-point grid after the labels.
    const struct {
        const char* text;
        double x, y;
        bool bold;
    } table[] = {
        {"Indikator", 40, 50, true}, {"Total", 110, 50, true}, {"M100", 145, 50, true},
        {"F\u00e4lle", 40, 60, true}, {"120", 110, 60, false}, {"75", 145, 70, false},
    };
    for (const auto& e : table) {
        const DrawnText d = at(e.text);
        QCOMPARE(d.page, 1);
        QCOMPARE(d.x, e.x);
        QCOMPARE(d.y, e.y);
        QCOMPARE(d.bold, e.bold);
    }
}

void TestReport::overviewValuesZeroOrEmptyAsDash() {
    QTemporaryDir dir;
    ReportInput in = Fixture(0, 0);
    // The charts are cleared so that only table cells are drawn on the value row.
    in.overviewCharts.clear();  // only the tables' cells
    in.indicatorCharts.clear();
    // A table as the overview writes it: "0" and empty values are a no-break space.
    in.overviewHtml =
        "<br><br><table border=0 cellspacing=0 cellpadding=2>"
        "<tr><td class=tabtitbig colspan=4>DRG-Status</td></tr>"
        "<tr><td class=tabh2odd>M100</td><td class=tabh2odd>M200</td><td class=tabh2odd>Total</td>"
        "<td class=tabh2odd>Total</td></tr>"
        "<tr><td class=tabdataeven>&nbsp;</td><td class=tabdataeven>7</td><td class=tabdataeven>&nbsp;</td>"
        "<td class=tabtexteven>Status 0</td></tr></table>";
    // Elsewhere a no-break space stays blank.
    in.indicatorHtml = "<table><tr><td>F\u00e4lle</td><td>&nbsp;</td><td>5</td></tr></table>";
    QList<DrawnText> trace;
    QVERIFY(WriteReport(dir.filePath("o.pdf"), in, {true, true, false, false, false}, nullptr, &trace));
    // The value row is found by the "7" cell. If "7" is not drawn, valueRow stays -1, row stays
    // empty and the comparison fails.
    double valueRow = -1;
    for (const DrawnText& d : trace)
        if (d.page == 1 && d.text == "7") valueRow = d.y;
    QStringList row, indicators;
    for (const DrawnText& d : trace) {
        if (d.page == 1 && d.y == valueRow) row << QString("%1@%2").arg(d.text).arg(d.x);
        // Only body texts count: the title and header lie above kFirstLine, and the footer lies at
        // or below the landscape footer line.
        if (d.page == 2 && d.y >= kFirstLine && d.y < Geometry(true).footer) indicators << d.text;
    }
    // The no-break-space cells become "-" on the overview. The four cells sit 35 points apart,
    // from 40 to 145.
    QCOMPARE(row, (QStringList{"-@40", "7@75", "-@110", "Status 0@145"}));
    // On the indicator page the no-break-space cell draws nothing, so only the label and "5"
    // remain.
    QCOMPARE(indicators, (QStringList{"F\u00e4lle", "5"}));
    // Read back from the file.
    QVERIFY(PageTexts(dir.filePath("o.pdf")).value(0).contains(QRegularExpression("-\\s+7\\s+-\\s+Status 0")));
}

// An indicator page as the program writes it: the value columns of the cost centres, then the
// name and the code. The names keep their whole text: on one line where the page has room,
// wrapped within their cell where it has not.
void TestReport::indicatorNamesGetTheirWidth() {
    const QString name = "Anteil der F\u00e4lle mit Fehlern in der Hauptdiagnose";
    // Three cost centres leave room for the name on one line. Fifteen do not, so the name must
    // wrap.
    for (int centres : {3, 15}) {
        QString html = "<table><tr><td colspan=3><b>Indikatoren</b></td>";
        // The code is padded to three digits: c * 50 gives M000, M050, M100 and so on.
        for (int c = 0; c < centres; ++c) html += QString("<td>M%1</td>").arg(c * 50, 3, 10, QChar('0'));
        html += "<td></td><td colspan=2></td></tr>";
        for (int r = 0; r < 3; ++r) {
            html += "<tr><td colspan=3>-</td>";
            for (int c = 0; c < centres; ++c) html += QString("<td>%1.5%</td>").arg(c + r);
            // Each row ends with the name plus the row number in bold, then a code CO200 to CO202.
            html += QString("<td><b>%1 %2</b></td><td>CO20%2</td></tr>").arg(name).arg(r);
        }
        html += "</table>";
        QTemporaryDir dir;
        ReportInput in = Fixture(0, 0);
        in.indicatorHtml = html;
        in.indicatorCharts.clear();
        const QString pdf = dir.filePath("i.pdf");
        QVERIFY(WriteReport(pdf, in, {false, true, false, false, false}));
        const QString text = PageTexts(pdf).value(0).simplified();
        for (int r = 0; r < 3; ++r) {
            QVERIFY2(text.contains(QString("CO20%1").arg(r)), qPrintable(text));
            // Every word of the name is there, none cut to an ellipsis.
            for (const QString& word : name.split(' ')) QVERIFY2(text.contains(word), qPrintable(word + ": " + text));
        }
        // U+2026 is the ellipsis character. No cell may be cut to it.
        QVERIFY2(!text.contains(QChar(0x2026)), qPrintable(text));
        // After simplified(), the whole name followed by " 0" is one run only when the name was
        // not wrapped.
        QCOMPARE(text.contains(name + " 0"), centres == 3);  // one line only with room for it
    }
}

void TestReport::unwritableFileFails() {
    QTemporaryDir dir;
    // The folder does not exist, so the file cannot be opened.
    const QString pdf = dir.filePath("missing/folder/x.pdf");
    QString error;
    QVERIFY(!WriteReport(pdf, Fixture(2, 0), {true, false, true, false, false}, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFile::exists(pdf));
    // An all-false Sections value also fails.
    QVERIFY(!WriteReport(dir.filePath("none.pdf"), Fixture(2, 0), {}, &error));
}

void TestReport::dialogOpensTheReportOnlyWhenAskedTo() {
    QTemporaryDir dir;
    // A reader that notes its arguments; the path has a blank and shell characters.
    const QString marker = dir.filePath("reader.args");
    const QString reader = dir.filePath("reader.sh");
    QFile script(reader);
    QVERIFY(script.open(QIODevice::WriteOnly));
    // The script writes each of its arguments on its own line into the marker file.
    script.write(QString("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\n").arg(marker).toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // If this path were passed through a shell, it would split at the blank and run "touch x.pdf".
    const QString pdf = dir.filePath("a b;touch x.pdf");

    int gathered = 0;
    // The counter shows how many times the inputs are gathered: once per Execute.
    TPrintForm form(pdf, {"\u00dcbersicht", "Indikatoren", "Meldungen", "Liste", "Datensatz"}, 'd', [&] {
        ++gathered;
        return Fixture(5, 2);
    });
    form.SetPdfReader(reader);
    QCOMPARE(form.windowTitle(), QString("PDF erzeugen"));
    QCOMPARE(form.Sections(), (Sections{true, true, true, false, false}));
    QCOMPARE(form.Boxes[3]->text(), QString("Liste"));

    // As run by the start-up option: written, nothing opened.
    form.SetSections({false, false, true, false, true});
    QVERIFY(form.Execute(false));
    QCOMPARE(gathered, 1);
    // One message page plus two record pages, for the two list rows.
    QCOMPARE(PageTexts(pdf).size(), 3);
    // The wait gives a wrongly started reader time to write the marker.
    QTest::qWait(300);
    QVERIFY(!QFile::exists(marker));

    // From the dialog: written and handed to the reader as one argument.
    QFile::remove(pdf);
    // Clicking OK runs Execute(true). The reader starts detached, so the marker is polled with
    // QTRY_VERIFY.
    form.BtnOk->click();
    QVERIFY(QFile::exists(pdf));
    QTRY_VERIFY(QFile::exists(marker));
    auto readArgs = [&] {
        QFile args(marker);
        return args.open(QIODevice::ReadOnly) ? QString::fromUtf8(args.readAll()) : QString();
    };
    // The trailing newline shows that the script has finished writing.
    QTRY_VERIFY(readArgs().endsWith('\n'));
    // The whole path arrives as exactly one argument.
    QCOMPARE(readArgs(), pdf + '\n');
    // The shell text in the name was never run.
    QVERIFY(!QFile::exists(dir.filePath("x.pdf")));

    // Nothing ticked: OK is disabled.
    form.SetSections({});
    QVERIFY(!form.BtnOk->isEnabled());
}

void TestReport::colourValues() {
    // The low byte is red: 0x0000FF becomes pure red.
    QCOMPARE(WinColor(0x0000FF), QColor(255, 0, 0));
    // 14731444 is 0xE0C8B4, which gives red B4, green C8 and blue E0, the default titleBg.
    QCOMPARE(WinColor(14731444), QColor(0xB4, 0xC8, 0xE0));
}

QTEST_MAIN(TestReport)
#include "tst_report.moc"
