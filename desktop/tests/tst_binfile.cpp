// The data file before and around the engine: pre-check, failure pages, lines and layout, the
// record file of the re-check and its log, the site list, paths and Windows-1252 text.
#include <QtTest>

#include <unistd.h>

#include "DesktopTestSupport.h"
#include "kv5_binfile.h"
#include "kv5_fields.h"
#include "kv5_global.h"

using namespace kv5test;

// Each slot with a _data twin runs once per row the twin adds.
class TestBinFile : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function, so a test that switches to French leaves German for the
    // next.
    void init() { kv5::SetLanguage('d'); }

    // Only CR LF passes; LF and CR are named but fail, and a file without any line end is unknown.
    // A byte-order mark before MX fails with the charset error, whose leading space is part of the
    // text, and a leading KX line is passed over before the MX check.
    void PreCheck_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("lineEnds");
        QTest::addColumn<bool>("passed");
        const QByteArray mx = "MX|12345678|KV|20170115|1|";
        QTest::newRow("dos") << mx + "\r\nMB|\r\n" << "" << "dos (CR/LF)" << true;
        QTest::newRow("unix, header right") << mx + "\nMB|\n" << "" << "unix (LF)" << false;
        QTest::newRow("mac") << mx + "\rMB|\r" << "" << "mac (CR)" << false;
        QTest::newRow("no line end") << mx << "" << "unknown" << false;
        QTest::newRow("byte-order mark") << "\xEF\xBB\xBF" + mx + "\r\n"
                                         << " MX found but unsupported charset" << "dos (CR/LF)" << false;
        QTest::newRow("no MX") << QByteArray("XX|12345678|KV|\r\n") << "no MX found" << "dos (CR/LF)" << false;
        QTest::newRow("KX line first") << QByteArray("KX|1|2|3|\r\n") + mx + "\r\n" << "" << "dos (CR/LF)" << true;
        QTest::newRow("short") << QByteArray("MX|1\r\n") << "bad format" << "dos (CR/LF)" << false;
    }
    void PreCheck() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        QFETCH(QString, lineEnds);
        QFETCH(bool, passed);
        // A fresh folder per row, so rows never see each other's files.
        QTemporaryDir dir;
        const QString path = dir.path() + "/d.dat";
        QVERIFY(WriteFile(path, bytes));
        const TPreCheck r = PreCheckFile(path);
        QCOMPARE(r.error, error);
        QCOMPARE(r.lineEnds, lineEnds);
        QCOMPARE(r.Passed(), passed);
    }

    void PreCheckOfAMissingFile() {
        const TPreCheck r = PreCheckFile("/nonexistent/file.dat");
        QCOMPARE(r.error, QString("could not open file"));
        QVERIFY(!r.Passed());
    }

    // The pre-check writes the file back with blank CR LF lines at the end cut to one CR LF; LF
    // endings are left alone.
    void BlankLinesAtTheEndAreCutOnDisk_data() {
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("three CR LF") << QByteArray("\r\n\r\n\r\n") << QByteArray("\r\n");
        QTest::newRow("two CR LF") << QByteArray("\r\n\r\n") << QByteArray("\r\n");
        QTest::newRow("one CR LF") << QByteArray("\r\n") << QByteArray("\r\n");
        QTest::newRow("LF LF stays") << QByteArray("\n\n") << QByteArray("\n\n");
    }
    void BlankLinesAtTheEndAreCutOnDisk() {
        QFETCH(QByteArray, tail);
        QFETCH(QByteArray, expected);
        QTemporaryDir dir;
        const QString path = dir.path() + "/d.dat";
        const QByteArray body = MXLine() + "\r\n" + MBLine({{4, "0123456789ABCDEF"}});
        QVERIFY(WriteFile(path, body + tail));
        PreCheckFile(path);
        QCOMPARE(ReadFile(path), body + expected);
    }

    // A delivery on a read-only share is judged like any other; a read-only file with blank lines
    // at the end stays as it is.
    void ReadOnlyFileIsChecked() {
        // Only the owner read bit is kept, which the super-user ignores, so the file could be
        // written back.
        if (::geteuid() == 0) QSKIP("the super-user may write any file");
        QTemporaryDir dir;
        const QString path = dir.path() + "/d.dat";
        const QByteArray body = MXLine() + "\r\n" + MBLine({{4, "0123456789ABCDEF"}}) + "\r\n";
        // Runs without and with blank lines at the end; the file is removed first as it is
        // read-only after the first pass.
        for (const QByteArray& tail : {QByteArray(), QByteArray("\r\n\r\n")}) {
            QFile::remove(path);
            QVERIFY(WriteFile(path, body + tail));
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
            const TPreCheck r = PreCheckFile(path);
            QCOMPARE(r.error, QString());
            QVERIFY(r.Passed());
            QCOMPARE(ReadFile(path), body + tail);
        }
    }

    void FormatFailurePage_data() {
        QTest::addColumn<char>("language");
        QTest::addColumn<QString>("last");
        QTest::newRow("German") << 'd' << "<h1>Verarbeitung abgebrochen!</h1>";
        QTest::newRow("French") << 'f' << QString::fromUtf8("<h1>Traitement terminé!</h1>");
    }
    void FormatFailurePage() {
        QFETCH(char, language);
        QFETCH(QString, last);
        kv5::SetLanguage(language);
        TPreCheck check;
        check.lineEnds = "unix (LF)";
        const QStringList page = ::FormatFailurePage("/data/d.dat", check);
        QCOMPARE(page.value(0), QString("<p>/data/d.dat </p>"));
        QCOMPARE(page.value(1), QString("<h1>PANIC!</h1>"));
        QCOMPARE(page.value(2), QString("<h1>file format: unix (LF) </h1>"));
        QCOMPARE(page.value(3), QString("<h1>record:  MX found!</h1>"));
        QCOMPARE(page.size(), 8);
        QCOMPARE(page.last(), last);
        check.error = "no MX found";
        QCOMPARE(::FormatFailurePage("/d.dat", check).value(3), QString("<h1>record: no MX found</h1>"));
        // The engine page escapes the path for HTML and shows the engine's text as given.
        const QStringList engine = EngineFailurePage("/a<b>.dat", "#E: Record order");
        QCOMPARE(engine.value(0), QString("<p>/a&lt;b&gt;.dat</p>"));
        QCOMPARE(engine.value(2), QString("<h1>#E: Record order</h1>"));
        QCOMPARE(engine.last(), last);
    }

    // LoadDataLines strips CR; MBLayout counts the fields of the line after the header and gives
    // 50 when that line is not MB. SplitRecord drops the empty field after a trailing pipe but
    // keeps inner ones.
    void LinesAndLayout() {
        QTemporaryDir dir;
        const QString path = dir.path() + "/d.dat";
        WriteFile(path, Delivery({MXLine(), MBLine({}), CaseLine()}));
        bool ok = false;
        const QList<QByteArray> lines = LoadDataLines(path, &ok);
        QVERIFY(ok);
        QCOMPARE(lines.size(), 3);
        QVERIFY(!lines[1].endsWith('\r'));
        QCOMPARE(MBLayout(lines), 90);
        QCOMPARE(MBLayout({MXLine(), Line("MB", 50, {})}), 50);
        QCOMPARE(MBLayout({MXLine(), "MN|1|"}), 50);
        QCOMPARE(SplitRecord("MB|a||c|").size(), 4);
        QCOMPARE(SplitRecord("MB|a||c").value(3), QString("c"));
    }

    // A leading KX line is not a line of the list: the lines are numbered as the engine numbers
    // them, and the layout reads the line after the header.
    void LinesAfterAKXLine() {
        QTemporaryDir dir;
        const QList<QByteArray> lines = {MXLine(), MBLine({}), CaseLine(), "MD|d|"};
        WriteFile(dir.path() + "/kx.dat", "KX|k|\r\n" + Delivery(lines));
        const QList<QByteArray> kx = LoadDataLines(dir.path() + "/kx.dat");
        QCOMPARE(kx, lines);
        QCOMPARE(MBLayout(kx), 90);
        // A KX line without a line end leaves no lines.
        WriteFile(dir.path() + "/only.dat", "KX|no line end");
        QVERIFY(LoadDataLines(dir.path() + "/only.dat").isEmpty());
    }

    void RecordCheckFile_data() {
        QTest::addColumn<QList<QByteArray>>("lines");
        QTest::addColumn<int>("n");
        QTest::addColumn<QList<QByteArray>>("expected");
        const QByteArray mx = "MX|1|";
        // Pads until there are 90 pipes, with sixteen F in field 4.
        QByteArray dummy90 = "MB||||FFFFFFFFFFFFFFFF";
        while (dummy90.count('|') < 90) dummy90 += '|';
        const QList<QByteArray> file = {mx, "MB|layout|", "MB|one|", "MN|n|", "MD|d|", "MB|two|", "MP|p|", "MX|2|", "MB|x|"};
        QTest::newRow("header") << file << 1 << QList<QByteArray>{mx, "MB|layout|"};
        QTest::newRow("first line after the header") << file << 2 << QList<QByteArray>{mx, "MB|layout|"};
        QTest::newRow("case with supplements") << file << 3
                                               << QList<QByteArray>{mx, dummy90, "MB|one|", "MN|n|", "MD|d|"};
        QTest::newRow("case before a second header") << file << 6 << QList<QByteArray>{mx, dummy90, "MB|two|", "MP|p|"};
        QTest::newRow("last case of the file") << QList<QByteArray>{mx, "MB|l|", "MB|c|", "MD|d|"} << 3
                                               << QList<QByteArray>{mx, dummy90, "MB|c|", "MD|d|"};
    }
    void RecordCheckFile() {
        QFETCH(QList<QByteArray>, lines);
        QFETCH(int, n);
        QFETCH(QList<QByteArray>, expected);
        // Delivery adds CR LF after every line, the last included, as the record file does.
        QCOMPARE(::RecordCheckFile(lines, n, 90), Delivery(expected));
    }

    void DummyLineOfTheShortLayout() {
        // The layout argument sets the dummy's pipe count: 50 here.
        const QByteArray rec = ::RecordCheckFile({"MX|1|", "MB|l|", "MB|c|"}, 3, 50);
        const QList<QByteArray> lines = rec.split('\n');
        QCOMPARE(lines.value(1).count('|'), 50);
        QVERIFY(lines.value(1).startsWith("MB||||FFFFFFFFFFFFFFFF|"));
    }

    // Without the flag only the two MB messages of types E and W are read, not the header line,
    // the C and S lines or the line without fields; the flag adds one more. A missing file gives
    // an empty list.
    void RecordLog() {
        QTemporaryDir dir;
        const QString rlo = dir.path() + "/d.rlo";
        WriteFile(rlo, "1|MX001|E|1|1|123||||Kopf|\n3|MB037|E|1|3|123|A|M100|BE|Geschlecht fehlt|\n"
                       "3|MB110|W|1|3|123|A|M100|BE|Alter \xFC" "ber 100|\n3|X0101|C|1|3|123|A|M100|BE|Fall|\n"
                       "3|X0203|S|1|3|123|A|M100|BE|Struktur|\nkaputt\n");
        const QList<TRecMessage> msgs = ReadRecordLog(rlo, false);
        QCOMPARE(msgs.size(), 2);
        QCOMPARE(msgs[0].type, QString("E"));
        QCOMPARE(msgs[0].number, QString("MB037"));
        QCOMPARE(msgs[1].text, QString::fromUtf8("Alter über 100"));
        QCOMPARE(ReadRecordLog(rlo, true).size(), 3);
        QVERIFY(ReadRecordLog(dir.path() + "/none.rlo", false).isEmpty());
    }

    // The site list of the program folder is built scrambled with the offset the program reads.
    void ShippedSiteListIsReadable() {
        kv5::pages::TSiteList shipped;
        QVERIFY(shipped.Load(QString(KV5_DIST_DIR) + "/site.ix5"));
        QString name;
        QVERIFY(shipped.Find("12345678-01", &name));
        QVERIFY(!name.isEmpty());
    }

    // BaseName drops only the last extension; EngineOutput replaces only a .dat ending, in any
    // case; WithTrailingSeparator accepts a backslash and leaves an empty path empty; GroupDigits
    // puts an apostrophe every three digits and takes 64-bit values.
    void Paths() {
        QCOMPARE(kv5::BaseName("/d/case.2016.dat"), QString("case.2016"));
        QCOMPARE(kv5::BaseName("/d/case"), QString("case"));
        QCOMPARE(kv5::DataFolder("/d/e/case.dat"), QString("/d/e/"));
        QCOMPARE(kv5::WithExtension("/d/case.2016.dat", ".rec"), QString("/d/case.2016.rec"));
        QCOMPARE(kv5::WithExtension("/d.x/case", ".rec"), QString("/d.x/case.rec"));
        QCOMPARE(kv5::EngineOutput("/d/case.DAT", ".rep"), QString("/d/case.rep"));
        QCOMPARE(kv5::EngineOutput("/d/case.txt", ".rep"), QString("/d/case.txt.rep"));
        QCOMPARE(kv5::WithTrailingSeparator("tmp"), QString("tmp/"));
        QCOMPARE(kv5::WithTrailingSeparator("tmp\\"), QString("tmp\\"));
        QCOMPARE(kv5::WithTrailingSeparator(""), QString());
        QCOMPARE(kv5::GroupDigits(1234567), QString("1'234'567"));
        QCOMPARE(kv5::GroupDigits(999), QString("999"));
        QCOMPARE(kv5::GroupDigits(123456789012LL), QString("123'456'789'012"));
    }

    // Converting the nine bytes and back returns them unchanged, 0x81 included; a character
    // outside the code page becomes a question mark.
    void Windows1252() {
        const QByteArray bytes("\x80\x8A\x92\x9F\xA0\xC4\xE9\xFC\x81", 9);
        const QString text = kv5::FromCp1252(bytes);
        QCOMPARE(text, QString::fromUtf8("€Š’Ÿ\u00a0Äéü\u0081"));
        QCOMPARE(kv5::ToCp1252(text), bytes);
        QCOMPARE(kv5::ToCp1252(QString::fromUtf8("a→b")), QByteArray("a?b"));
    }

    // Id 53 has no text, and ids 53, 54 and 89 are left out of the check below; cost centre 0 is
    // the total, 14 the last code and 15 the others label.
    void TextTable() {
        kv5::SetLanguage('d');
        QCOMPARE(kv5::Tx(5), QString::fromUtf8("Prüfung beendet."));
        QCOMPARE(kv5::Tx(31), QString("_Datensatz.htm"));
        QCOMPARE(kv5::CostCentreLabel(15), QString("Andere"));
        QCOMPARE(kv5::Tx(53), QString());
        kv5::SetLanguage('f');
        QCOMPARE(kv5::Tx(5), QString::fromUtf8("Test terminé."));
        QCOMPARE(kv5::Tx(33), QString("_Indicateurs.htm"));
        QCOMPARE(kv5::CostCentreLabel(0), QString("Total"));
        QCOMPARE(kv5::CostCentreLabel(14), QString("M990"));
        QCOMPARE(kv5::CostCentreLabel(15), QString("Autres"));
        // Every id of the table has both texts.
        for (int id = 0; id <= 90; ++id) {
            if (id == 53 || id == 54 || id == 89) continue;
            kv5::SetLanguage('d');
            QVERIFY2(!kv5::Tx(id).isEmpty(), qPrintable(QString::number(id)));
            kv5::SetLanguage('f');
            QVERIFY2(!kv5::Tx(id).isEmpty(), qPrintable(QString::number(id)));
        }
    }
};

// The moc include is needed because Q_OBJECT is declared in this file.
QTEST_MAIN(TestBinFile)
#include "tst_binfile.moc"
