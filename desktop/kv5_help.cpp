#include "kv5_help.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "kv5_global.h"
#include "kv5_helpframe.h"

QString HelpFolder() { return kv5::ProgramFolder() + "/help/help" + QChar(kv5::Language()); }

THTMLForm::THTMLForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(kv5::Tr("Hilfe", "Aide"));
    resize(800, 600);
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
    viewer_->setOpenLinks(false);
    layout->addWidget(viewer_);
    connect(back_, &QPushButton::clicked, viewer_, &QTextBrowser::backward);
    connect(forward_, &QPushButton::clicked, viewer_, &QTextBrowser::forward);
    connect(index_, &QPushButton::clicked, this, [this] { ShowTopic("index"); });
    connect(close_, &QPushButton::clicked, this, &QDialog::close);
    connect(viewer_, &QTextBrowser::anchorClicked, this, &THTMLForm::LinkClicked);
    connect(viewer_, &QTextBrowser::historyChanged, this, &THTMLForm::UpdateButtons);
    UpdateButtons();
}

void THTMLForm::ShowTopic(const QString& topic) {
    const QString path = topic == "index" ? HelpFolder() + "/Index.htm" : HelpFolder() + '/' + topic;
    if (QFileInfo::exists(path)) viewer_->setSource(QUrl::fromLocalFile(path));
}

void THTMLForm::LinkClicked(const QUrl& url) {
    if (IsExternalLink(url)) {
        QDesktopServices::openUrl(url);
        return;
    }
    viewer_->setSource(viewer_->source().resolved(url));
}

void THTMLForm::UpdateButtons() {
    back_->setEnabled(viewer_->isBackwardAvailable());
    forward_->setEnabled(viewer_->isForwardAvailable());
}
