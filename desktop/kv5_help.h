#pragma once
// The help window: help topics with back, forward, index and close.
#include <QDialog>
#include <QUrl>

class QTextBrowser;
class QPushButton;

class THTMLForm : public QDialog {
    Q_OBJECT
public:
    explicit THTMLForm(QWidget* parent = nullptr);
    // Shows a topic of the help folder of the language ("index" is the start page).
    void ShowTopic(const QString& topic);
    QTextBrowser* Viewer() const { return viewer_; }

private slots:
    void LinkClicked(const QUrl& url);

private:
    void UpdateButtons();
    QTextBrowser* viewer_;
    QPushButton* back_;
    QPushButton* forward_;
    QPushButton* index_;
    QPushButton* close_;
};

// Folder of the help of the current language: program folder + "/help/help" + letter.
QString HelpFolder();
