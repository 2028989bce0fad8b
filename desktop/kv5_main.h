#pragma once
// The main window: six tabs, the docked help frame, menus and toolbar, the check of a data file
// and the message and record lists with their filters.
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>

#include "kv5_binfile.h"
#include "kv5_chartdata.h"
#include "kv5_engine.h"
#include "kv5_lists.h"
#include "kv5_fields.h"
#include "kv5_help.h"
#include "kv5_index.h"
#include "kv5_settings.h"
#include "kv5_pdf.h"

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QSplitter;
class QTimer;
class QTabWidget;
class QTextBrowser;
class QToolButton;
class QUrl;
class THelpFrame;
class TKvGrid;

// Options of the command line.
struct TStartOptions {
    QString dataFile;       // the last argument without "="
    bool pdf = false;       // "-pdf=" given
    bool pdfParts[5] = {};  // overview, indicators, messages, record list, single records
    QString pdfFilter = "EWH";
    bool quit = false;
    bool autocorr = false;
    QString outFile;
    static TStartOptions Parse(const QStringList& args);
};

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    enum Tab { tabOverview, tabIndicators, tabMessages, tabRecList, tabRecord, tabCoding };

    explicit TMainForm(const QStringList& args, QWidget* parent = nullptr);
    ~TMainForm() override;

    // Checks a data file (the open command and the start-up work). The engine runs on a worker
    // thread while the window goes on; the call returns when the check and its pages are done.
    void TestFile(const QString& path);
    // True while the engine checks a file.
    bool Checking() const { return checking_; }
    // The start-up work: check, PDF, output file, quit.
    void RunStartupWork();
    // The cleanup after a check (before the next one and at the end).
    void Cleanup();

    // Filters.
    void SetMsgFilter(TMsgFilter filter);
    void SetRecFilter(TRecFilter filter);
    // The message of a row of the message list as the record filter, then the record list.
    void ChooseMessage(int row);
    // Shows the record of a row of the record list in the single-record tab.
    void ShowRecordOfRow(int row);
    // The quotients of the errors, warnings and hints of the cases: "EQ=..,WQ=..,HQ=..".
    QString QuotientText();
    // Re-captions every control in the language of the settings.
    void SetCaptions();
    void ShowHelpFrame(bool show);
    // The report's inputs from the current state: message list with its filter, pages, record
    // list; the single records are shown one by one when the report asks for them.
    kv5report::ReportInput GatherReport();
    // Writes the PDF report with the sections given, without the dialog (start-up option).
    bool WritePdf(const kv5report::Sections& sections);

    // State and controls, for the tests and the report.
    const TSettings& Settings() const { return settings_; }
    const TStartOptions& Options() const { return options_; }
    bool TestDone() const { return testDone_; }
    bool CorrectionMode() const { return corrMode_ != 0; }
    QString DataPath() const { return dataPath_; }
    QString TempFolder() const { return tempFolder_; }
    QString HtmlFolder() const { return htmlFolder_; }
    QString LogFolder() const { return logFolder_; }
    int Layout() const { return layout_; }
    long CaseTotal() const { return mxList_.CaseTotal(); }
    QString StatusText() const;
    TMsgFilter MsgFilter() const { return msgFilter_; }
    TRecFilter RecFilter() const { return recFilter_; }
    int ShownLine() const { return shownLine_; }
    // The charts of the overview and indicator pages of the last check.
    const QList<kv5::charts::Chart>& OverviewCharts() const { return overviewCharts_; }
    const QList<kv5::charts::Chart>& IndicatorCharts() const { return indicatorCharts_; }
    // Path of the saved page of a text id (32 overview, 33 indicators, 31 record, 35 coding).
    QString SavedPage(int textId) const;
    QTabWidget* PageControl;
    QTextBrowser* OverviewViewer;
    QTextBrowser* IndicatorViewer;
    QTextBrowser* RecordViewer;
    QTextBrowser* DetailViewer;
    QTextBrowser* CodingViewer;
    TKvGrid* MsgGrid;
    TKvGrid* RecGrid;
    TKvGrid* RecErrGrid;
    QToolButton* MsgFilterButtons[6];
    QToolButton* RecFilterButtons[7];
    QLabel* MsgFilterTitle;
    QLabel* MsgFilterText;
    QLabel* RecFilterTitle;
    QLabel* RecFilterText;
    QLabel* RecCount;
    THelpFrame* HelpFrame;
    QSplitter* Splitter;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void FileOpenClick();
    void EditorClick();
    void SettingsClick();
    void HelpClick();
    void ConceptClick();
    void FaqClick();
    void AboutClick();
    void PdfClick();
    void PageChange(int index);
    void RecErrGridClick();

private:
    void BuildWindow();
    void BuildMenus();
    QWidget* BuildMessagesTab();
    QWidget* BuildRecListTab();
    QWidget* BuildRecordTab();
    void SetStatus(const QString& text);
    // Busy indicator and elapsed seconds in the status bar; the commands that need a finished
    // check are disabled meanwhile.
    void SetBusy(bool busy);
    void BuildCharts();
    // Fixes the file name of a saved page at its first use in a check.
    QString PagePath(int fileTextId);
    void BuildMsgList();
    void BuildRecList();
    void FitMsgColumns();
    void BuildRecListColumns();
    // The pages of a check: built, saved next to the data and shown in their tabs.
    void BuildOverviewPage();
    void BuildIndicatorPage();
    void ShowRecordPage(int line);
    void ShowCodingPage();
    void ShowPage(QTextBrowser* viewer, const QStringList& page, int fileTextId);
    // A reference clicked in the indicator page: the record list of that message.
    void IndicatorLinkClick(const QUrl& url);
    kv5::pages::LineSource DataLines() const;
    QString StyleSheet() const;
    void SetTitle();
    // Opens a page or file with a program of the settings, or with the desktop when none.
    void OpenWith(const QString& program, const QString& path);
    void LoadHelpTopic(int tab);
    // The concept document of the language.
    QString ConceptPath() const;
    THTMLForm* HelpWindow();
    void OverviewLinkClick(const QUrl& url);

    TStartOptions options_;
    TSettings settings_;
    QString iniPath_;
    bool startupDone_ = false;
    bool helpShown_ = true;   // help frame shown
    bool helpMoved_ = false;  // splitter moved by the user
    int corrMode_ = 0;

    // Check state.
    TEngine engine_;
    bool testDone_ = false;
    QString dataPath_, dataFolder_, baseName_, pdfPath_;
    QString tempFolder_, logFolder_, htmlFolder_;
    int layout_ = 90;
    QList<QByteArray> lines_;
    kv5::pages::TMXList mxList_;
    kv5::pages::TRecList recList_;      // the case of the record and coding tabs
    kv5::pages::TRecList listRecList_;  // the case of the record-list row being drawn
    kv5::pages::TDomainList domains_;
    kv5::pages::TTestVars testVars_;
    kv5::pages::TSiteList sites_;
    kv5::pages::FileHeaderInfo header_;
    kv5::charts::CaseFigures caseFigures_;
    QList<kv5::charts::Chart> overviewCharts_, indicatorCharts_;
    bool checking_ = false;
    bool closePending_ = false;  // the window was closed during a check
    QElapsedTimer checkClock_;
    QTimer* busyTimer_;
    QProgressBar* busyBar_;
    QLabel* busyTime_;
    QStringList listColumns_;
    QStringList overviewPage_, indicatorPage_, recordPage_;
    QHash<int, QString> savedPages_;  // text id -> file the page was saved to in this check
    QHash<QString, QPixmap> pictures_;
    QPointer<THTMLForm> helpForm_;

    // Filters and navigation.
    TMsgFilter msgFilter_ = mfErrorsWarnings;
    TRecFilter recFilter_ = rfErrorsWarnings;
    QString chosenNumber_, chosenText_;
    bool msgFilterChosen_ = false;
    bool recFilterChosen_ = false;
    int lastTab_ = tabOverview;
    int shownLine_ = 0;  // case line shown in the record and coding tabs
    QList<TRecMessage> recMessages_;

    // Menus and toolbar.
    QMenu* menuFile_;
    QMenu* menuExtra_;
    QMenu* menuHelp_;
    QAction* actOpen_;
    QAction* actExit_;
    QAction* actEditor_;
    QAction* actSettings_;
    QAction* actHelp_;
    QAction* actConcept_;
    QAction* actFaq_;
    QAction* actAbout_;
    QToolButton* btnOpen_;
    QToolButton* btnExit_;
    QToolButton* btnPdf_;
    QToolButton* btnSettings_;
    QToolButton* btnHelp_;
    QToolButton* btnShowHelp_;
    QToolButton* btnHideHelp_;
    QToolButton* btnRecPdf_;
    QLabel* status_;
};
