/*
 * THTMLForm keeps a list of visited URLs and a position in it. ShowTopic, followed links and
 * dropped files all go through Visit, which drops the pages ahead of the position, appends the new
 * one and caps the list, while Back and Forward only move the position. Display shows the entry by
 * its extension: text files decoded from Windows-1252, pictures wrapped in an img tag, everything
 * else loaded as HTML, and then matches the back and forward buttons to the position. A file-local
 * flag, set in the constructor and cleared in the destructor, lets IsOpen report whether a help
 * window exists.
 */
#include "kv5_help.h"

#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "kv5_global.h"
#include "kv5_helpframe.h"

namespace {

// One flag for all windows: destroying any help window clears it, even while another is still
// open.
bool gHelpOpen = false;

enum class Kind { Html, Text, Picture, Other };

Kind KindOf(const QString& path) {
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == "htm" || ext == "html") return Kind::Html;
    if (ext == "txt") return Kind::Text;
    if (ext == "bmp" || ext == "gif" || ext == "jpg" || ext == "jpeg" || ext == "png") return Kind::Picture;
    return Kind::Other;
}

}  // namespace

// The language letter is appended directly, so the folder ends in "helpd" or "helpf".
QString HelpFolder() { return kv5::ProgramFolder() + "/help/help" + QChar(kv5::Language()); }

bool THTMLForm::IsOpen() { return gHelpOpen; }

THTMLForm::THTMLForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Korvan Hilfe");
    // 80 % of the screen wide, 90 % high, at the top right corner (5 pixels in).
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // On a 1920 by 1080 area this gives 1536 by 972, with the right edge 5 pixels in from the
        // right of the area.
        const int w = area.width() * 8 / 10, h = area.height() * 9 / 10;
        setGeometry(area.x() + area.width() - w - 5, area.y() + 5, w, h);
    }
    setAcceptDrops(true);
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    back_ = new QPushButton(kv5::Tr("Zurück", "Retour"), this);
    forward_ = new QPushButton(kv5::Tr("Vorwärts", "Avancer"), this);
    index_ = new QPushButton(kv5::Tr("Index", "Index"), this);
    close_ = new QPushButton(kv5::Tr("Schliessen", "Fermer"), this);
    for (QPushButton* b : {back_, forward_, index_}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(close_);
    layout->addLayout(buttons);
    viewer_ = new QTextBrowser(this);
    // The viewer does not follow links itself; FollowLink does, so every page change passes
    // through the history.
    viewer_->setOpenLinks(false);
    viewer_->setAcceptDrops(false);  // dropped files go to the window
    layout->addWidget(viewer_);
    connect(back_, &QPushButton::clicked, this, &THTMLForm::Back);
    connect(forward_, &QPushButton::clicked, this, &THTMLForm::Forward);
    connect(index_, &QPushButton::clicked, this, [this] { ShowTopic("index"); });
    connect(close_, &QPushButton::clicked, this, &QDialog::close);
    connect(viewer_, &QTextBrowser::anchorClicked, this, &THTMLForm::FollowLink);
    gHelpOpen = true;
    UpdateButtons();
}

THTMLForm::~THTMLForm() { gHelpOpen = false; }

void THTMLForm::ShowTopic(const QString& topic) {
    // Only "index" maps to Index.htm; any other topic is a file name inside the help folder, and a
    // missing file leaves the current page as it is.
    const QString path = topic == "index" ? HelpFolder() + "/Index.htm" : HelpFolder() + '/' + topic;
    if (QFileInfo::exists(path)) Visit(QUrl::fromLocalFile(path));
}

void THTMLForm::FollowLink(const QUrl& url) {
    if (IsExternalLink(url)) {
        QDesktopServices::openUrl(url);
        return;
    }
    // Relative links resolve against the current page; with an empty history Current is an empty
    // URL.
    const QUrl target = Current().resolved(url);
    // A link to an anchor on the page already shown only scrolls and adds no history entry.
    if (url.hasFragment() && target.adjusted(QUrl::RemoveFragment) == Current().adjusted(QUrl::RemoveFragment)) {
        viewer_->scrollToAnchor(url.fragment());
        return;
    }
    // Non-local targets and links to missing files are ignored.
    if (target.isLocalFile() && QFileInfo::exists(target.toLocalFile())) Visit(target);
}

bool THTMLForm::ShowFile(const QString& path) {
    // The extension is checked first, then that the path is a regular file, so folders and unknown
    // types give false.
    if (KindOf(path) == Kind::Other || !QFileInfo(path).isFile()) return false;
    Visit(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    return true;
}

void THTMLForm::Visit(const QUrl& url) {
    // Visiting the page already shown displays it again without adding an entry.
    if (position_ >= 0 && history_[position_] == url) {
        Display(url);
        return;
    }
    // As in a browser, pages ahead of the current one are dropped; with position -1 this erases
    // from index 0 on the empty list.
    history_.erase(history_.begin() + (position_ + 1), history_.end());
    history_.append(url);
    while (history_.size() > kHistoryLimit) history_.removeFirst();
    position_ = int(history_.size()) - 1;
    Display(url);
}

void THTMLForm::Back() {
    // At position 0, or -1 with no history, there is no earlier page.
    if (position_ <= 0) return;
    Display(history_[--position_]);
}

void THTMLForm::Forward() {
    if (position_ + 1 >= history_.size()) return;
    Display(history_[++position_]);
}

void THTMLForm::Display(const QUrl& url) {
    const QString path = url.toLocalFile();
    switch (KindOf(path)) {
        case Kind::Text:
            viewer_->setPlainText(kv5::FromCp1252(kv5::ReadBytes(path)));
            setWindowTitle(QFileInfo(path).fileName());
            break;
        case Kind::Picture:
            viewer_->clear();
            viewer_->document()->setBaseUrl(url);
            // The base URL is set first so the img source resolves to the local picture file.
            viewer_->setHtml("<img src=\"" + url.toString().toHtmlEscaped() + "\">");
            setWindowTitle(QFileInfo(path).fileName());
            break;
        default: {
            viewer_->setSource(url, QTextDocument::HtmlResource);
            const QString title = viewer_->documentTitle();
            // documentTitle comes from the page's title element; without one the file name is
            // shown.
            setWindowTitle(title.isEmpty() ? QFileInfo(path).fileName() : title);
            if (url.hasFragment()) viewer_->scrollToAnchor(url.fragment());
        }
    }
    UpdateButtons();
}

void THTMLForm::UpdateButtons() {
    back_->setEnabled(position_ > 0);
    forward_->setEnabled(position_ >= 0 && position_ + 1 < history_.size());
}

void THTMLForm::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void THTMLForm::dropEvent(QDropEvent* event) {
    // The first dropped local file that can be shown is displayed, and the drop is accepted only
    // then.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile() && ShowFile(url.toLocalFile())) {
            event->acceptProposedAction();
            return;
        }
}
