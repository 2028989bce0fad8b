// The main window on the stand-in engine: the check run, the failure pages, the message and
// record lists with their filters, navigation, the re-check of a record, the cleanup and the
// start-up options of the program.
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <QtTest>

#include "DesktopTestSupport.h"
#include "kv5_global.h"
#include "kv5_grid.h"
#include "kv5_help.h"
#include "kv5_helpframe.h"
#include "kv5_main.h"
#include "kv5_settings.h"

using namespace kv5test;

namespace {
// Line 1 MX, 2 layout line, 3 case with error (sex) and an MD line 4 with an error, 5 case with
// warning and hint, 6 clean case, 7 case with error.
QByteArray TestDelivery() {
    return Delivery({MXLine(), MBLine({{4, "0123456789ABCDEF"}}), CaseLine({{10, ""}}), MDLine({{1, "3000"}}),
                     CaseLine({{12, "120"}, {21, ""}, {23, "M200"}}), CaseLine({{5, "B"}}), CaseLine({{10, ""}})});
}

// The desktop program copied into a program folder, started without a display.
void PrepareProgram(const ProgramFolder& folder, QProcess& kv5) {
    QVERIFY(QFile::copy(KV5_DESKTOP_BIN, folder.file("kv5")));
    QFile::setPermissions(folder.file("kv5"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) env.remove(name);
    kv5.setProcessEnvironment(env);
}

// Counts the paint events of the main window and its children during a check.
class PaintCounter : public QObject {
public:
    PaintCounter(TMainForm* window, int* count) : window_(window), count_(count) { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* w = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Paint && w && w->window() == window_ && window_->Checking()) ++*count_;
        return false;
    }

private:
    TMainForm* window_;
    int* count_;
};

// A temporary folder holding the test delivery as d.dat.
struct DeliveryFolder {
    QTemporaryDir dir;
    QString file;
    explicit DeliveryFolder(const QString& name = "d.dat") : file(dir.path() + "/" + name) { WriteFile(file, TestDelivery()); }
    QString path() const { return dir.path(); }
};

// The window shown at a fixed size, not maximised.
bool ShowWindow(TMainForm& form) {
    form.show();
    form.setWindowState(Qt::WindowNoState);
    form.resize(1400, 800);
    return QTest::qWaitForWindowExposed(&form);
}

QList<QStringList> Rows(TKvGrid* grid) {
    QList<QStringList> rows;
    for (int r = 0; r < grid->Model()->rowCount(); ++r) rows << grid->Model()->Row(r);
    return rows;
}
QStringList Column(TKvGrid* grid, int c) {
    QStringList col;
    for (const QStringList& r : Rows(grid)) col << r.value(c);
    return col;
}
}  // namespace

class TestMainForm : public QObject {
    Q_OBJECT
private slots:
    void init() { kv5::SetLanguage('d'); }

    void StartOptions_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("parts");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("quit");
        QTest::addColumn<QString>("file");
        QTest::newRow("pdf 12EW") << QStringList{"-pdf=12EW", "a.dat"} << "11000" << "EW" << false << "a.dat";
        QTest::newRow("pdf 35EWH quit") << QStringList{"-pdf=35EWH", "-quit", "b.dat"} << "00101" << "EWH" << true << "b.dat";
        QTest::newRow("pdf H") << QStringList{"-pdf=4H"} << "00010" << "H" << false << "";
        QTest::newRow("quitting, last file wins") << QStringList{"a.dat", "-quitnow", "-outfile=q.txt", "c.dat"}
                                                  << "00000" << "EWH" << true << "c.dat";
    }
    void StartOptions() {
        QFETCH(QStringList, args);
        QFETCH(QString, parts);
        QFETCH(QString, filter);
        QFETCH(bool, quit);
        QFETCH(QString, file);
        const TStartOptions o = TStartOptions::Parse(args);
        QString ticks;
        for (bool p : o.pdfParts) ticks += p ? '1' : '0';
        QCOMPARE(ticks, parts);
        QCOMPARE(o.pdfFilter, filter);
        QCOMPARE(o.quit, quit);
        QCOMPARE(o.dataFile, file);
        QCOMPARE(TStartOptions::Parse({"-autocorr"}).autocorr, true);
        QCOMPARE(TStartOptions::Parse({"-outfile=/x/q.txt"}).outFile, QString("/x/q.txt"));
    }

    void WindowBeforeACheck() {
        ProgramFolder folder;
        TMainForm form({});
        QCOMPARE(form.PageControl->count(), 6);
        const QStringList tabs = {"&Übersicht", "&Indikatoren", "&Meldungen", "&Liste", "&Datensatz", "&Codierung"};
        for (int i = 0; i < 6; ++i) QCOMPARE(form.PageControl->tabText(i), tabs[i]);
        const QList<QToolButton*> recordButtons =
            form.PageControl->widget(TMainForm::tabRecord)->findChildren<QToolButton*>();
        QCOMPARE(recordButtons.size(), 1);
        QCOMPARE(recordButtons[0]->text(), QString("Datensatz"));
        QCOMPARE(form.windowTitle(), QString("KorVan 5 ") + kv5::kVersion);
        QVERIFY(form.OverviewViewer->toPlainText().contains("KorVan 5"));  // intro page
        QVERIFY(form.HelpFrame->Topic().endsWith("/help/helpd/register/r_ueber.html"));
        QVERIFY(form.HelpFrame->Viewer()->toPlainText().contains(QString::fromUtf8("Übersicht")));
        // Filters and double-clicks do nothing before a check.
        form.SetMsgFilter(mfErrors);
        form.SetRecFilter(rfAll);
        form.ChooseMessage(0);
        QCOMPARE(form.MsgGrid->Model()->rowCount(), 0);
        QCOMPARE(form.RecGrid->Model()->rowCount(), 0);
        QVERIFY(!form.RecFilterButtons[rfMessage]->isEnabled());
        QVERIFY(form.MsgFilterButtons[mfCorrections]->isHidden());
        form.PageControl->setCurrentIndex(TMainForm::tabRecList);
        QVERIFY(form.HelpFrame->Topic().endsWith("/register/r_liste.html"));
        // F1 twice: one help window, at the index page.
        QAction* help = nullptr;
        for (QAction* a : form.findChildren<QAction*>())
            if (a->shortcut() == QKeySequence(Qt::Key_F1)) help = a;
        QVERIFY(help);
        // The concept entry is greyed while the help folder has no concept document.
        const auto conceptEntry = [](const TMainForm& f) {
            for (QAction* a : f.findChildren<QAction*>())
                if (a->text() == "Plausibilisierungskonzept") return a;
            return static_cast<QAction*>(nullptr);
        };
        QVERIFY(conceptEntry(form) && !conceptEntry(form)->isEnabled());
        QDir().mkpath(folder.file("help/helpd/plausi"));
        WriteFile(folder.file("help/helpd/plausi/plausi40.pdf"), "%PDF-1.4\n");
        TMainForm withConcept({});
        QVERIFY(conceptEntry(withConcept)->isEnabled());
        help->trigger();
        help->trigger();
        const QList<THTMLForm*> windows = form.findChildren<THTMLForm*>();
        QCOMPARE(windows.size(), 1);
        QVERIFY(windows[0]->Current().toLocalFile().endsWith("/help/helpd/Index.htm"));
        QCOMPARE(windows[0]->HistoryCount(), 1);
        // The link of the start page in the overview opens the same help page in that window.
        windows[0]->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(form.findChildren<THTMLForm*>().isEmpty());
        emit form.OverviewViewer->anchorClicked(QUrl("../Index.htm"));
        const QList<THTMLForm*> again = form.findChildren<THTMLForm*>();
        QCOMPARE(again.size(), 1);
        QVERIFY(again[0]->Current().toLocalFile().endsWith("/help/helpd/Index.htm"));
    }

    // The help frame takes a fifth of the window once the window is shown; hidden it takes none.
    void HelpFrameTakesAFifth() {
        ProgramFolder folder;
        TMainForm form({});
        QVERIFY(ShowWindow(form));
        QCoreApplication::processEvents();
        const auto fifth = [&form] { return qAbs(form.HelpFrame->width() - form.width() / 5) <= 12; };
        QVERIFY2(fifth(), qPrintable(QString::number(form.HelpFrame->width())));
        form.ShowHelpFrame(false);
        QCOMPARE(form.HelpFrame->width(), 0);
        form.ShowHelpFrame(true);
        QVERIFY2(fifth(), qPrintable(QString::number(form.HelpFrame->width())));
    }

    void CheckFillsTheListsAndFiltersThem() {
        ProgramFolder folder;
        DeliveryFolder data;
        const QString path = data.file;
        TMainForm form({});
        form.TestFile(path);
        QVERIFY(form.TestDone());
        QVERIFY(form.PageControl->isEnabled());
        QCOMPARE(form.StatusText(), QString::fromUtf8("Prüfung beendet."));
        QCOMPARE(form.windowTitle(), QString("KorVan 5 %1  : d.dat").arg(kv5::kVersion));
        QCOMPARE(form.Layout(), 90);
        QCOMPARE(form.CaseTotal(), 4L);
        QVERIFY(form.OverviewViewer->toPlainText().contains("1'"));  // file size with separators
        QVERIFY(form.OverviewViewer->toPlainText().contains("Spital Seeland"));

        // Messages: errors and warnings after a check, most frequent first; share of 4 cases.
        QCOMPARE(form.MsgFilter(), mfErrorsWarnings);
        QCOMPARE(form.MsgGrid->Model()->Titles(), (QStringList{"Anzahl", "%", "Typ", "Text", "Test"}));
        QCOMPARE(Rows(form.MsgGrid), (QList<QStringList>{{"2", "50.00", "E", "MB Feld 10 (Geschlecht) fehlt.", "MB037"},
                                                          {"1", "25.00", "W", QString::fromUtf8("Alter über 100 Jahre."), "MB110"},
                                                          {"1", "25.00", "E", "MD Feld 676 (DRG-Status) fehlt.", "MD389"}}));
        QCOMPARE(form.MsgFilterText->text(), QString("Fehler, Warnungen"));
        const struct {
            TMsgFilter filter;
            QStringList numbers;
            QString label;
        } msgCases[] = {
            {mfErrors, {"MB037", "MD389"}, "Fehler"},
            {mfWarnings, {"MB110"}, "Warnungen"},
            {mfHints, {"MB064"}, "Hinweise"},
            {mfAll, {"MB037", "MB110", "MB064", "MD389"}, "Fehler, Warnungen, Hinweise"},
        };
        for (const auto& c : msgCases) {
            form.SetMsgFilter(c.filter);
            QCOMPARE(Column(form.MsgGrid, 4), c.numbers);
            QCOMPARE(form.MsgFilterText->text(), c.label);
            QVERIFY(form.MsgFilterButtons[c.filter]->isChecked());
        }
        QVERIFY(QFile::exists(data.path() + "/d.msg"));

        // Record list: the header and the cases; after a check the cases with errors or warnings.
        QCOMPARE(form.RecFilter(), rfErrorsWarnings);
        QCOMPARE(Column(form.RecGrid, 0), (QStringList{"3", "5", "7"}));
        QCOMPARE(form.RecCount->text(), QString::fromUtf8("3 Datensätze"));
        QCOMPARE(form.RecGrid->Model()->Titles().mid(0, 5), (QStringList{"Zeile", "DS", "Kat.", "Geschlecht", "Alter"}));
        const struct {
            TRecFilter filter;
            QStringList lines;
        } recCases[] = {
            {rfAll, {"1", "3", "5", "6", "7"}}, {rfErrors, {"3", "7"}}, {rfWarnings, {"5"}},
            {rfHints, {"5"}},                   {rfErrorsWarningsHints, {"3", "5", "7"}},
        };
        for (const auto& c : recCases) {
            form.SetRecFilter(c.filter);
            QCOMPARE(Column(form.RecGrid, 0), c.lines);
        }
        // Rows are filled when drawn: the row of the case with its MD line.
        form.SetRecFilter(rfAll);
        QVERIFY(!form.RecGrid->Model()->Filled(1));
        const QStringList row = form.RecGrid->Model()->Row(1);
        QCOMPARE(row.mid(0, 5), (QStringList{"3", "MB,MD", "Austritt w...", "", "45 Jahre"}));
        QCOMPARE(row.value(5), QString("01.03.2016 08:00"));
        // Titles and values fit their columns on one line.
        QFont bold = form.RecGrid->font();
        bold.setBold(true);
        const QStringList titles = form.RecGrid->Model()->Titles();
        for (int c = 0; c < titles.size(); ++c)
            for (const QString& text : {titles[c], row.value(c)})
                QVERIFY2(QFontMetrics(bold).horizontalAdvance(text) + 2 <= form.RecGrid->columnWidth(c), qPrintable(text));
        QCOMPARE(form.RecGrid->Model()->Row(0).mid(0, 3), (QStringList{"1", "MX", ""}));

        // A message chosen in the message list filters the record list; its MD line shows its case.
        form.SetMsgFilter(mfErrors);
        form.ChooseMessage(1);
        QCOMPARE(form.RecFilter(), rfMessage);
        QVERIFY(form.RecFilterButtons[rfMessage]->isEnabled());
        QCOMPARE(form.PageControl->currentIndex(), int(TMainForm::tabRecList));
        QCOMPARE(Rows(form.RecGrid).value(0).mid(0, 2), (QStringList{"3", "MB,MD"}));
        QCOMPARE(form.RecFilterText->text(), QString::fromUtf8("Datensätze mit Meldung: MD389 MD Feld 676 (DRG-Status) fehlt."));

        // Copy: every cell followed by a tab, every row ended by CR.
        form.SetMsgFilter(mfWarnings);
        QCOMPARE(form.MsgGrid->CopyText(), QString::fromUtf8("Anzahl\t%\tTyp\tText\tTest\t\r1\t25.00\tW\tAlter über 100 Jahre.\tMB110\t\r"));
    }

    // A definition file of the indicators with a bad line, or none at all: the page says why.
    void IndicatorDefinitionFaults() {
        ProgramFolder folder;
        DeliveryFolder data;
        const QString path = data.file;
        WriteFile(folder.file("kv5_indic.txt"), "header\nQU001|X0101|%|x|F\xE4lle|Cas\n");
        TMainForm form({});
        form.TestFile(path);
        QVERIFY(form.TestDone());
        QVERIFY2(form.IndicatorViewer->toPlainText().contains("line 2: 'x' is not a valid integer value"),
                 qPrintable(form.IndicatorViewer->toPlainText()));
        QFile::remove(folder.file("kv5_indic.txt"));
        form.TestFile(path);
        QVERIFY(form.TestDone());
        QVERIFY(form.IndicatorViewer->toPlainText().contains("kv5_indic.txt: nicht lesbar"));
    }

    void SwitchingTabsCarriesTheFilterOver() {
        ProgramFolder folder;
        DeliveryFolder data;
        const QString path = data.file;
        TMainForm form({});
        form.TestFile(path);
        form.PageControl->setCurrentIndex(TMainForm::tabMessages);
        form.MsgFilterButtons[mfWarnings]->click();
        form.PageControl->setCurrentIndex(TMainForm::tabRecList);
        QCOMPARE(form.RecFilter(), rfWarnings);
        QCOMPARE(Column(form.RecGrid, 0), (QStringList{"5"}));
        form.RecFilterButtons[rfErrors]->click();
        form.PageControl->setCurrentIndex(TMainForm::tabMessages);
        QCOMPARE(form.MsgFilter(), mfErrors);
        QCOMPARE(Column(form.MsgGrid, 4), (QStringList{"MB037", "MD389"}));
        // Without a new choice a switch changes nothing.
        form.PageControl->setCurrentIndex(TMainForm::tabRecList);
        QCOMPARE(form.RecFilter(), rfErrors);
    }

    void RecheckOfARecord() {
        ProgramFolder folder;
        DeliveryFolder data;
        const QString path = data.file;
        TMainForm form({});
        form.TestFile(path);
        form.SetRecFilter(rfAll);
        form.ShowRecordOfRow(1);
        const QStringList args = QString::fromUtf8(ReadFile(folder.file("korvan5.args"))).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(args, (QStringList{"-de", "-log=" + data.path() + "/d.rlo", data.path() + "/d.rec"}));
        QByteArray dummy = "MB||||FFFFFFFFFFFFFFFF";
        while (dummy.count('|') < 90) dummy += '|';
        const QList<QByteArray> lines = TestDelivery().split('\n');
        QCOMPARE(ReadFile(data.path() + "/d.rec"), lines[0] + "\n" + dummy + "\r\n" + lines[2] + "\n" + lines[3] + "\n");
        // The header's messages, control and structure messages are left out.
        QCOMPARE(Rows(form.RecErrGrid), (QList<QStringList>{{"E", "MB037", "MB Feld 10 (Geschlecht) fehlt."},
                                                             {"W", "MB110", QString::fromUtf8("Alter über 100 Jahre.")}}));
        QVERIFY(form.RecordViewer->toHtml().contains("V1103"));
        QVERIFY(form.RecordViewer->toPlainText().contains("Akute Appendizitis"));
    }

    // The record and coding tabs show the case of the selected row of the list as it is now: a
    // filter change that puts another case at the same row shows that case.
    void RecordTabFollowsTheSelectedCase() {
        ProgramFolder folder;
        DeliveryFolder data;
        const QString path = data.file;
        const QList<QByteArray> lines = TestDelivery().split('\n');
        TMainForm form({});
        form.TestFile(path);
        // After a check the first case of the list is the current one.
        form.PageControl->setCurrentIndex(TMainForm::tabRecord);
        QCOMPARE(form.ShownLine(), 3);
        const struct {
            TRecFilter filter;
            int row;
            TMainForm::Tab tab;
            int line;
        } steps[] = {
            {rfErrorsWarnings, 1, TMainForm::tabRecord, 5},
            {rfAll, 1, TMainForm::tabCoding, 3},
            {rfErrors, 1, TMainForm::tabRecord, 7},
        };
        for (const auto& s : steps) {
            form.PageControl->setCurrentIndex(TMainForm::tabRecList);
            form.SetRecFilter(s.filter);
            form.RecGrid->selectRow(s.row);
            form.PageControl->setCurrentIndex(s.tab);
            QCOMPARE(form.ShownLine(), s.line);
            QVERIFY(ReadFile(data.path() + "/d.rec").contains(lines[s.line - 1]));
        }
    }

    // A double-click fills the record tab while it is still hidden; shown, the rows of the record's
    // messages take one line each at the grid's real width.
    void RecordMessagesFitTheirGrid() {
        ProgramFolder folder;
        DeliveryFolder data;
        const QString path = data.file;
        TMainForm form({});
        QVERIFY(ShowWindow(form));
        form.TestFile(path);
        form.PageControl->setCurrentIndex(TMainForm::tabRecList);
        emit form.RecGrid->doubleClicked(form.RecGrid->model()->index(0, 0));
        QCOMPARE(form.PageControl->currentIndex(), int(TMainForm::tabRecord));
        QCOMPARE(form.RecErrGrid->Model()->rowCount(), 2);
        const int line = QFontMetrics(form.RecErrGrid->font()).height();
        QTRY_VERIFY(form.RecErrGrid->rowHeight(0) < 2 * line && form.RecErrGrid->rowHeight(1) < 2 * line);
    }

    // Pages saved before the language is switched in the settings keep the names they were saved
    // under: "Browser..." opens them and the cleanup deletes them.
    void LanguageSwitchKeepsTheSavedPages() {
        ProgramFolder folder;
        DeliveryFolder data;
        const QString path = data.file;
        WriteFile(data.path() + "/e.dat", TestDelivery());
        TMainForm form({});
        form.TestFile(path);
        form.SetRecFilter(rfAll);
        form.RecGrid->selectRow(1);
        form.PageControl->setCurrentIndex(TMainForm::tabCoding);
        const QList<QPair<int, QString>> pages = {
            {32, "/d_Uebersicht.htm"}, {33, "/d_Indikatoren.htm"}, {31, "/d_Datensatz.htm"}, {35, "/d_Codierung.htm"}};
        for (const auto& [id, name] : pages) QVERIFY2(QFile::exists(data.path() + name), qPrintable(name));

        QTimer::singleShot(0, &form, [&form] {
            auto* dialog = form.findChild<TFormSettings*>();
            QVERIFY(dialog);
            dialog->RbFrench->setChecked(true);
            dialog->BtnSave->click();
        });
        QAction* settings = nullptr;
        for (QAction* a : form.findChildren<QAction*>())
            if (a->text() == "&Einstellungen") settings = a;
        QVERIFY(settings);
        settings->trigger();
        QCOMPARE(form.PageControl->tabText(0), QString("&Survol"));
        for (const auto& [id, name] : pages) QCOMPARE(form.SavedPage(id), data.path() + name);
        // A record shown after the switch is saved under the same name.
        form.PageControl->setCurrentIndex(TMainForm::tabRecList);
        form.RecGrid->selectRow(2);
        form.PageControl->setCurrentIndex(TMainForm::tabRecord);
        QCOMPARE(form.ShownLine(), 5);
        QVERIFY(!QFile::exists(data.path() + "/d_Enregistrement.htm"));

        form.TestFile(data.path() + "/e.dat");
        for (const auto& [id, name] : pages) QVERIFY2(!QFile::exists(data.path() + name), qPrintable(name));
        QVERIFY(QFile::exists(data.path() + "/e_Survol.htm"));
    }

    void FailurePages() {
        ProgramFolder folder;
        QTemporaryDir data;
        TMainForm form({});
        const QString unix = data.path() + "/unix.dat";
        WriteFile(unix, TestDelivery().replace("\r\n", "\n"));
        form.TestFile(unix);
        QVERIFY(!form.TestDone());
        QVERIFY(form.OverviewViewer->toPlainText().contains("file format: unix (LF)"));
        QVERIFY(form.OverviewViewer->toPlainText().contains(QString::fromUtf8("Dies ist keine gültige BFS-Datei")));
        QVERIFY(form.PageControl->isEnabled());
        // The stand-in engine refuses a file that does not begin with an MX line.
        const QString kx = data.path() + "/kx.dat";
        WriteFile(kx, "KX|1|2|3|\r\n" + TestDelivery());
        form.TestFile(kx);
        QVERIFY(!form.TestDone());
        QCOMPARE(form.StatusText(), QString("panic"));
        QVERIFY(form.OverviewViewer->toPlainText().contains("PANIC!"));
        QVERIFY(form.OverviewViewer->toPlainText().contains("#E: Data file does not begin with an MX line"));
        // A good file afterwards checks normally.
        const QString good = data.path() + "/good.dat";
        WriteFile(good, TestDelivery());
        form.TestFile(good);
        QVERIFY(form.TestDone());
    }

    // The check runs on a worker thread: while the engine works (1.5 s for "slow" files) the
    // window's timers fire and it repaints, shows a busy indicator with the seconds elapsed and
    // keeps the commands that need results disabled.
    void CheckLeavesTheWindowAlive() {
        ProgramFolder folder;
        DeliveryFolder data("slow.dat");  // the stand-in engine takes 1.5 s over it
        const QString path = data.file;
        TMainForm form({});
        QVERIFY(ShowWindow(form));
        auto* busy = form.findChild<QProgressBar*>();
        QVERIFY(busy && !busy->isVisible());
        int ticks = 0, paints = 0;
        bool busyShown = true, tabsDisabled = true, secondsShown = false;
        PaintCounter counter(&form, &paints);
        QTimer timer;
        timer.setInterval(50);
        connect(&timer, &QTimer::timeout, &form, [&] {
            if (!form.Checking()) return;
            ++ticks;
            busyShown = busyShown && busy->isVisible();
            tabsDisabled = tabsDisabled && !form.PageControl->isEnabled();
            for (QLabel* l : form.statusBar()->findChildren<QLabel*>())
                if (l->isVisible() && l->text() == "1 s") secondsShown = true;
        });
        timer.start();
        QElapsedTimer clock;
        clock.start();
        form.TestFile(path);
        QVERIFY(clock.elapsed() >= 1500);
        QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));
        QVERIFY2(paints >= 1, qPrintable(QString::number(paints)));
        QVERIFY(busyShown && tabsDisabled && secondsShown);
        QVERIFY(form.TestDone());
        QVERIFY(!busy->isVisible());
        QCOMPARE(form.StatusText(), QString::fromUtf8("Prüfung beendet."));
    }

    // A close during the check is answered at once; the window closes when the check returns,
    // and the files of the check are gone (the settings delete pages and log).
    void CloseDuringTheCheck() {
        ProgramFolder folder;
        DeliveryFolder data("slow.dat");  // the stand-in engine takes 1.5 s over it
        const QString path = data.file;
        TMainForm form({});
        QVERIFY(ShowWindow(form));
        QString answer;
        bool stillChecking = false;
        QTimer::singleShot(300, &form, [&] {
            form.close();
            answer = form.StatusText();
            stillChecking = form.Checking() && form.isVisible();
        });
        form.TestFile(path);
        QVERIFY(stillChecking);
        QVERIFY2(answer.contains(QString::fromUtf8("Prüfung")), qPrintable(answer));
        QVERIFY(!form.isVisible());
        QVERIFY(!form.TestDone());
        QCOMPARE(QDir(data.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"slow.dat"});
    }

    // The charts of the two pages from the stand-in's results, saved beside the pages as PNG
    // files that the pages refer to, and deleted with them.
    void ChartsOfACheck() {
        ProgramFolder folder;
        DeliveryFolder data;
        TMainForm form({});
        form.TestFile(data.file);
        QVERIFY(form.TestDone());
        QCOMPARE(form.OverviewCharts().size(), 2);
        const kv5::charts::Chart& share = form.OverviewCharts()[0];
        QCOMPARE(share.categories, (QStringList{"M100", "M200", "Total"}));
        // M100: 3 cases, 2 with errors; M200: its one case with a warning and a hint.
        QCOMPARE(share.series[0].values, (QList<double>{200.0 / 3, 0, 50}));
        QCOMPARE(share.series[1].values, (QList<double>{0, 100, 25}));
        QCOMPARE(form.IndicatorCharts().size(), 3);
        const kv5::charts::Chart& top = form.IndicatorCharts()[0];
        QCOMPARE(top.categories.first(), QString("MB037 MB Feld 10 (Geschlecht) fehlt."));
        QCOMPARE(top.series[0].values, (QList<double>{2, 1, 1}));
        const kv5::charts::Chart& stays = form.IndicatorCharts()[2];
        QCOMPARE(stays.series[0].values.value(9), 3.0);  // three A cases of nine days

        for (const char* name : {"d_Uebersicht", "d_Indikatoren"}) {
            const QString page = QString::fromLatin1(ReadFile(data.path() + "/" + name + ".htm"));
            QVERIFY2(page.contains(QString("<img src=\"%1_1.png\"").arg(name)), name);
            QVERIFY(QFile::exists(data.path() + "/" + name + "_1.png"));
            QVERIFY(QFile::exists(data.path() + "/" + name + "_2.png"));
        }
        QVERIFY(QFile::exists(data.path() + "/d_Indikatoren_3.png"));
        form.Cleanup();
        QVERIFY(QDir(data.path()).entryList({"*.png", "*.htm"}).isEmpty());
    }

    void CleanupDeletesTheIntermediateFiles() {
        ProgramFolder folder;
        folder.WriteIni("[KV5]\r\ntemppath=tmp\r\nhtmlpath=html\r\n");
        QTemporaryDir data;
        const QString first = data.path() + "/d.dat";
        const QString second = data.path() + "/e.dat";
        WriteFile(first, TestDelivery());
        WriteFile(second, TestDelivery());
        TMainForm form({});
        form.TestFile(first);
        QCOMPARE(form.TempFolder(), data.path() + "/tmp/");
        QCOMPARE(form.HtmlFolder(), data.path() + "/html/");
        QVERIFY(QFile::exists(data.path() + "/tmp/d.msg"));
        QVERIFY(QFile::exists(data.path() + "/d.rep"));
        QVERIFY(QFile::exists(data.path() + "/d.log"));
        form.SetRecFilter(rfAll);
        form.ShowRecordOfRow(1);
        QVERIFY(QFile::exists(data.path() + "/d.rec"));
        form.TestFile(second);
        for (const char* gone : {"/tmp/d.msg", "/d.rep", "/d.log", "/d.rec", "/d.rlo"})
            QVERIFY2(!QFile::exists(data.path() + gone), gone);
        QVERIFY(QFile::exists(data.path() + "/d.dat"));
        QVERIFY(QFile::exists(data.path() + "/e.rep"));
    }

    void FoldersAbsoluteAndKeptLog() {
        ProgramFolder folder;
        QTemporaryDir temp;
        folder.WriteIni("[KV5]\r\ntemppathrelativtodata=0\r\ntemppath=" + temp.path().toUtf8() + "\r\ndellog=0\r\n");
        DeliveryFolder data;
        const QString path = data.file;
        {
            TMainForm form({});
            form.TestFile(path);
            QCOMPARE(form.TempFolder(), temp.path() + '/');
            QCOMPARE(form.HtmlFolder(), data.path() + '/');  // empty setting: the data folder
            QVERIFY(QFile::exists(temp.path() + "/d.msg"));
        }
        QVERIFY(QFile::exists(data.path() + "/d.log"));
        QVERIFY(!QFile::exists(data.path() + "/d.rep"));
    }

    void FrenchWindow() {
        ProgramFolder folder;
        folder.WriteIni("[KV5]\r\nlanguage=f\r\nautocorr=1\r\n");
        DeliveryFolder data;
        const QString path = data.file;
        TMainForm form({});
        QCOMPARE(form.PageControl->tabText(0), QString("&Survol"));
        QCOMPARE(form.PageControl->tabText(4), QString("&Enregistrement"));
        QCOMPARE(form.PageControl->widget(TMainForm::tabRecord)->findChild<QToolButton*>()->text(),
                 QString("Enregistrement"));
        QVERIFY(form.windowTitle().endsWith(" (corr) "));
        QVERIFY(!form.MsgFilterButtons[mfCorrections]->isHidden());
        QCOMPARE(form.MsgFilterButtons[mfErrors]->toolTip(), QString("Afficher les erreurs"));
        form.TestFile(path);
        QCOMPARE(form.StatusText(), QString::fromUtf8("Test terminé."));
        QCOMPARE(form.MsgGrid->Model()->Titles(), (QStringList{"Nombre", "%", "Type", "Texte", "Test"}));
        QCOMPARE(Column(form.MsgGrid, 3).value(0), QString("MB champ 10 (sexe) manquant."));
        QCOMPARE(form.RecCount->text(), QString("3 Enregistrements"));
        QCOMPARE(form.RecGrid->Model()->Titles().value(0), QString("Ligne"));
        QCOMPARE(form.RecGrid->Model()->Row(0).value(2), QString("Sortie pen..."));
        QVERIFY(form.HelpFrame->Topic().contains("/help/helpf/"));
    }

    // With -quit the exit status says whether everything asked for was done.
    void StartupOutputsAndExitStatus_data() {
        QTest::addColumn<QString>("pdf");
        QTest::addColumn<bool>("pdfBlocked");
        QTest::addColumn<bool>("outBlocked");
        QTest::addColumn<int>("status");
        QTest::newRow("PDF cannot be written") << "-pdf=1" << true << false << 1;
        QTest::newRow("output file cannot be written") << "-pdf=1" << false << true << 1;
        QTest::newRow("no section asked") << "-pdf=EW" << true << false << 0;
    }
    void StartupOutputsAndExitStatus() {
        QFETCH(QString, pdf);
        QFETCH(bool, pdfBlocked);
        QFETCH(bool, outBlocked);
        QFETCH(int, status);
        ProgramFolder folder;
        QProcess kv5;
        PrepareProgram(folder, kv5);
        DeliveryFolder data;
        const QString path = data.file;
        // A folder in the place of a file keeps it from being written.
        if (pdfBlocked) QVERIFY(QDir().mkpath(data.path() + "/d.pdf"));
        const QString out = data.path() + (outBlocked ? "/blocked" : "/q.txt");
        if (outBlocked) QVERIFY(QDir().mkpath(out));
        kv5.start(folder.file("kv5"), {pdf, "-outfile=" + out, "-quit", path});
        QVERIFY(kv5.waitForFinished(120000));
        QCOMPARE(kv5.exitStatus(), QProcess::NormalExit);
        QCOMPARE(kv5.exitCode(), status);
        if (!outBlocked) QCOMPARE(ReadFile(out), QByteArray("EQ=50.0,WQ=25.0,HQ=25.0\n"));
        if (!pdfBlocked) QVERIFY(QFileInfo(data.path() + "/d.pdf").size() > 0);
    }

    void OptionsOfTheProgram() {
        ProgramFolder folder;
        QProcess kv5;
        PrepareProgram(folder, kv5);
        DeliveryFolder data;
        const QString path = data.file;
        kv5.start(folder.file("kv5"), {"-outfile=" + data.path() + "/q.txt", "-quit", path});
        QVERIFY(kv5.waitForFinished(120000));
        QCOMPARE(kv5.exitStatus(), QProcess::NormalExit);
        QCOMPARE(kv5.exitCode(), 0);
        QCOMPARE(ReadFile(data.path() + "/q.txt"), QByteArray("EQ=50.0,WQ=25.0,HQ=25.0\n"));
        // The cleanup at the end removed the intermediate files.
        QVERIFY(!QFile::exists(data.path() + "/d.rep"));

        // A file that cannot be checked gives no quotients and exit status 1.
        const QString unix = data.path() + "/unix.dat";
        WriteFile(unix, TestDelivery().replace("\r\n", "\n"));
        kv5.start(folder.file("kv5"), {"-outfile=" + data.path() + "/q.txt", "-quit", unix});
        QVERIFY(kv5.waitForFinished(120000));
        QCOMPARE(kv5.exitStatus(), QProcess::NormalExit);
        QCOMPARE(kv5.exitCode(), 1);
        QCOMPARE(ReadFile(data.path() + "/q.txt"), QByteArray("\n"));

        // Without the engine library the program says so and ends.
        QFile::remove(folder.file("libkv5.so"));
        kv5.start(folder.file("kv5"), {"-quit", path});
        QVERIFY(kv5.waitForFinished(120000));
        QCOMPARE(kv5.exitCode(), 1);
        QVERIFY(kv5.readAllStandardError().contains("libkv5.so konnte nicht geladen werden."));
    }

    // Without a display a call that names no data file ends at once and says why.
    void WithoutDisplayAndDataFileTheProgramEnds_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("-quit") << QStringList{"-quit"};
        QTest::newRow("only options with =") << QStringList{"-pdf=1", "-outfile=q.txt"};
        QTest::newRow("no arguments") << QStringList{};
    }
    void WithoutDisplayAndDataFileTheProgramEnds() {
        QFETCH(QStringList, args);
        ProgramFolder folder;
        QProcess kv5;
        PrepareProgram(folder, kv5);
        QTemporaryDir work;
        kv5.setWorkingDirectory(work.path());
        kv5.start(folder.file("kv5"), args);
        QVERIFY(kv5.waitForFinished(60000));
        QCOMPARE(kv5.exitStatus(), QProcess::NormalExit);
        QCOMPARE(kv5.exitCode(), 1);
        QVERIFY(kv5.readAllStandardError().contains("kv5: keine Datendatei angegeben"));
        QVERIFY(!QFile::exists(work.path() + "/q.txt"));
    }
};

QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
