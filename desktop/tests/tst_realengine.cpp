// The main window on the real engine library, korvan5 and the sample release of the program
// folder the build writes: a delivery with faults is checked, and the lists and filters must
// agree with each other and with what the engine reports.
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QTabWidget>
#include <QTextBrowser>
#include <QtTest>

#include "DesktopTestSupport.h"
#include "kv5_global.h"
#include "kv5_grid.h"
#include "kv5_main.h"

using namespace kv5test;

namespace {
bool ReleaseBuilt() {
    const QDir dist(KV5_DIST_DIR);
    return dist.exists("libkv5.so") && dist.exists("korvan5") && dist.exists("message_d.txt") &&
           dist.exists("icd.ix5") && dist.exists("fields.ix5");
}

// The program folder with the real engine, korvan5 and the release.
void UseRealEngine(const ProgramFolder& folder) {
    const QDir dist(KV5_DIST_DIR);
    for (const QString& f : dist.entryList({"*.ix5", "message_*.txt", "libkv5.so", "korvan5"}, QDir::Files)) {
        if (f == "site.ix5") continue;
        QFile::remove(folder.file(f));
        QFile::copy(dist.filePath(f), folder.file(f));
        QFile::setPermissions(folder.file(f), QFile::permissions(dist.filePath(f)));
    }
}

// Cases with faults of every kind: a missing sex, an age above the limit, a missing main
// diagnosis, an unknown canton, and clean cases.
QByteArray FaultyDelivery() {
    QList<QByteArray> lines = {MXLine(), MBLine({{4, "0123456789ABCDEF"}})};
    lines << CaseLine() << CaseLine({{10, ""}}) << CaseLine({{12, "130"}}) << CaseLine({{29, ""}})
          << CaseLine({{3, "XX"}, {4, "0F0F0F0F0F0F0F0F"}}) << CaseLine({{5, "B"}, {25, ""}, {26, ""}, {27, ""}, {28, ""}})
          << CaseLine({{4, "1111111111111111"}});
    QByteArray mx = MXLine();
    mx.replace("|4|", "|" + QByteArray::number(lines.size()) + "|");
    lines[0] = mx;
    return Delivery(lines);
}

QString Saved(const QString& path) { return kv5::FromCp1252(ReadFile(path)); }

QList<QStringList> Rows(TKvGrid* grid) {
    QList<QStringList> rows;
    for (int r = 0; r < grid->Model()->rowCount(); ++r) rows << grid->Model()->Row(r);
    return rows;
}
}  // namespace

class TestRealEngine : public QObject {
    Q_OBJECT
private slots:
    void init() {
        kv5::SetLanguage('d');
        if (!ReleaseBuilt()) QSKIP("the program folder has no engine library and release");
    }

    void ListsAgreeWithTheEngine_data() {
        QTest::addColumn<QByteArray>("language");
        QTest::newRow("German") << QByteArray("d");
        QTest::newRow("French") << QByteArray("f");
    }
    void ListsAgreeWithTheEngine() {
        QFETCH(QByteArray, language);
        ProgramFolder folder(false);
        UseRealEngine(folder);
        folder.WriteIni("[KV5]\r\nlanguage=" + language + "\r\n");
        QTemporaryDir data;
        const QString path = data.path() + "/faults.dat";
        WriteFile(path, FaultyDelivery());
        TMainForm form({});
        form.TestFile(path);
        QVERIFY2(form.TestDone(), qPrintable(form.OverviewViewer->toPlainText()));
        // The statistics file counts every MB line of the delivery, the layout line included.
        QCOMPARE(form.CaseTotal(), 8L);

        form.SetMsgFilter(mfAll);
        const QList<QStringList> all = Rows(form.MsgGrid);
        QVERIFY(!all.isEmpty());
        long previous = LONG_MAX;
        for (const QStringList& r : all) {
            QVERIFY2(QString("EWH").contains(r.value(2)) && r.value(2).size() == 1, qPrintable(r.join('|')));
            const long count = r.value(0).toLong();
            QVERIFY(count > 0 && count <= previous);  // most frequent first
            previous = count;
            QCOMPARE(r.value(1), QString::number(qMin(100.0, count * 100.0 / 8), 'f', 2));
            QVERIFY(!r.value(3).isEmpty());
        }
        for (TMsgFilter f : {mfErrors, mfWarnings, mfHints, mfErrorsWarnings}) {
            form.SetMsgFilter(f);
            int expected = 0;
            for (const QStringList& r : all) expected += MsgFilterLetters(f).contains(r.value(2)) ? 1 : 0;
            QCOMPARE(form.MsgGrid->Model()->rowCount(), expected);
        }

        // Record list: every filtered case is a case of the whole list.
        form.SetRecFilter(rfAll);
        QSet<QString> cases;
        for (const QStringList& r : Rows(form.RecGrid)) cases.insert(r.value(0));
        QCOMPARE(cases.size(), 8);  // the header and seven cases
        form.SetRecFilter(rfErrors);
        const int withErrors = form.RecGrid->Model()->rowCount();
        QVERIFY(withErrors > 0);
        for (const QStringList& r : Rows(form.RecGrid)) QVERIFY2(cases.contains(r.value(0)), qPrintable(r.value(0)));
        form.SetRecFilter(rfErrorsWarningsHints);
        QVERIFY(form.RecGrid->Model()->rowCount() >= withErrors);
        QCOMPARE(form.RecGrid->Model()->Row(0).value(1).left(2), QString("MB"));

        // A message chosen in the list filters the cases that carry it.
        form.SetMsgFilter(mfErrors);
        form.ChooseMessage(0);
        QCOMPARE(form.RecFilter(), rfMessage);
        const int count = form.MsgGrid->Model()->Row(0).value(0).toInt();
        QVERIFY(form.RecGrid->Model()->rowCount() >= 1);
        QVERIFY(form.RecGrid->Model()->rowCount() <= count);

        // The re-check of a case through korvan5 lists its messages without control messages.
        form.SetRecFilter(rfErrors);
        form.ShowRecordOfRow(0);
        const QList<QStringList> recMsgs = Rows(form.RecErrGrid);
        QVERIFY(!recMsgs.isEmpty());
        for (const QStringList& r : recMsgs) QVERIFY2(QString("EWH").contains(r.value(0)), qPrintable(r.join('|')));
        QVERIFY(QFile::exists(data.path() + "/faults.rlo"));
        // The quotient text of the start-up option.
        QVERIFY(form.QuotientText().startsWith("EQ="));
    }

    // The four pages of a check: shown in their tabs, saved next to the data under the names of
    // the language, the record page marking the fields of the message chosen in its grid.
    void PagesOfACheck_data() {
        QTest::addColumn<QByteArray>("language");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("costCentreTitle");
        QTest::newRow("German") << QByteArray("d")
                                << QStringList{"_Uebersicht.htm", "_Indikatoren.htm", "_Datensatz.htm", "_Codierung.htm"}
                                << "Meldungen nach Hauptkostenstellen";
        QTest::newRow("French") << QByteArray("f")
                                << QStringList{"_Survol.htm", "_Indicateurs.htm", "_Enregistrement.htm", "_Codage.htm"}
                                << "Messages par centre de prise en charge";
    }
    void PagesOfACheck() {
        QFETCH(QByteArray, language);
        QFETCH(QStringList, files);
        QFETCH(QString, costCentreTitle);
        ProgramFolder folder(false);
        UseRealEngine(folder);
        folder.WriteIni("[KV5]\r\nlanguage=" + language + "\r\ndelhtml=0\r\n");
        QTemporaryDir data;
        const QString path = data.path() + "/faults.dat";
        WriteFile(path, FaultyDelivery());
        const QString base = data.path() + "/faults";
        {
            TMainForm form({});
            form.TestFile(path);
            QVERIFY(form.TestDone());
            // Overview: the file header and, for the one delivery, the messages by cost centre.
            QVERIFY(form.OverviewViewer->toPlainText().contains("12345678"));
            QVERIFY(form.OverviewViewer->toPlainText().contains(costCentreTitle));
            QVERIFY(Saved(base + files[0]).contains(costCentreTitle));
            // Indicators: the definition file's rows, the case count of the delivery among them.
            const QString indicators = Saved(base + files[1]);
            QVERIFY(indicators.contains("tabtitind"));
            QVERIFY(!form.IndicatorViewer->toPlainText().isEmpty());

            // The case with the missing sex: its record page, its messages, and the sex field
            // marked once its message is chosen.
            form.SetRecFilter(rfAll);
            int row = -1;
            for (int r = 0; r < form.RecGrid->Model()->rowCount(); ++r)
                if (form.RecGrid->Model()->Row(r).value(0) == "4") row = r;
            QVERIFY(row >= 0);
            form.RecGrid->selectRow(row);
            form.PageControl->setCurrentIndex(TMainForm::tabRecord);
            QVERIFY(Saved(base + files[2]).contains(" id=V1101>"));
            QVERIFY(!Saved(base + files[2]).contains("class=tabsel"));
            int sexRow = -1;
            for (int r = 0; r < form.RecErrGrid->Model()->rowCount(); ++r)
                if (form.RecErrGrid->Model()->Row(r).value(1) == "MB037") sexRow = r;
            QVERIFY2(sexRow >= 0, qPrintable(Rows(form.RecErrGrid).value(0).join('|')));
            form.RecErrGrid->selectRow(sexRow);
            QVERIFY(QMetaObject::invokeMethod(&form, "RecErrGridClick"));
            QVERIFY(form.DetailViewer->toPlainText().contains("MB037"));
            const QStringList marked = Saved(base + files[2]).split('\n').filter("class=tabsel");
            QVERIFY(!marked.isEmpty());
            for (const QString& line : marked) QVERIFY2(line.contains("id=V1101"), qPrintable(line));

            // Coding: the main diagnosis of the case with its catalogue text.
            form.PageControl->setCurrentIndex(TMainForm::tabCoding);
            QVERIFY(form.CodingViewer->toPlainText().contains("K358"));
            QVERIFY(Saved(base + files[3]).contains("K358"));

            // A reference of the indicator page filters the record list by its message.
            const qsizetype href = indicators.indexOf("<a href=");
            QVERIFY(href >= 0);
            const QString reference = indicators.mid(href + 8, indicators.indexOf('>', href) - href - 8);
            emit form.IndicatorViewer->anchorClicked(QUrl(reference));
            QCOMPARE(form.RecFilter(), rfMessage);
            QCOMPARE(form.PageControl->currentIndex(), int(TMainForm::tabRecList));
            QVERIFY(form.RecFilterText->text().endsWith(reference + " "));
            QVERIFY(form.RecGrid->Model()->rowCount() > 0);
        }
        // The pages stay when the settings keep them.
        for (const QString& f : files) QVERIFY2(QFile::exists(base + f), qPrintable(f));
    }

    // The engine skips a leading KX line, and so does the window: the overview, the record list
    // and the record view show the same as for the file without it.
    void FileWithAKXLine() {
        ProgramFolder folder(false);
        UseRealEngine(folder);
        QTemporaryDir plain, kx;
        WriteFile(plain.path() + "/d.dat", FaultyDelivery());
        WriteFile(kx.path() + "/d.dat", "KX|something|\r\n" + FaultyDelivery());
        struct Seen {
            QString overview;  // after the file header, whose path, size and date differ
            QList<QStringList> records;
            QStringList recordPages;
            QList<QList<QStringList>> recordMessages;
        };
        TMainForm form({});
        auto look = [&form](const QString& path, Seen& seen) {
            form.TestFile(path);
            if (!form.TestDone()) return;
            const QString overview = form.OverviewViewer->toPlainText();
            seen.overview = overview.mid(overview.indexOf(" Bytes"));
            form.SetRecFilter(rfAll);
            seen.records = Rows(form.RecGrid);
            for (int r = 0; r < seen.records.size(); ++r) {
                form.ShowRecordOfRow(r);
                seen.recordPages << form.RecordViewer->toPlainText();
                seen.recordMessages << Rows(form.RecErrGrid);
            }
        };
        Seen without, with;
        look(plain.path() + "/d.dat", without);
        QVERIFY(form.TestDone());
        look(kx.path() + "/d.dat", with);
        QVERIFY(form.TestDone());
        // The delivery's period as its MX line gives it.
        QVERIFY2(without.overview.contains("01.01.2016") && without.overview.contains("31.12.2016"),
                 qPrintable(without.overview));
        QCOMPARE(with.overview, without.overview);
        QCOMPARE(with.records.size(), 8);
        QCOMPARE(with.records, without.records);
        QCOMPARE(with.recordPages, without.recordPages);
        QCOMPARE(with.recordMessages, without.recordMessages);
        QVERIFY(!with.recordMessages.value(3).isEmpty());  // line 4: the case without sex
    }
    // The charts agree with the lists and the quotients of the same check: the ten most frequent
    // errors and warnings are the first rows of the message list, the total's shares its
    // quotients.
    void ChartsAgreeWithTheLists() {
        ProgramFolder folder(false);
        UseRealEngine(folder);
        QTemporaryDir data;
        const QString path = data.path() + "/faults.dat";
        WriteFile(path, FaultyDelivery());
        TMainForm form({});
        form.TestFile(path);
        QVERIFY(form.TestDone());
        const kv5::charts::Chart& top = form.IndicatorCharts().value(0);
        const QList<QStringList> messages = Rows(form.MsgGrid);  // errors and warnings
        QCOMPARE(top.categories.size(), qMin(10, int(messages.size())));
        for (int i = 0; i < top.categories.size(); ++i) {
            QCOMPARE(top.categories[i], messages[i].value(4) + " " + messages[i].value(3));
            QCOMPARE(top.series[0].values[i], messages[i].value(0).toDouble());
        }
        const kv5::charts::Chart& share = form.OverviewCharts().value(0);
        QCOMPARE(share.categories.last(), QString("Total"));
        const QString quotients = form.QuotientText();  // EQ=..,WQ=..,HQ=..
        const QStringList parts = quotients.split(',');
        for (int s = 0; s < 3; ++s)
            QCOMPARE(QString::number(share.series[s].values.last(), 'f', 1), parts[s].mid(3));
        // The six A cases stay nine days each.
        QCOMPARE(form.IndicatorCharts()[2].series[0].values.value(9), 6.0);
    }

    // A large delivery named by KV5_LARGE_DELIVERY (generated with kv5-gen): how soon the window
    // repaints after the check started, how long the check takes, and the peak memory.
    void LargeDeliveryInTheWindow() {
        const QString path = qEnvironmentVariable("KV5_LARGE_DELIVERY");
        if (path.isEmpty()) QSKIP("KV5_LARGE_DELIVERY names no delivery");
        ProgramFolder folder(false);
        UseRealEngine(folder);
        TMainForm form({});
        form.show();
        form.setWindowState(Qt::WindowNoState);
        form.resize(1400, 800);
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QElapsedTimer clock;
        qint64 firstPaint = -1, checkEnd = -1;
        struct PaintWatch : QObject {
            std::function<void()> seen;
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() == QEvent::Paint) seen();
                return false;
            }
        } watch;
        watch.seen = [&] {
            if (form.Checking() && firstPaint < 0) firstPaint = clock.elapsed();
            if (!form.Checking() && firstPaint >= 0 && checkEnd < 0) checkEnd = clock.elapsed();
        };
        qApp->installEventFilter(&watch);
        clock.start();
        form.TestFile(path);
        const qint64 total = clock.elapsed();
        qApp->removeEventFilter(&watch);
        QVERIFY(form.TestDone());
        QString peak;
        for (const QString& line : QString::fromLatin1(ReadFile("/proc/self/status")).split('\n'))
            if (line.startsWith("VmHWM:")) peak = line.mid(6).simplified();
        qInfo("cases %lld: first repaint after %lld ms, check returned after about %lld ms, pages and lists after "
              "%lld ms, peak memory %s",
              qlonglong(form.CaseTotal()), qlonglong(firstPaint), qlonglong(checkEnd), qlonglong(total), qPrintable(peak));
        QVERIFY(firstPaint >= 0 && firstPaint < 1000);
    }

};

QTEST_MAIN(TestRealEngine)
#include "tst_realengine.moc"
