/*
 * The main window of a data-file checker. It reads settings, parses the command line and builds a
 * tabbed window with a help frame beside the tabs. When a file is chosen, an engine library is
 * loaded and checks the file on a worker thread. From the results the window builds overview and
 * indicator HTML pages with charts, a message list and a lazily filled record list, and it shows
 * single records together with their re-checked messages. The flag testDone_ guards everything
 * that depends on a check, and Cleanup undoes a check by unloading the engine, clearing the views
 * and deleting the files the check wrote. Command-line options let the start-up work check a file,
 * write a PDF and a quotient line, and then quit with an exit status.
 */
#include "kv5_main.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTextBrowser>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "kv5_about.h"
#include "kv5_chartfiles.h"
#include "kv5_global.h"
#include "kv5_grid.h"
#include "kv5_help.h"
#include "kv5_printdialog.h"
#include "kv5_helpframe.h"
#include "kv5_coding.h"
#include "kv5_indicators.h"
#include "kv5_recpage.h"

using kv5::Tr;
using kv5::Tx;

namespace {
// Help topics of the tabs.
const char* const kTabTopics[6] = {"r_ueber.html", "r_indik.html", "r_meldu.html",
                                   "r_liste.html", "r_recor.html", "r_codie.html"};
// Text ids of the tab captions.
const int kTabTexts[6] = {46, 47, 48, 49, 50, 51};
// How long the window waits for the statistics file of a check.
const int kStatisticsWaitMs = 10000;

// Joins the lines of a page into one HTML string, with a newline between each pair of lines.
QString PageText(const QStringList& lines) { return lines.join('\n'); }

// A checkable tool button that is not auto-raised, so its checked state stays visible; the minimum
// width of 34 keeps one-letter captions from shrinking below the wider ones.
QToolButton* FilterButton(const QString& text, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setCheckable(true);
    b->setAutoRaise(false);
    b->setMinimumWidth(34);
    return b;
}
}  // namespace

// ---------------------------------------------------------------------------------------------

TStartOptions TStartOptions::Parse(const QStringList& args) {
    // Each argument is tested in turn, so later arguments override earlier ones. "-pdf=" and
    // "-outfile=" are prefix matches, "-quit" matches any argument that starts with it, and
    // "-autocorr" must match exactly. Any other argument containing '=' is ignored.
    TStartOptions o;
    for (const QString& a : args) {
        if (a.startsWith("-pdf=")) {
            o.pdf = true;
            const QString letters = a.mid(5);
            // The digits '1' to '5' switch on the five report parts. For example, "-pdf=13EW" sets
            // parts 0 and 2; of the filter strings, W, E and EW are present, so EW is the one
            // kept.
            for (int i = 0; i < 5; ++i) o.pdfParts[i] = letters.contains(QChar('1' + i));
            // The last filter present in the order H, W, E, EW, EWH wins.
            for (const char* f : {"H", "W", "E", "EW", "EWH"})
                if (letters.contains(QLatin1String(f))) o.pdfFilter = f;
        } else if (a.startsWith("-quit")) {
            // Any argument that begins with "-quit" sets this, including "-quitnow".
            o.quit = true;
        } else if (a == "-autocorr") {
            o.autocorr = true;
        } else if (a.startsWith("-outfile=")) {
            // mid(9) drops the prefix "-outfile=", leaving only the path.
            o.outFile = a.mid(9);
        } else if (!a.contains('=')) {
            // An argument without '=' names the data file; if there are several, the last one
            // wins.
            o.dataFile = a;
        }
    }
    return o;
}

// ---------------------------------------------------------------------------------------------

TMainForm::TMainForm(const QStringList& args, QWidget* parent) : QMainWindow(parent) {
    // Settings are read before any widget is built, because the language, the colours and the
    // schema all feed into building the window.
    iniPath_ = SettingsFile(kv5::ProgramFolder());
    settings_.Read(iniPath_);
    // The language is set before the captions are made, so every Tr and Tx call below already
    // returns text in the chosen language.
    kv5::SetLanguage(settings_.LanguageChar());
    options_ = TStartOptions::Parse(args);
    // Paths of the command line are relative to the folder the program was started in; the
    // check makes the program folder the current one.
    if (!options_.dataFile.isEmpty()) options_.dataFile = QFileInfo(options_.dataFile).absoluteFilePath();
    if (!options_.outFile.isEmpty()) options_.outFile = QFileInfo(options_.outFile).absoluteFilePath();
    // Correction mode is on when either the saved setting autocorr is 1 or the command line gives
    // -autocorr. BuildMessagesTab reads this value, so it must be set before BuildWindow.
    corrMode_ = settings_.autocorr == 1 || options_.autocorr ? 1 : 0;

    // This order matters: SetCaptions writes to widgets made by BuildWindow and to actions made by
    // BuildMenus, so both must run first.
    BuildWindow();
    BuildMenus();
    SetCaptions();
    SetTitle();

    HelpFrame->SetBrowser(settings_.browser);
    HelpFrame->LoadTopic(HelpFolder() + "/register/r_ueber.html");
    const QString intro = HelpFolder() + "/register/intro.html";
    // If the intro page does not exist, the overview tab stays empty until a check fills it.
    if (QFileInfo::exists(intro)) OverviewViewer->setSource(QUrl::fromLocalFile(intro));
    // The domain list is loaded once for the whole program run. The record list and the record and
    // coding pages all use it.
    domains_.Load(kv5::ProgramFile("kv5_dom.txt"));
    ShowHelpFrame(true);
    // Pictures are stored under the message type letters E, W and H. The grid model keeps a
    // pointer to this member map, which lives as long as the window.
    pictures_.insert("E", QPixmap(kv5::ProgramFile("err.bmp")));
    pictures_.insert("W", QPixmap(kv5::ProgramFile("warn.bmp")));
    pictures_.insert("H", QPixmap(kv5::ProgramFile("hint.bmp")));
    RecErrGrid->Model()->SetPictures(&pictures_);
    DetailViewer->setSearchPaths({kv5::ProgramFolder()});  // the pictures of the message types
    // The site list is loaded once here and later handed to the overview page of every check.
    sites_.Load(kv5::ProgramFile("site.ix5"));

    // Four fifths of the work area, centred: wide enough for the overview's tables.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // If there is no primary screen, the window keeps its default geometry.
        const QRect area = screen->availableGeometry();
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter,
                                        QSize(area.width() * 4 / 5, area.height() * 4 / 5), area));
    }
}

// Cleanup sets testDone_ to false, so when closeEvent has already cleaned up, the destructor does
// nothing; when the window is destroyed without a close, the check's files are still removed here.
TMainForm::~TMainForm() {
    if (testDone_) Cleanup();
}

// The tab order set here must match the tab index constants used elsewhere (tabOverview,
// tabRecList and so on) and the entries of kTabTopics and kTabTexts.
void TMainForm::BuildWindow() {
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(2, 2, 2, 2);

    // Top panel: open, exit, PDF, settings, help, show/hide help frame.
    auto* top = new QHBoxLayout;
    // Each button is appended to the top layout when it is created, so the order of the calls
    // below is the order of the buttons on screen.
    auto tool = [&](QStyle::StandardPixmap icon) {
        auto* b = new QToolButton(central);
        b->setIcon(style()->standardIcon(icon));
        b->setAutoRaise(true);
        top->addWidget(b);
        return b;
    };
    btnOpen_ = tool(QStyle::SP_DialogOpenButton);
    btnExit_ = tool(QStyle::SP_DialogCloseButton);
    btnPdf_ = tool(QStyle::SP_FileDialogDetailedView);
    btnPdf_->setText("PDF");
    btnSettings_ = tool(QStyle::SP_FileDialogListView);
    btnHelp_ = tool(QStyle::SP_DialogHelpButton);
    // The show and hide arrows take turns: ShowHelpFrame makes only the one that fits the current
    // state visible.
    btnShowHelp_ = tool(QStyle::SP_ArrowLeft);
    btnHideHelp_ = tool(QStyle::SP_ArrowRight);
    top->addStretch();
    layout->addLayout(top);
    connect(btnOpen_, &QToolButton::clicked, this, &TMainForm::FileOpenClick);
    connect(btnExit_, &QToolButton::clicked, this, &QWidget::close);
    connect(btnPdf_, &QToolButton::clicked, this, &TMainForm::PdfClick);
    connect(btnSettings_, &QToolButton::clicked, this, &TMainForm::SettingsClick);
    connect(btnHelp_, &QToolButton::clicked, this, &TMainForm::HelpClick);
    connect(btnShowHelp_, &QToolButton::clicked, this, [this] { ShowHelpFrame(true); });
    connect(btnHideHelp_, &QToolButton::clicked, this, [this] { ShowHelpFrame(false); });

    // The tabs sit on the left of the splitter and the help frame on the right. When the window is
    // resized, extra width is shared in the ratio 4 to 1.
    Splitter = new QSplitter(Qt::Horizontal, central);
    Splitter->setHandleWidth(5);
    PageControl = new QTabWidget(Splitter);
    HelpFrame = new THelpFrame(Splitter);
    Splitter->addWidget(PageControl);
    Splitter->addWidget(HelpFrame);
    Splitter->setStretchFactor(0, 4);
    Splitter->setStretchFactor(1, 1);
    // The event filter watches the splitter's resizes so that the help frame can keep a fifth of
    // the width; see eventFilter.
    Splitter->installEventFilter(this);
    // After the user drags the handle, the help width is no longer reset on resize.
    connect(Splitter, &QSplitter::splitterMoved, this, [this] { helpMoved_ = true; });
    layout->addWidget(Splitter, 1);

    const QString bg = kv5::WinColor(settings_.colors.bg).name();
    // openLinks is false, so a click on a link never navigates the viewer itself; the
    // anchorClicked slots below decide what happens instead. The custom context menu is where the
    // "Browser..." entry comes from.
    auto viewer = [&](QWidget* parent) {
        auto* v = new QTextBrowser(parent);
        v->setOpenLinks(false);
        v->setStyleSheet("QTextBrowser { background-color: " + bg + "; }");
        v->setContextMenuPolicy(Qt::CustomContextMenu);
        return v;
    };
    OverviewViewer = viewer(PageControl);
    IndicatorViewer = viewer(PageControl);
    CodingViewer = viewer(PageControl);
    PageControl->addTab(OverviewViewer, QString());
    PageControl->addTab(IndicatorViewer, QString());
    PageControl->addTab(BuildMessagesTab(), QString());
    PageControl->addTab(BuildRecListTab(), QString());
    // These two viewers are created without a parent. BuildRecordTab moves them into its splitter,
    // so they must exist before it is called.
    RecordViewer = viewer(nullptr);
    DetailViewer = viewer(nullptr);
    PageControl->addTab(BuildRecordTab(), QString());
    PageControl->addTab(CodingViewer, QString());

    // "Browser..." on the saved pages.
    const QList<QPair<QTextBrowser*, int>> pages = {
        {OverviewViewer, 32}, {IndicatorViewer, 33}, {RecordViewer, 31}, {CodingViewer, 35}};
    // Each pair holds a viewer and the text id that names its saved HTML file; SavedPage turns
    // that id into a path.
    for (const auto& [view, textId] : pages) {
        const int id = textId;
        connect(view, &QWidget::customContextMenuRequested, this, [this, view, id](const QPoint& pos) {
            QMenu menu;
            QAction* browse = menu.addAction("Browser...");
            // The entry is enabled only after a check, and only when the page file has actually
            // been written.
            browse->setEnabled(testDone_ && QFileInfo::exists(SavedPage(id)));
            // OpenWith tries the browser from the settings first and falls back to the system's
            // default handler.
            if (menu.exec(view->mapToGlobal(pos)) == browse) OpenWith(settings_.browser, SavedPage(id));
        });
    }
    // When the tab changes, PageChange loads the tab's help topic and carries the filters between
    // the list tabs.
    connect(PageControl, &QTabWidget::currentChanged, this, &TMainForm::PageChange);
    connect(IndicatorViewer, &QTextBrowser::anchorClicked, this, &TMainForm::IndicatorLinkClick);
    connect(DetailViewer, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& url) { HelpWindow()->ShowTopic(url.toString()); });
    connect(OverviewViewer, &QTextBrowser::anchorClicked, this, &TMainForm::OverviewLinkClick);

    setCentralWidget(central);
    status_ = new QLabel(this);
    statusBar()->addWidget(status_, 1);
    busyTime_ = new QLabel(this);
    busyBar_ = new QProgressBar(this);
    busyBar_->setRange(0, 0);  // no progress is known: the bar only moves
    busyBar_->setMaximumWidth(160);
    busyBar_->setTextVisible(false);
    statusBar()->addPermanentWidget(busyTime_);
    statusBar()->addPermanentWidget(busyBar_);
    busyTime_->hide();
    busyBar_->hide();
    // Each quarter second the elapsed time is shown in whole seconds; for example, at 3700 ms the
    // label reads "3 s".
    busyTimer_ = new QTimer(this);
    busyTimer_->setInterval(250);
    connect(busyTimer_, &QTimer::timeout, this,
            [this] { busyTime_->setText(QString::number(checkClock_.elapsed() / 1000) + " s"); });
}

// The filter buttons get ids 0 to 5 in caption order, and SetMsgFilter casts a button's id
// straight to TMsgFilter. The captions must therefore stay in the order of that enum.
QWidget* TMainForm::BuildMessagesTab() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* panel = new QHBoxLayout;
    MsgFilterTitle = new QLabel(page);
    panel->addWidget(MsgFilterTitle);
    auto* group = new QButtonGroup(page);
    group->setExclusive(true);
    const char* const captions[6] = {"E", "W", "H", "EW", "EWH", "C"};
    for (int i = 0; i < 6; ++i) {
        MsgFilterButtons[i] = FilterButton(captions[i], page);
        group->addButton(MsgFilterButtons[i], i);
        panel->addWidget(MsgFilterButtons[i]);
    }
    // The corrections filter "C" is shown only when correction mode is on, whether it comes from
    // the command line or from the settings.
    MsgFilterButtons[mfCorrections]->setVisible(corrMode_ != 0 || settings_.autocorr == 1);
    MsgFilterButtons[mfErrorsWarnings]->setChecked(true);
    // msgFilterChosen_ records that the user picked a filter. PageChange then passes that choice
    // to the record list when the user switches to that tab.
    connect(group, &QButtonGroup::idClicked, this, [this](int id) {
        msgFilterChosen_ = true;
        SetMsgFilter(TMsgFilter(id));
    });
    MsgFilterText = new QLabel(page);
    panel->addWidget(MsgFilterText, 1);
    layout->addLayout(panel);

    MsgGrid = new TKvGrid(&settings_.colors, true, page);
    // Columns 1 and 3 of the message grid, the share and the text, are drawn in bold.
    MsgGrid->Delegate()->boldColumns = {1, 3};
    MsgGrid->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* copy = new QAction(Tr("Kopieren", "Copier"), MsgGrid);
    copy->setShortcut(QKeySequence::Copy);
    // Because the shortcut only applies within this widget and its children, Ctrl+C in the record
    // grid triggers that grid's own copy action instead of this one.
    copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(copy, &QAction::triggered, MsgGrid, &TKvGrid::CopyToClipboard);
    MsgGrid->addAction(copy);
    // Double-clicking a message filters the record list by that message and switches to the record
    // list.
    connect(MsgGrid, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { ChooseMessage(i.row()); });
    // Resizes of the viewport are caught so the text column can be refitted; see eventFilter.
    MsgGrid->viewport()->installEventFilter(this);
    layout->addWidget(MsgGrid, 1);
    return page;
}

// Seven exclusive filter buttons, from "*" (all records) to "M" (the records of one chosen
// message). Their ids are cast to TRecFilter, so the captions must stay in that enum's order.
QWidget* TMainForm::BuildRecListTab() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* panel = new QHBoxLayout;
    RecFilterTitle = new QLabel(page);
    panel->addWidget(RecFilterTitle);
    auto* group = new QButtonGroup(page);
    group->setExclusive(true);
    const char* const captions[7] = {"*", "E", "W", "H", "EW", "EWH", "M"};
    for (int i = 0; i < 7; ++i) {
        RecFilterButtons[i] = FilterButton(captions[i], page);
        group->addButton(RecFilterButtons[i], i);
        panel->addWidget(RecFilterButtons[i]);
    }
    RecFilterButtons[rfErrorsWarnings]->setChecked(true);
    // "M" stays disabled until ChooseMessage or IndicatorLinkClick picks a message. TestFile
    // disables it again, because a chosen message belongs to the previous check.
    RecFilterButtons[rfMessage]->setEnabled(false);
    connect(group, &QButtonGroup::idClicked, this, [this](int id) {
        recFilterChosen_ = true;
        SetRecFilter(TRecFilter(id));
    });
    RecFilterText = new QLabel(page);
    panel->addWidget(RecFilterText, 1);
    RecCount = new QLabel(page);
    panel->addWidget(RecCount);
    layout->addLayout(panel);

    RecGrid = new TKvGrid(&settings_.colors, true, page);
    RecGrid->Delegate()->boldColumns = {0};
    RecGrid->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* copy = new QAction(Tr("Kopieren", "Copier"), RecGrid);
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(copy, &QAction::triggered, RecGrid, &TKvGrid::CopyToClipboard);
    RecGrid->addAction(copy);
    // The record is built before the tab switches. PageChange then finds that the selected row's
    // line already equals shownLine_ and does not build it a second time.
    connect(RecGrid, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        ShowRecordOfRow(i.row());
        PageControl->setCurrentIndex(tabRecord);
    });
    layout->addWidget(RecGrid, 1);
    return page;
}

// The record page is on the left. On the right are a PDF button, the grid of the record's own
// messages and the detail viewer. The two sides share extra width in the ratio 3 to 2.
QWidget* TMainForm::BuildRecordTab() {
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    auto* split = new QSplitter(Qt::Horizontal, page);
    RecordViewer->setParent(split);
    split->addWidget(RecordViewer);
    auto* right = new QWidget(split);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    btnRecPdf_ = new QToolButton(right);
    btnRecPdf_->setToolTip("PDF");
    connect(btnRecPdf_, &QToolButton::clicked, this, &TMainForm::PdfClick);
    rightLayout->addWidget(btnRecPdf_, 0, Qt::AlignLeft);
    RecErrGrid = new TKvGrid(&settings_.colors, false, right);
    // Resizes of the viewport are caught so the row heights follow the new column width; see
    // eventFilter.
    RecErrGrid->viewport()->installEventFilter(this);
    // Column 0 shows the picture stored under the message type letter instead of the letter
    // itself.
    RecErrGrid->Delegate()->pictureColumn = 0;
    connect(RecErrGrid, &QTableView::clicked, this, &TMainForm::RecErrGridClick);
    rightLayout->addWidget(RecErrGrid, 1);
    DetailViewer->setParent(right);
    rightLayout->addWidget(DetailViewer, 1);
    split->addWidget(right);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    layout->addWidget(split);
    return page;
}

// Menus and actions are created with empty text; SetCaptions fills in the words so that a language
// change can rename them. F3 opens a file and F1 opens help.
void TMainForm::BuildMenus() {
    menuFile_ = menuBar()->addMenu(QString());
    actOpen_ = menuFile_->addAction(QString(), this, &TMainForm::FileOpenClick);
    actOpen_->setShortcut(Qt::Key_F3);
    actExit_ = menuFile_->addAction(QString(), this, &QWidget::close);
    menuExtra_ = menuBar()->addMenu(QString());
    actEditor_ = menuExtra_->addAction(QString(), this, &TMainForm::EditorClick);
    actSettings_ = menuExtra_->addAction(QString(), this, &TMainForm::SettingsClick);
    menuHelp_ = menuBar()->addMenu(QString());
    actHelp_ = menuHelp_->addAction(QString(), this, &TMainForm::HelpClick);
    actHelp_->setShortcut(Qt::Key_F1);
    actConcept_ = menuHelp_->addAction(QString(), this, &TMainForm::ConceptClick);
    actFaq_ = menuHelp_->addAction("FAQ", this, &TMainForm::FaqClick);
    actAbout_ = menuHelp_->addAction(QString(), this, &TMainForm::AboutClick);
}

// This runs at start-up and again each time the settings dialog reports a language change. After a
// check it also rebuilds both lists, so that the column titles follow the new language.
void TMainForm::SetCaptions() {
    // The leading "&" gives each tab a keyboard mnemonic from the first letter of its caption.
    for (int i = 0; i < 6; ++i) PageControl->setTabText(i, "&" + Tx(kTabTexts[i]));
    btnRecPdf_->setText(Tx(50));
    menuFile_->setTitle(Tr("&Datei", "&Fichier"));
    menuExtra_->setTitle(Tr("&Extras", "&Outils"));
    menuHelp_->setTitle(Tr("&Hilfe", "&Aide"));
    actOpen_->setText(Tr("Öffnen...", "Ouvrir..."));
    actExit_->setText(Tr("&Beenden", "&Quitter"));
    actEditor_->setText(Tr("E&ditor", "&Editeur"));
    actSettings_->setText(Tr("&Einstellungen", "&Options"));
    actHelp_->setText(Tr("&Hilfe", "&Aide"));
    actConcept_->setText(Tx(66));
    // The concept document is not part of every installation: without it the entry is greyed.
    actConcept_->setEnabled(QFileInfo::exists(ConceptPath()));
    actAbout_->setText(Tr("&Info...", "&Infos..."));
    // Tooltips reuse the menu texts without the mnemonic marker; for example, "&Beenden" becomes
    // "Beenden".
    auto hint = [](const QString& caption) { return QString(caption).remove('&'); };
    btnOpen_->setToolTip(hint(actOpen_->text()));
    btnExit_->setToolTip(hint(actExit_->text()));
    btnPdf_->setToolTip("PDF");
    btnSettings_->setToolTip(hint(actSettings_->text()));
    btnHelp_->setToolTip(hint(actHelp_->text()));
    btnShowHelp_->setToolTip(hint(actHelp_->text()));
    btnHideHelp_->setToolTip(hint(actHelp_->text()));
    MsgFilterTitle->setText(Tr("Meldungsfilter", "Filtre des messages"));
    RecFilterTitle->setText(Tr("Datensatzfilter", "Filtre des enregistrements"));
    const char* const msgHints[6][2] = {
        {"Fehler anzeigen", "Afficher les erreurs"},
        {"Warnungen anzeigen", "Afficher les avertissements"},
        {"Hinweise anzeigen", "Afficher les indications"},
        {"Fehler und Warnungen anzeigen", "Afficher les erreurs et les avertissements"},
        {"Fehler, Warnungen und Hinweise anzeigen",
         "Afficher les erreurs, les avertissements et les indications"},
        {"Datensätze mit Korrekturen anzeigen", "Afficher les enregistrements avec des corrections"}};
    for (int i = 0; i < 6; ++i) MsgFilterButtons[i]->setToolTip(Tr(msgHints[i][0], msgHints[i][1]));
    const char* const recHints[7][2] = {
        {"Alle Datensätze anzeigen", "Afficher tous les enregistrements"},
        {"Datensätze mit Fehlern anzeigen", "Afficher les enregistrements avec erreurs"},
        {"Datensätze mit Warnungen anzeigen", "Afficher les enregistrements avec avertissements"},
        {"Datensätze mit Hinweisen anzeigen", "Afficher les enregistrements avec indications"},
        {"Datensätze mit Fehlern und Warnungen anzeigen",
         "Afficher les enregistrements avec erreurs et avertissements"},
        {"Datensätze mit Fehlern, Warnungen und Hinweisen anzeigen",
         "Afficher les enregistrements avec erreurs, avertissements et indications"},
        {"Datensätze des Meldungsfilters anzeigen", "Afficher les enregistrements du filtre de messages"}};
    for (int i = 0; i < 7; ++i) RecFilterButtons[i]->setToolTip(Tr(recHints[i][0], recHints[i][1]));
    MsgFilterText->setText(MsgFilterLabel(msgFilter_));
    // The "M" filter adds the chosen message's number and text after the filter's description.
    RecFilterText->setText(Tx(RecFilterTextId(recFilter_)) +
                           (recFilter_ == rfMessage ? chosenNumber_ + " " + chosenText_ : QString()));
    // Without a check, the lists stay as they are. BuildMsgList and BuildRecList would only put
    // empty grids with titles in them.
    if (testDone_) {
        BuildMsgList();
        BuildRecList();
    }
}

// The title is the edition title, which differs in correction mode. After a check, two spaces, a
// colon and the data file's name follow it.
void TMainForm::SetTitle() {
    QString title = settings_.EditionTitle(corrMode_ != 0);
    if (testDone_) title += "  : " + QFileInfo(dataPath_).fileName();
    setWindowTitle(title);
}

void TMainForm::SetStatus(const QString& text) {
    status_->setText(text);
    // Only non-input events are processed, so the label repaints during long work while clicks and
    // keys wait until control returns to the event loop.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QString TMainForm::StatusText() const { return status_->text(); }

// checking_ is what closeEvent reads to delay a close. The disabled buttons and actions are the
// ones that could start a new check, write a PDF or change the settings while a check is running.
void TMainForm::SetBusy(bool busy) {
    checking_ = busy;
    for (QWidget* w : std::initializer_list<QWidget*>{btnOpen_, btnPdf_, btnSettings_, btnRecPdf_}) w->setEnabled(!busy);
    for (QAction* a : {actOpen_, actSettings_, actEditor_}) a->setEnabled(!busy);
    busyBar_->setVisible(busy);
    busyTime_->setVisible(busy);
    if (busy) {
        // The clock restarts with every check, so the seconds shown always count from the start of
        // the current run.
        checkClock_.start();
        busyTime_->setText("0 s");
        busyTimer_->start();
    } else {
        busyTimer_->stop();
    }
}

void TMainForm::ShowHelpFrame(bool show) {
    // Before the splitter has been laid out its width is 0, so the window's width is used instead.
    // For example, with a window of 1000 and a splitter of 990, showing help gives sizes {790,
    // 200}.
    const int total = Splitter->width() > 0 ? Splitter->width() : width();
    const int help = show ? width() / 5 : 0;
    helpShown_ = show;
    Splitter->setSizes({total - help, help});
    btnShowHelp_->setVisible(!show);
    btnHideHelp_->setVisible(show);
}

void TMainForm::LoadHelpTopic(int tab) {
    // The tab index selects the topic file; any index outside 0 to 5 loads nothing.
    if (tab >= 0 && tab < 6) HelpFrame->LoadTopic(HelpFolder() + "/register/" + kTabTopics[tab]);
}

void TMainForm::OpenWith(const QString& program, const QString& path) {
    // The program is started detached, with the path as its only argument. If no program is set or
    // it cannot be started, the system's default handler opens the file.
    if (!program.isEmpty() && QProcess::startDetached(program, {path})) return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

// ---------------------------------------------------------------------------------------------
// Start-up work and the check

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The start-up work is queued with a zero timer, so the window is shown and painted before a
    // command-line check blocks it. The flag makes sure this happens only on the first show.
    if (!startupDone_) {
        startupDone_ = true;
        QTimer::singleShot(0, this, &TMainForm::RunStartupWork);
    }
}

void TMainForm::RunStartupWork() {
    // The flag is also set here, so that a direct call counts as the start-up work having been
    // done.
    startupDone_ = true;
    // Without a data file on the command line, the other options (PDF, out file, quit) have
    // nothing to act on and are ignored.
    if (options_.dataFile.isEmpty()) return;
    TestFile(options_.dataFile);
    if (closePending_) return;  // closed during the check: nothing more is done
    bool done = testDone_;  // the start-up work did everything asked of it
    kv5report::Sections parts{};
    // The command-line parts are copied into the report's Sections array, element by element.
    for (int i = 0; i < kv5report::SectionCount; ++i) parts[i] = options_.pdfParts[i];
    const bool pdfAsked = std::any_of(parts.begin(), parts.end(), [](bool p) { return p; });
    // A PDF is written only when the check ran; -pdf with a failed check leaves nothing to print.
    if (options_.pdf && testDone_) {
        // The message filter of the option first, as if its button were pressed.
        for (int f = mfErrors; f <= mfAll; ++f)
            if (MsgFilterLetters(TMsgFilter(f)) == options_.pdfFilter) SetMsgFilter(TMsgFilter(f));
        // When -pdf gives no digits, no PDF is written and the exit status is unaffected. A failed
        // write is reported on stderr with the PDF's path.
        if (pdfAsked && !WritePdf(parts)) {
            std::fprintf(stderr, "%s: PDF not written\n", QFile::encodeName(pdfPath_).constData());
            done = false;
        }
    }
    if (!options_.outFile.isEmpty()) {
        // A check that did not run has no quotients: the line stays empty rather than showing
        // the zeros of a clean file.
        const QByteArray line = (testDone_ ? QuotientText().toLatin1() : QByteArray()) + "\n";
        if (!kv5::WriteBytes(options_.outFile, line)) {
            std::fprintf(stderr, "%s: not written\n", QFile::encodeName(options_.outFile).constData());
            done = false;
        }
    }
    if (options_.quit) {
        // Exit status 1 tells a calling script that the file could not be checked or that an
        // output asked for is missing.
        close();
        // close() runs first, so the check's files are cleaned up before the event loop ends with
        // the exit code.
        QCoreApplication::exit(done ? 0 : 1);
    }
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    // The text column of the message list takes the width the others leave.
    if (watched == MsgGrid->viewport() && event->type() == QEvent::Resize && MsgGrid->Model()->rowCount() > 0)
        QTimer::singleShot(0, this, &TMainForm::FitMsgColumns);
    // The rows of the record's messages take the height their texts need at the grid's width; the
    // grid may have been filled while its tab was hidden.
    if (watched == RecErrGrid->viewport() && event->type() == QEvent::Resize)
        QTimer::singleShot(0, RecErrGrid, &QTableView::resizeRowsToContents);
    // The help frame keeps a fifth of the window until the user moves the splitter.
    if (watched == Splitter && event->type() == QEvent::Resize && helpShown_ && !helpMoved_) ShowHelpFrame(true);
    // The filter never consumes an event, so the watched widgets still receive their own resize
    // handling. The deferred calls run once the new size has taken effect.
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::closeEvent(QCloseEvent* event) {
    if (checking_) {
        // The engine cannot be stopped: the window closes as soon as the check returns.
        closePending_ = true;
        // Ignoring the event keeps the window open. TestFile sees closePending_ after its loop
        // ends and calls close again.
        event->ignore();
        status_->setText(Tr("Das Programm wird beendet, sobald die Prüfung zurückkehrt...",
                            "Le programme se ferme dès que le test est terminé..."));
        return;
    }
    // A second Cleanup in the destructor is skipped, because this call sets testDone_ to false.
    if (testDone_) Cleanup();
    QMainWindow::closeEvent(event);
}

void TMainForm::FileOpenClick() {
    // The status is reset even when the dialog is then cancelled; a cancel leaves the current
    // check and its views untouched.
    SetStatus("0 %");
    const QString path = QFileDialog::getOpenFileName(this, QString(), dataFolder_,
                                                      "BFS-Dateien (*.dat);;alle Dateien (*)");
    if (!path.isEmpty()) TestFile(path);
}

// This runs a whole check: it clears the previous one, loads the engine, works out the folders,
// prechecks the file, runs the engine on a worker thread and then builds every page and list. The
// cursor override is restored on each path that returns.
void TMainForm::TestFile(const QString& path) {
    PageControl->setCurrentIndex(tabOverview);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The previous check is cleared before dataPath_, tempFolder_ and baseName_ change, because
    // Cleanup uses them to find the files it deletes.
    if (testDone_) Cleanup();

    // The engine library, bound for this check.
    if (!engine_.Load(kv5::ProgramFolder())) {
        const QString text = TEngine::LibraryPath(kv5::ProgramFolder()) + " konnte nicht geladen werden.";
        QApplication::restoreOverrideCursor();
        // On the offscreen platform no dialog can be answered, so the message goes to stderr
        // instead. Either way, the whole program then exits with status 1.
        if (QGuiApplication::platformName() == "offscreen")
            std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        else
            QMessageBox::critical(this, windowTitle(), text);
        std::exit(1);
    }
    RecFilterButtons[rfMessage]->setEnabled(false);
    // The tabs are disabled for the length of the check, so no list or page can be used while it
    // runs.
    PageControl->setEnabled(false);
    dataPath_ = QFileInfo(path).absoluteFilePath();
    dataFolder_ = kv5::DataFolder(dataPath_);
    baseName_ = kv5::BaseName(dataPath_);
    // The PDF goes into the data folder, named after the data file; for example, base "abc"
    // becomes "abc.pdf".
    pdfPath_ = dataFolder_ + baseName_ + ".pdf";
    // With temppathrelativtodata set to "1", the setting is appended to the data folder, and an
    // empty setting means the data folder itself. Otherwise an empty setting means the data folder
    // and any other setting is used as given.
    auto folder = [this](const QString& setting) {
        if (settings_.temppathrelativtodata == "1") return dataFolder_ + setting;
        return setting.isEmpty() ? dataFolder_ : setting;
    };
    tempFolder_ = folder(settings_.temppath);
    htmlFolder_ = folder(settings_.htmlpath);
    logFolder_ = folder(settings_.logpath);
    // The three folders are created if they are missing; mkpath also creates any missing parent
    // folders.
    for (const QString& f : {tempFolder_, htmlFolder_, logFolder_}) QDir().mkpath(f);

    // A file that fails the precheck gets a failure page instead of a check. testDone_ stays
    // false, so nothing else is built and Cleanup will not run for it.
    const TPreCheck pre = PreCheckFile(dataPath_);
    if (!pre.Passed()) {
        OverviewViewer->setHtml(PageText(FormatFailurePage(dataPath_, pre)));
        PageControl->setEnabled(true);
        QApplication::restoreOverrideCursor();
        return;
    }

    // The data lines are read and the engine checks the file on a worker thread; meanwhile the
    // window repaints, moves and answers a close. Only that thread calls the library then.
    SetStatus(Tx(55));
    // From here on, relative paths resolve against the program folder. That is why the data and
    // output paths were made absolute first.
    QDir::setCurrent(kv5::ProgramFolder());
    // Only the worker writes outcome, and the window reads it only after wait() has returned, so
    // the two threads never use it at the same time.
    struct Outcome {
        bool ran = false;
        QString failure;
        QList<QByteArray> lines;
        kv5::charts::CaseFigures figures;
    } outcome;
    SetBusy(true);
    {
        // Settings are copied into locals, so the worker touches no member except engine_ and
        // outcome.
        const QString data = dataPath_;
        const char language = settings_.LanguageChar();
        const int mk = settings_.MkVariant(), corr = corrMode_;
        // The local event loop keeps the window painting and handling a close while the worker
        // runs. It quits when the thread's finished signal arrives.
        QEventLoop loop;
        std::unique_ptr<QThread> worker(QThread::create([&outcome, &engine = engine_, data, language, mk, corr] {
            bool read = false;
            outcome.lines = LoadDataLines(data, &read);
            outcome.figures = kv5::charts::CaseFigures::Of(outcome.lines);
            outcome.ran = engine.TestFile(data, language, mk, corr, &outcome.failure);
        }));
        // The connection is made before start(), so the finished signal cannot arrive before
        // anything is listening for it.
        connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
        worker->start();
        loop.exec();
        // wait() makes sure the thread has fully ended before unique_ptr destroys the QThread at
        // the end of the block.
        worker->wait();
    }
    SetBusy(false);
    if (closePending_) {
        // Closed during the check: no page is built; the cleanup at the close removes what the
        // check wrote as it would after any check.
        testDone_ = outcome.ran;
        QApplication::restoreOverrideCursor();
        close();
        return;
    }
    lines_ = std::move(outcome.lines);
    caseFigures_ = outcome.figures;
    // The layout number decides which fields file is used: with 90 and schema S the file is
    // "kv5_fields_S_c30.txt", otherwise "kv5_fields_S.txt".
    layout_ = MBLayout(lines_);
    testVars_.Load(kv5::ProgramFile("kv5_TestVars.txt"));
    const QString schema = settings_.schema;
    const QString fields = kv5::ProgramFile(layout_ == 90 ? "kv5_fields_" + schema + "_c30.txt"
                                                          : "kv5_fields_" + schema + ".txt");
    // Both field lists are loaded from the same file. recList_ serves the record and coding pages,
    // while listRecList_ fills the lazy rows of the record list.
    recList_.Load(fields);
    listRecList_.Load(fields);
    BuildRecListColumns();

    const bool ran = outcome.ran;
    const QString failure = outcome.failure;
    // If the engine fails, the page shows the failure, the engine is unloaded and the lines are
    // dropped. testDone_ stays false, so Cleanup will not run for this check.
    if (!ran) {
        OverviewViewer->setHtml(PageText(EngineFailurePage(dataPath_, failure)));
        SetStatus("panic");
        engine_.Unload();
        lines_.clear();
        PageControl->setEnabled(true);
        QApplication::restoreOverrideCursor();
        return;
    }
    testDone_ = true;
    SetStatus(Tx(2));
    // The statistics file may not be complete yet: Load waits up to kStatisticsWaitMs for it,
    // processing non-input events while it waits.
    mxList_.Load(kv5::EngineOutput(dataPath_, ".rep"), kStatisticsWaitMs,
                 [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    // The charts are built first, because both pages save chart files from overviewCharts_ and
    // indicatorCharts_ and embed them.
    BuildCharts();
    BuildOverviewPage();
    SetStatus(Tx(3));
    BuildIndicatorPage();
    SetStatus(Tx(4));

    SetStatus(Tx(5));
    // Every new check starts with both lists on the errors-and-warnings filter, whatever was
    // chosen before.
    msgFilter_ = mfErrorsWarnings;
    MsgFilterButtons[mfErrorsWarnings]->setChecked(true);
    BuildMsgList();
    recFilter_ = rfErrorsWarnings;
    RecFilterButtons[rfErrorsWarnings]->setChecked(true);
    BuildRecList();
    PageControl->setEnabled(true);
    QApplication::restoreOverrideCursor();
}

// This undoes one check. It unloads the engine, empties the grids and pages, and deletes the files
// the engine wrote next to the data file. Saved HTML pages and their charts are deleted only when
// delhtml is "1", and the log only when dellog is "1".
void TMainForm::Cleanup() {
    engine_.Unload();
    testDone_ = false;
    MsgGrid->Model()->Clear();
    RecGrid->Model()->Clear();
    RecErrGrid->Model()->Clear();
    recMessages_.clear();
    for (const char* ext : {".msg", ".pro", ".rec", ".rlo"}) QFile::remove(kv5::WithExtension(dataPath_, ext));
    QFile::remove(kv5::EngineOutput(dataPath_, ".rep"));
    QFile::remove(tempFolder_ + baseName_ + ".msg");
    lines_.clear();
    mxList_.Clear();
    overviewPage_.clear();
    indicatorPage_.clear();
    recordPage_.clear();
    header_ = {};
    OverviewViewer->clear();
    RecordViewer->clear();
    DetailViewer->clear();
    CodingViewer->clear();
    IndicatorViewer->clear();
    // With shownLine_ at 0, the next visit to the record tab always builds the selected row's
    // record again.
    shownLine_ = 0;
    PageControl->setCurrentIndex(tabOverview);
    if (settings_.delhtml == "1") {
        // The names come from savedPages_, so a page saved under an earlier language is still
        // found. That is why savedPages_ is cleared only after these removals.
        for (int id : {32, 31, 33, 35}) QFile::remove(SavedPage(id));
        for (int id : {32, 33}) kv5::charts::RemoveChartFiles(SavedPage(id));
    }
    overviewCharts_.clear();
    indicatorCharts_.clear();
    caseFigures_ = {};
    savedPages_.clear();
    if (settings_.dellog == "1") QFile::remove(kv5::EngineOutput(dataPath_, ".log"));
    // After Cleanup the title no longer shows the file name, because testDone_ is now false.
    SetTitle();
}

kv5::pages::LineSource TMainForm::DataLines() const {
    // Line numbers start at 1. For example, n = 1 gives the first line as text decoded from
    // cp1252, while n = 0 or a number past the end gives an empty string.
    return [this](int n) { return n >= 1 && n <= lines_.size() ? kv5::FromCp1252(lines_[n - 1]) : QString(); };
}

// The style sheet is read from the program folder on every call, so an edited style.css takes
// effect on the next page that is built.
QString TMainForm::StyleSheet() const { return kv5::FromCp1252(kv5::ReadBytes(kv5::ProgramFile("style.css"))); }

QString TMainForm::SavedPage(int textId) const {
    // A page that has been saved keeps its recorded name; otherwise the name is built in the
    // current language.
    return savedPages_.value(textId, htmlFolder_ + baseName_ + Tx(textId));
}

QString TMainForm::PagePath(int fileTextId) {
    // The name is fixed when the page is first saved: a language switch later neither renames
    // it nor loses it for "Browser..." and the cleanup.
    if (!savedPages_.contains(fileTextId)) savedPages_.insert(fileTextId, htmlFolder_ + baseName_ + Tx(fileTextId));
    return savedPages_.value(fileTextId);
}

// The page is saved to its file first and then shown, and the viewer stays at the same scroll
// position. If the new page is shorter, the scroll bar clamps the position to its maximum.
void TMainForm::ShowPage(QTextBrowser* viewer, const QStringList& page, int fileTextId) {
    kv5::pages::SavePage(PagePath(fileTextId), page);
    const int scroll = viewer->verticalScrollBar()->value();
    // The chart images of the page are the files saved beside it.
    viewer->clear();
    // Setting the base URL to the saved page's folder lets the relative image names in the HTML
    // find the chart files stored next to it.
    viewer->document()->setBaseUrl(QUrl::fromLocalFile(QFileInfo(PagePath(fileTextId)).absolutePath() + "/"));
    viewer->setHtml(kv5::pages::JoinPage(page));
    viewer->verticalScrollBar()->setValue(scroll);
}

// The overview: the file header, then per delivery of the statistics file its tables.
void TMainForm::BuildOverviewPage() {
    const QFileInfo info(dataPath_);
    kv5::pages::OverviewInput in;
    in.language = kv5::Language();
    in.styleSheet = StyleSheet();
    in.dataPath = dataPath_;
    in.fileDate = info.lastModified();
    in.fileSize = info.size();
    in.codes30 = layout_ == 90;
    in.lines = DataLines();
    in.stats = &mxList_;
    in.sites = &sites_;
    in.engine = &engine_.Queries();
    // Chart markup goes into the page only when the chart files were saved; otherwise the page is
    // built without charts.
    if (kv5::charts::SaveChartFiles(PagePath(32), overviewCharts_))
        in.charts = kv5::charts::ChartHtml(PagePath(32), int(overviewCharts_.size()));
    const kv5::pages::OverviewPage page = kv5::pages::BuildOverview(in);
    overviewPage_ = page.lines;
    // The header of the file is kept; GatherReport uses its number to name the institution in the
    // PDF.
    header_ = page.header;
    ShowPage(OverviewViewer, overviewPage_, 32);
    // SetTitle runs again once the overview has been built.
    SetTitle();
}

void TMainForm::BuildIndicatorPage() {
    // read reports whether the definition file could be read; if it is false, the error below says
    // so instead of the page builder's own error.
    bool read = false;
    const QStringList definition = kv5::pages::ReadTextLines(kv5::ProgramFile("kv5_indic.txt"), &read);
    kv5::pages::IndicatorInput in;
    in.language = kv5::Language();
    in.styleSheet = StyleSheet();
    in.definition = definition;
    in.stats = &mxList_;
    in.engine = &engine_.Queries();
    if (kv5::charts::SaveChartFiles(PagePath(33), indicatorCharts_))
        in.charts = kv5::charts::ChartHtml(PagePath(33), int(indicatorCharts_.size()));
    const kv5::pages::IndicatorPage page = kv5::pages::BuildIndicatorPage(in);
    indicatorPage_ = page.lines;
    // A definition file that is missing or has a bad line: the page says why it ends there.
    const QString error = read ? page.error : kv5::ProgramFile("kv5_indic.txt") + ": " + Tr("nicht lesbar", "illisible");
    // The error is escaped and added as a bold last paragraph, after the part of the page that was
    // built.
    if (!error.isEmpty()) indicatorPage_ << "<p><b>" + kv5::pages::Esc(error) + "</b></p>";
    ShowPage(IndicatorViewer, indicatorPage_, 33);
}

// The charts of the two pages from the engine's counts, the statistics file, the message list and
// the figures of the data lines.
void TMainForm::BuildCharts() {
    const char lang = kv5::Language();
    // Dark, middle and light: the two title-row colours of the grids and the colour between them.
    kv5::charts::ChartColours colours;
    // The middle colour is the average of the two colour channels, rounded down. For example, dark
    // (0,0,128) and light (200,200,255) give (100,100,191).
    const QColor dark = kv5::WinColor(settings_.colors.tit1bg), light = kv5::WinColor(settings_.colors.tit2bg);
    colours.first = dark;
    colours.second = QColor((dark.red() + light.red()) / 2, (dark.green() + light.green()) / 2,
                            (dark.blue() + light.blue()) / 2);
    colours.third = light;
    kv5::pages::EngineQueries& q = engine_.Queries();
    QList<kv5::charts::CostCentreCases> centres;
    // Each cost centre contributes its label, its count, and the counts of the three messages
    // X0101 to X0103.
    auto centre = [&](int c) {
        centres.append({kv5::CostCentreLabel(c), q.MBCount(0, c), q.MsgHKSTCount(c, "X0101"),
                        q.MsgHKSTCount(c, "X0102"), q.MsgHKSTCount(c, "X0103")});
    };
    // Cost centres 1 and up come first and centre 0 is appended last, so it appears at the end of
    // the chart.
    for (int c = 1; c < kv5::pages::kCostCentres; ++c) centre(c);
    centre(0);
    kv5::charts::CategoryCounts categories{};
    using R = kv5::pages::TMXRecord;
    // The rows are categories a, b and c, and the columns are the Stat, Ts and Amb counts. Only
    // element 0 of each summed row goes into the chart.
    const R::Row rows[3][3] = {
        {mxList_.Sum(&R::aStatCount), mxList_.Sum(&R::aTsCount), mxList_.Sum(&R::aAmbCount)},
        {mxList_.Sum(&R::bStatCount), mxList_.Sum(&R::bTsCount), mxList_.Sum(&R::bAmbCount)},
        {mxList_.Sum(&R::cStatCount), mxList_.Sum(&R::cTsCount), mxList_.Sum(&R::cAmbCount)}};
    for (int k = 0; k < 3; ++k)
        for (int t = 0; t < 3; ++t) categories[size_t(k)][size_t(t)] = rows[k][t][0];
    overviewCharts_ = {kv5::charts::MessageShareChart(centres, lang, colours),
                       kv5::charts::CategoryChart(categories, lang, colours)};

    // The engine writes an EW message list to the same temp file that BuildMsgList uses later. The
    // message list overwrites it with its own filter's list.
    const QString path = tempFolder_ + baseName_ + ".msg";
    engine_.GetFileMsgList(path, "EW");
    QList<kv5::charts::MessageCount> messages;
    for (const TMsgRow& r : ReadMsgList(path, mxList_.CaseTotal()))
        messages.append({r.number, r.text, r.type, r.count.toLongLong()});
    indicatorCharts_ = {kv5::charts::TopMessagesChart(messages, lang, colours),
                        kv5::charts::AgeChart(caseFigures_, lang, colours),
                        kv5::charts::StayChart(caseFigures_, lang, colours)};
}

void TMainForm::IndicatorLinkClick(const QUrl& url) {
    if (!testDone_) return;
    // The link target is the message number, and there is no message text to show with it.
    chosenNumber_ = url.toString();
    chosenText_.clear();
    // Clearing msgFilterChosen_ stops PageChange from replacing the "M" filter with the filter
    // derived from the message list.
    msgFilterChosen_ = false;
    RecFilterButtons[rfMessage]->setEnabled(true);
    SetRecFilter(rfMessage);
    PageControl->setCurrentIndex(tabRecList);
}

// ---------------------------------------------------------------------------------------------
// Message list

void TMainForm::SetMsgFilter(TMsgFilter filter) {
    msgFilter_ = filter;
    // The button is checked here too, because the start-up work and PageChange call this without
    // any click.
    MsgFilterButtons[filter]->setChecked(true);
    MsgFilterText->setText(MsgFilterLabel(filter));
    if (testDone_) BuildMsgList();
}

void TMainForm::BuildMsgList() {
    MsgFilterText->setText(MsgFilterLabel(msgFilter_));
    // When there is no check, the grid keeps only these column titles.
    const QStringList titles = {Tr("Anzahl", "Nombre"), "%", Tr("Typ", "Type"), Tr("Text", "Texte"), "Test"};
    if (!testDone_) {
        MsgGrid->Model()->SetRows(titles, {});
        return;
    }
    const QString path = tempFolder_ + baseName_ + ".msg";
    // The engine writes the messages that match the filter's letters into the temp file.
    // ReadMsgList uses the total number of cases to work out each share.
    engine_.GetFileMsgList(path, MsgFilterLetters(msgFilter_));
    QList<QStringList> rows;
    for (const TMsgRow& r : ReadMsgList(path, mxList_.CaseTotal()))
        rows.append({r.count, r.share, r.type, r.text, r.number});
    MsgGrid->Model()->SetRows(titles, rows);
    FitMsgColumns();
}

// The fixed columns are sized from sample strings plus 8 pixels. The text column takes what is
// left minus 16, but never less than 200. For example, a viewport of 900 with fixed widths 50, 40,
// 40 and 60 gives 900 - 190 - 16 = 694.
void TMainForm::FitMsgColumns() {
    const QFontMetrics fm(MsgGrid->font());
    QFont bold = MsgGrid->font();
    bold.setBold(true);
    const QFontMetrics fb(bold);
    const QStringList titles = MsgGrid->Model()->Titles();
    const int widths[4] = {fm.horizontalAdvance("999999") + 8, fb.horizontalAdvance("99.99") + 8,
                           fb.horizontalAdvance(titles.value(2)) + 8, fm.horizontalAdvance("W999999") + 8};
    MsgGrid->setColumnWidth(0, widths[0]);
    MsgGrid->setColumnWidth(1, widths[1]);
    MsgGrid->setColumnWidth(2, widths[2]);
    MsgGrid->setColumnWidth(4, widths[3]);
    const int rest = MsgGrid->viewport()->width() - widths[0] - widths[1] - widths[2] - widths[3] - 16;
    MsgGrid->setColumnWidth(3, qMax(rest, 200));
    // Text in the wide column may wrap, so the row heights are recomputed once the widths are set.
    MsgGrid->resizeRowsToContents();
}

void TMainForm::ChooseMessage(int row) {
    // Double-clicking before a check, or with no valid row, does nothing.
    if (!testDone_ || row < 0) return;
    const QStringList cells = MsgGrid->Model()->Row(row);
    chosenNumber_ = cells.value(4);
    chosenText_ = cells.value(3);
    msgFilterChosen_ = false;
    RecFilterButtons[rfMessage]->setEnabled(true);
    SetRecFilter(rfMessage);
    PageControl->setCurrentIndex(tabRecList);
}

// ---------------------------------------------------------------------------------------------
// Record list

void TMainForm::BuildRecListColumns() {
    // Each non-blank trimmed line names one column of the record list, in file order. The file
    // depends on the schema setting.
    listColumns_.clear();
    bool ok = false;
    for (const QString& line : kv5::ReadLines(kv5::ProgramFile("kv5list" + settings_.schema + ".txt"), &ok)) {
        const QString name = line.trimmed();
        if (!name.isEmpty()) listColumns_ << name;
    }
}

void TMainForm::SetRecFilter(TRecFilter filter) {
    recFilter_ = filter;
    RecFilterButtons[filter]->setChecked(true);
    // Without a check, only the filter state changes; the list is built at the next check.
    if (testDone_) BuildRecList();
}

void TMainForm::BuildRecList() {
    // The titles are a line column, "DS", then one per configured field. For each field the title
    // is its list title; if that is empty, its label; and if the field is unknown, the raw name
    // from the column file.
    QStringList titles = {Tx(1), "DS"};
    for (const QString& name : listColumns_) {
        const kv5::pages::TField* f = recList_.Field(name);
        const QString title = f ? f->ListTitle(kv5::Language()) : QString();
        titles << (!f ? name : title.isEmpty() ? f->Label(kv5::Language()) : title);
    }
    RecFilterText->setText(Tx(RecFilterTextId(recFilter_)) +
                           (recFilter_ == rfMessage ? chosenNumber_ + " " + chosenText_ : QString()));
    if (!testDone_) {
        RecGrid->Model()->SetRows(titles, {});
        RecCount->setText("0" + Tx(57));
        return;
    }
    QVector<int> rows;
    // "*" lists every record from the data lines. Every other filter asks the engine for the rows
    // of its key, or of the chosen message number for "M", with duplicate rows removed.
    if (recFilter_ == rfAll) rows = AllRecordRows(lines_);
    else rows = UniqueRows(engine_.GetFileMsgData(recFilter_ == rfMessage ? chosenNumber_ : RecFilterKey(recFilter_)));
    // Rows are filled only when they are needed. The lambda keeps its own copy of rows, so later
    // changes to this local do not affect the model.
    RecGrid->Model()->SetLazyRows(titles, int(rows.size()), [this, rows](int r) {
        return FillRecordRow(lines_, rows[r], listRecList_, listColumns_, domains_, engine_.Queries(),
                             kv5::Language());
    });
    RecCount->setText(QString::number(rows.size()) + Tx(57));
    // Like the first case of a list, the first row is the current one: the record tab shows it.
    if (!rows.isEmpty()) RecGrid->selectRow(0);
    // A column holds its title and a value of up to 16 characters (a date with its hour) on one
    // line.
    QFont bold = RecGrid->font();
    bold.setBold(true);
    const QFontMetrics fm(bold);
    // Column 0 is sized for seven digits and every other column for a date with its hour. Each
    // column is as wide as the larger of its title and that sample, plus 10.
    for (int c = 0; c < titles.size(); ++c) {
        const int value = fm.horizontalAdvance(c == 0 ? "9999999" : "00.00.0000 00:00");
        RecGrid->setColumnWidth(c, qMax(fm.horizontalAdvance(titles[c]), value) + 10);
    }
}

// ---------------------------------------------------------------------------------------------
// Single record

void TMainForm::ShowRecordOfRow(int row) {
    // The first cell of a row holds the line number of its record in the data file.
    if (!testDone_ || row < 0 || row >= RecGrid->Model()->rowCount()) return;
    const int line = RecGrid->Model()->Row(row).value(0).toInt();
    shownLine_ = line;
    ShowRecordPage(line);
    // The single record is checked again, so the grid and the details show the messages of this
    // one record. They are kept in recMessages_ for RecErrGridClick.
    recMessages_ = RecheckRecord(lines_, line, layout_, dataPath_, settings_.MkOption(), settings_.LanguageChar());
    QList<QStringList> rows;
    for (const TRecMessage& m : recMessages_) rows.append({m.type, m.number, m.text});
    RecErrGrid->Model()->SetRows({Tr("Typ", "Type"), "Test", Tr("Text", "Texte")}, rows);
    // Column 0 only holds the type picture. The test column fits a sample number, and the text
    // column takes the rest.
    RecErrGrid->setColumnWidth(0, 24);
    RecErrGrid->setColumnWidth(1, QFontMetrics(RecErrGrid->font()).horizontalAdvance("W9999999") + 8);
    RecErrGrid->horizontalHeader()->setStretchLastSection(true);
    RecErrGrid->resizeRowsToContents();
}

// The record page of the case at a line; it leaves the case's values for the coding page.
void TMainForm::ShowRecordPage(int line) {
    // Any line outside 1 to the number of data lines is ignored, and the current page stays.
    if (line < 1 || line > lines_.size()) return;
    recordPage_ = kv5::pages::BuildRecordPage(kv5::pages::CaseLines(DataLines(), line), recList_, domains_,
                                              engine_.Queries(), kv5::Language(), StyleSheet());
    ShowPage(RecordViewer, recordPage_, 31);
    // Any earlier message details belonged to the previous record, so they are removed.
    DetailViewer->clear();
}

void TMainForm::ShowCodingPage() {
    // An empty record page means no record has been shown yet, so there are no values to code.
    if (recordPage_.isEmpty()) return;
    ShowPage(CodingViewer, kv5::pages::BuildCodingPage(recList_, domains_, engine_.Queries(), kv5::Language(), StyleSheet()),
             35);
}

// A row of the record-error grid: its details, and its fields marked in the record page.
void TMainForm::RecErrGridClick() {
    const int row = RecErrGrid->SelectedRow();
    // The guard covers both no selection (-1) and a grid holding more rows than recMessages_.
    if (row < 0 || row >= recMessages_.size()) return;
    const TRecMessage& m = recMessages_[row];
    kv5::pages::MessageDetailInput detail;
    detail.type = m.type;
    detail.number = m.number;
    detail.text = m.text;
    detail.correctionMode = corrMode_ != 0;
    DetailViewer->setHtml(kv5::pages::JoinPage(kv5::pages::BuildMessageDetail(detail, kv5::Language())));
    // The fields of the message's test are marked in the stored record page, which is then saved
    // and shown again.
    kv5::pages::HighlightFields(recordPage_, testVars_.FieldIds(m.number));
    ShowPage(RecordViewer, recordPage_, 31);
}

// ---------------------------------------------------------------------------------------------

QString TMainForm::QuotientText() {
    // Without a check, all three quotients are given as zero.
    return testDone_ ? kv5::pages::QuotientText(engine_.Queries()) : QString("EQ=0,WQ=0,HQ=0");
}

// PageChange loads the new tab's help topic. After a check it also carries a filter the user chose
// on one list to the other list, and it brings the record and coding tabs up to date with the
// selected row.
void TMainForm::PageChange(int index) {
    const int from = lastTab_;
    lastTab_ = index;
    LoadHelpTopic(index);
    if (!testDone_) return;
    // Only the single-type record filters E, W and H have a matching message filter. "*", EW, EWH
    // and "M" leave the message filter unchanged.
    if (from == tabRecList && index == tabMessages && recFilterChosen_) {
        recFilterChosen_ = false;
        if (recFilter_ == rfErrors) SetMsgFilter(mfErrors);
        else if (recFilter_ == rfWarnings) SetMsgFilter(mfWarnings);
        else if (recFilter_ == rfHints) SetMsgFilter(mfHints);
    } else if (from == tabMessages && index == tabRecList && msgFilterChosen_) {
        msgFilterChosen_ = false;
        // The flags are reset before the change, so each choice the user makes carries over only
        // once.
        SetRecFilter(RecFilterFor(msgFilter_));
    } else if (index == tabRecord || index == tabCoding) {
        // The filter may have changed since: the case of the selected row decides, not its place.
        const int row = RecGrid->SelectedRow();
        if (row >= 0 && RecGrid->Model()->Row(row).value(0).toInt() != shownLine_) ShowRecordOfRow(row);
        // The coding page is built from the record that was just shown, so it comes after the
        // check of the row.
        if (index == tabCoding) ShowCodingPage();
    }
}

// ---------------------------------------------------------------------------------------------
// Commands

void TMainForm::EditorClick() {
    // Before the first check there is no file to open.
    if (dataPath_.isEmpty()) return;
    const QString editor = settings_.editor;
    // The configured editor is used only if it can be found as an executable and starts; otherwise
    // the system's default handler opens the data file.
    if (!editor.isEmpty() && !QStandardPaths::findExecutable(editor).isEmpty() && QProcess::startDetached(editor, {dataPath_}))
        return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(dataPath_));
}

void TMainForm::SettingsClick() {
    TFormSettings dialog(settings_, iniPath_, this);
    // While the dialog is open, a language change renames the captions and the title straight
    // away.
    connect(&dialog, &TFormSettings::LanguageChanged, this, [this] {
        SetCaptions();
        SetTitle();
    });
    dialog.exec();
    // The help frame takes the browser from the settings again, in case the dialog changed it.
    HelpFrame->SetBrowser(settings_.browser);
}

void TMainForm::HelpClick() { HelpWindow()->ShowTopic("index"); }

// One help window: while it is open, a page asked for is shown in it and it comes to the front.
THTMLForm* TMainForm::HelpWindow() {
    // The help form is created on first use, with the main window as its parent, and is deleted
    // when it is closed.
    if (!helpForm_) {
        helpForm_ = new THTMLForm(this);
        helpForm_->setAttribute(Qt::WA_DeleteOnClose);
    }
    helpForm_->show();
    helpForm_->raise();
    helpForm_->activateWindow();
    return helpForm_;
}

// A link of the start page in the overview: a help page opens in the help window, a web address
// with the browser of the settings.
void TMainForm::OverviewLinkClick(const QUrl& url) {
    // External links go to the browser from the settings and are never shown inside the program.
    if (IsExternalLink(url)) {
        OpenLink(settings_.browser, url);
        return;
    }
    // Relative links are resolved against the overview's current source, and only local files that
    // exist are opened in the help window.
    const QUrl target = OverviewViewer->source().resolved(url);
    if (target.isLocalFile() && QFileInfo::exists(target.toLocalFile())) HelpWindow()->ShowFile(target.toLocalFile());
}

QString TMainForm::ConceptPath() const { return HelpFolder() + "/plausi/plausi40.pdf"; }

void TMainForm::ConceptClick() { QDesktopServices::openUrl(QUrl::fromLocalFile(ConceptPath())); }

void TMainForm::FaqClick() { QDesktopServices::openUrl(QUrl::fromLocalFile(HelpFolder() + "/faq.html")); }

void TMainForm::AboutClick() {
    TAboutBox box(this);
    box.exec();
}

namespace {

// The five report sections use the text ids of the first five tab captions; the coding tab has no
// section.
std::array<QString, kv5report::SectionCount> SectionTexts() {
    return {Tx(46), Tx(47), Tx(48), Tx(49), Tx(50)};
}

}  // namespace

// Gathers the report from the current state of the window: the pages, the charts, the message rows
// as filtered, and the record rows. Record pages are built on demand by the callback.
kv5report::ReportInput TMainForm::GatherReport() {
    kv5report::ReportInput in;
    // The institution is the header's number followed by a looked-up value for that number.
    in.institution = header_.burNumber + ", " + engine_.Queries().LookupField(7, header_.burNumber, 3);
    in.fileName = QFileInfo(dataPath_).fileName();
    in.titles = SectionTexts();
    in.lineWord = Tx(1);
    in.msgFilterText = MsgFilterText->text();
    in.styleSheet = kv5::FromCp1252(kv5::ReadBytes(kv5::ProgramFile("style.css")));
    in.overviewHtml = kv5::pages::JoinPage(overviewPage_);
    in.indicatorHtml = kv5::pages::JoinPage(indicatorPage_);
    in.overviewCharts = overviewCharts_;
    in.indicatorCharts = indicatorCharts_;
    for (int r = 0; r < MsgGrid->Model()->rowCount(); ++r) {
        const QStringList c = MsgGrid->Model()->Row(r);
        in.messages.append({c.value(0), c.value(1), c.value(2), c.value(3), c.value(4)});
    }
    in.recHeader = RecGrid->Model()->Titles();
    for (int r = 0; r < RecGrid->Model()->rowCount(); ++r) in.recRows.append(RecGrid->Model()->Row(r));
    // Each call shows that row's record in the window, so writing a report leaves the last
    // reported record selected in the record tab.
    in.recordPage = [this](int row) {
        ShowRecordOfRow(row);
        kv5report::RecordPage page;
        page.html = kv5::pages::JoinPage(recordPage_);
        for (int r = 0; r < RecErrGrid->Model()->rowCount(); ++r) page.errorRows.append(RecErrGrid->Model()->Row(r));
        return page;
    };
    in.titleBg = kv5::WinColor(settings_.colors.pdftitbg);
    in.oddBg = kv5::WinColor(settings_.colors.pdfoddbg);
    return in;
}

bool TMainForm::WritePdf(const kv5report::Sections& sections) {
    // The form gets a callback instead of the data, so the report is gathered only when the form
    // asks for it.
    TPrintForm form(pdfPath_, SectionTexts(), kv5::Language(), [this] { return GatherReport(); }, this);
    form.SetSections(sections);
    return form.Execute(false);
}

void TMainForm::PdfClick() {
    // Before the first check there is nothing to print, so the click is ignored.
    if (!testDone_) return;
    TPrintForm form(pdfPath_, SectionTexts(), kv5::Language(), [this] { return GatherReport(); }, this);
    // The PDF reader from the settings is passed on to the form, unlike in WritePdf, which runs
    // without the dialog.
    form.SetPdfReader(settings_.pdfreader);
    form.exec();
}
