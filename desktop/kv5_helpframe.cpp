/*
 * THelpFrame shows one topic at a time and follows local links by loading them as the new topic,
 * with no history; web and mail links go to OpenLink with the browser program set through
 * SetBrowser. IsExternalLink is shared with the help window.
 */
#include "kv5_helpframe.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "kv5_global.h"

bool IsExternalLink(const QUrl& url) {
    // The scheme is lowered first, so "HTTP:" also counts as external.
    const QString scheme = url.scheme().toLower();
    return scheme == "http" || scheme == "https" || scheme == "mailto";
}

void OpenLink(const QString& program, const QUrl& url) {
    // The desktop opens the link when the program is empty after trimming or cannot be started.
    if (!program.trimmed().isEmpty() && QProcess::startDetached(program.trimmed(), {url.toString()})) return;
    QDesktopServices::openUrl(url);
}

THelpFrame::THelpFrame(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    viewer_ = new QTextBrowser(this);
    viewer_->setOpenLinks(false);
    layout->addWidget(viewer_);
    connect(viewer_, &QTextBrowser::anchorClicked, this, &THelpFrame::FollowLink);
}

void THelpFrame::LoadTopic(const QString& path) {
    topic_ = path;
    // topic_ keeps the requested path even when the file is missing, so Topic reports it while the
    // viewer is blank.
    if (!QFileInfo::exists(path)) {
        viewer_->clear();
        return;
    }
    viewer_->setSource(QUrl::fromLocalFile(path));
}

void THelpFrame::FollowLink(const QUrl& url) {
    if (IsExternalLink(url)) {
        OpenLink(browser_, url);
        return;
    }
    const QUrl target = viewer_->source().resolved(url);
    if (target.isLocalFile()) LoadTopic(target.toLocalFile());
}
