// The desktop program started with "-pdf=" and "-quit" on a generated delivery: the report is
// written next to the data file without a display, with the sections of the option, and it is
// not opened.
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include "DesktopTestSupport.h"
#include "PdfReadBack.h"

using namespace kv5test;

namespace {

using kv5pdftest::PageTexts;
using kv5pdftest::RunTool;

// "landscape" or "portrait" for each page.
QStringList Orientations(const QString& pdf) {
    QStringList out;
    for (const QSizeF& size : kv5pdftest::PageSizes(pdf)) out << (size.width() > size.height() ? "landscape" : "portrait");
    return out;
}

// A copy of the program folder the build writes, so that its settings can be changed.
bool CopyProgramFolder(const QString& to) {
    const QDir dist(KV5_DIST_DIR);
    QDirIterator it(dist.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString target = to + '/' + dist.relativeFilePath(from);
        QDir().mkpath(QFileInfo(target).path());
        if (!QFile::copy(from, target)) return false;
        QFile::setPermissions(target, QFile::permissions(from));
    }
    return true;
}

}  // namespace

class TestPdfOption : public QObject {
    Q_OBJECT
private slots:
    void init() {
        const QDir dist(KV5_DIST_DIR);
        for (const char* f : {"kv5", "libkv5.so", "korvan5", "kv5-gen", "message_d.txt", "icd.ix5"})
            if (!dist.exists(f)) QSKIP("the program folder has no engine, release or generator");
    }

    void WritesTheSectionsWithoutOpening_data() {
        QTest::addColumn<QString>("letters");
        QTest::addColumn<QStringList>("titles");  // section titles in order; "Datensatz" repeats
        QTest::newRow("12345EWH") << "12345EWH"
                                  << QStringList{"\u00dcbersicht", "Indikatoren", "Meldungen Fehler, Warnungen, Hinweise",
                                                 "Liste", "Datensatz"};
        QTest::newRow("35EWH") << "35EWH" << QStringList{"Meldungen Fehler, Warnungen, Hinweise", "Datensatz"};
    }
    void WritesTheSectionsWithoutOpening() {
        QFETCH(QString, letters);
        QFETCH(QStringList, titles);
        QTemporaryDir program, data;
        QVERIFY(CopyProgramFolder(program.path()));
        // A reader that would leave a mark if the report were opened.
        const QString marker = data.path() + "/opened";
        WriteFile(program.path() + "/reader.sh", ("#!/bin/sh\ntouch '" + marker + "'\n").toUtf8());
        QFile::setPermissions(program.path() + "/reader.sh", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QByteArray ini = ReadFile(QString(KV5_DESKTOP_DATA) + "/kv5.ini");
        WriteFile(program.path() + "/kv5.ini", "[KV5]\r\nlanguage=d\r\npdfreader=" + (program.path() + "/reader.sh").toUtf8() +
                                                  "\r\n" + ini.mid(ini.indexOf("[GRIDCOLORS]")));

        const QString path = data.path() + "/demo.dat";
        QProcess gen;
        gen.start(QString(KV5_DIST_DIR) + "/kv5-gen", {"--cases", "40", "--seed", "2016", "--out", path, "--quiet"});
        QVERIFY(gen.waitForFinished(60000));
        QCOMPARE(gen.exitCode(), 0);
        const QByteArray mx = ReadFile(path).split('\n').value(0);
        const QString bur = QString::fromLatin1(mx.split('|').value(1));

        QProcess kv5;
        kv5.setProcessChannelMode(QProcess::MergedChannels);
        kv5.start(program.path() + "/kv5", {"-pdf=" + letters, "-quit", path});
        QVERIFY(kv5.waitForFinished(280000));
        QVERIFY2(kv5.exitCode() == 0, kv5.readAll().constData());

        const QString pdf = data.path() + "/demo.pdf";
        QVERIFY(QFile::exists(pdf));
        const QStringList pages = PageTexts(pdf);
        const QStringList sizes = Orientations(pdf);
        QCOMPARE(sizes.size(), pages.size());
        QVERIFY(pages.size() >= titles.size());
        int section = 0;
        QStringList firstPages;
        for (int i = 0; i < pages.size(); ++i) {
            const QString page = pages[i].trimmed();
            // Header and footer of every page.
            QVERIFY2(page.contains(QRegularExpression("KorVan Version 5\\.0\\.8\\.2 / [^/\\n]+ / " + QString::number(i + 1) + "\\b")),
                     qPrintable(page));
            QVERIFY2(page.contains(bur + ", ") && page.endsWith(" / demo.dat"), qPrintable(page));
            // Sections in order; a section may continue on the next pages.
            if (!page.startsWith(titles[section])) {
                ++section;
                QVERIFY2(section < titles.size() && page.startsWith(titles[section]), qPrintable(page));
                firstPages << QString::number(i + 1);
            } else if (i == 0) {
                firstPages << "1";
            }
            QCOMPARE(sizes[i], QString(titles[section].startsWith("Datensatz") ? "portrait" : "landscape"));
        }
        QCOMPARE(section, titles.size() - 1);
        // The overview and indicator sections carry the charts of their pages, as text.
        if (letters.contains('1'))
            for (const char* chart : {"Anteil der Fälle mit Meldungen nach Hauptkostenstelle", "Fälle nach Kategorie und Behandlungsart"})
                QVERIFY2(pages[0].contains(QString::fromUtf8(chart)), chart);
        if (letters.contains('2'))
            QVERIFY(pages.join('\f').contains(QString::fromUtf8("Die zehn häufigsten Fehler und Warnungen")));
        QTest::qWait(500);
        QVERIFY(!QFile::exists(marker));

        // The first page of each section of the full report as a picture.
        if (letters == "12345EWH") {
            QDir().mkpath(KV5_SCREENSHOT_DIR);
            const QStringList names = {"overview", "indicators", "messages", "reclist", "record"};
            for (int s = 0; s < firstPages.size(); ++s)
                RunTool("pdftoppm", {"-png", "-r", "60", "-singlefile", "-f", firstPages[s], "-l", firstPages[s], pdf,
                                 QString(KV5_SCREENSHOT_DIR) + "/report_demo_" + names.value(s)});
        }
    }
};

QTEST_MAIN(TestPdfOption)
#include "tst_pdf.moc"
