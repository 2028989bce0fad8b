// Screenshots of every tab after a check of the demo delivery, in German and in French, so that
// the program can be looked at without a display: build/screenshots/<language>_<n>_<tab>.png.
#include <QDir>
#include <QProcess>
#include <QTabWidget>
#include <QtTest>

#include "DesktopTestSupport.h"
#include "kv5_global.h"
#include "kv5_grid.h"
#include "kv5_main.h"

using namespace kv5test;

class TestScreenshots : public QObject {
    Q_OBJECT
private slots:
    void EveryTab_data() {
        QTest::addColumn<QByteArray>("language");
        QTest::newRow("German") << QByteArray("d");
        QTest::newRow("French") << QByteArray("f");
    }
    void EveryTab() {
        QFETCH(QByteArray, language);
        // The real engine of the program folder when it is there, else the stand-in.
        const bool real = QFile::exists(QString(KV5_DIST_DIR) + "/libkv5.so") &&
                          QFile::exists(QString(KV5_DIST_DIR) + "/message_d.txt") &&
                          QFile::exists(QString(KV5_DIST_DIR) + "/icd.ix5");
        ProgramFolder folder(!real);
        if (real) {
            QDir dist(KV5_DIST_DIR);
            for (const QString& f : dist.entryList({"*.ix5", "message_*.txt", "libkv5.so", "korvan5"}, QDir::Files)) {
                QFile::remove(folder.file(f));
                QFile::copy(dist.filePath(f), folder.file(f));
                QFile::setPermissions(folder.file(f), QFile::permissions(dist.filePath(f)));
            }
        }
        folder.WriteIni("[KV5]\r\nlanguage=" + language + "\r\n" + ReadFile(QString(KV5_DESKTOP_DATA) + "/kv5.ini").mid(
                            ReadFile(QString(KV5_DESKTOP_DATA) + "/kv5.ini").indexOf("[GRIDCOLORS]")));
        QTemporaryDir data;
        const QString path = data.path() + "/demo.dat";
        // The demo delivery of kv5-gen (as make demo writes it, smaller), else the fixture.
        const QString gen = QString(KV5_DIST_DIR) + "/kv5-gen";
        if (QFile::exists(gen)) {
            QProcess p;
            p.start(gen, {"--cases", "300", "--seed", "2016", "--out", path, "--quiet"});
            QVERIFY(p.waitForFinished(120000));
            QCOMPARE(p.exitCode(), 0);
        } else {
            QVERIFY(QFile::copy(QString(KV5_SOURCE_DIR) + "/tests/fixtures/sample.dat", path));
        }
        TMainForm form({});
        form.show();
        form.setWindowState(Qt::WindowNoState);
        form.resize(1400, 800);
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.TestFile(path);
        QVERIFY2(form.TestDone(), qPrintable(form.StatusText()));
        // The record and coding tabs show the first case with messages, diagnoses and treatments,
        // its first message chosen so that its fields are marked.
        form.SetRecFilter(rfErrorsWarningsHints);
        const QList<QByteArray> lines = ReadFile(path).split('\n');
        int row = 0;
        for (int r = 0; r < form.RecGrid->Model()->rowCount(); ++r) {
            const QList<QByteArray> f = lines.value(form.RecGrid->Model()->Row(r).value(0).toInt() - 1).split('|');
            if (f.value(29).size() > 0 && f.value(30).size() > 0 && f.value(59).size() > 0) {
                row = r;
                break;
            }
        }
        form.RecGrid->selectRow(row);
        form.ShowRecordOfRow(row);
        form.RecErrGrid->selectRow(0);
        QMetaObject::invokeMethod(&form, "RecErrGridClick");
        QDir().mkpath(KV5_SCREENSHOT_DIR);
        const char* const names[6] = {"overview", "indicators", "messages", "records", "record", "coding"};
        for (int i = 0; i < 6; ++i) {
            form.PageControl->setCurrentIndex(i);
            QCoreApplication::processEvents();
            const QImage image = form.grab().toImage();
            QVERIFY(!image.isNull());
            const QString file = QString("%1/%2_%3_%4.png").arg(KV5_SCREENSHOT_DIR, language).arg(i + 1).arg(names[i]);
            QVERIFY2(image.save(file), qPrintable(file));
        }
    }
};

QTEST_MAIN(TestScreenshots)
#include "tst_screenshots.moc"
