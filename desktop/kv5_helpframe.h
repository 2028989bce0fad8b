#pragma once
// The help frame docked at the right of the main window: one help topic, links followed in
// place, web and mail links handed to the desktop.
#include <QUrl>
#include <QWidget>

class QTextBrowser;

class THelpFrame : public QWidget {
    Q_OBJECT
public:
    explicit THelpFrame(QWidget* parent = nullptr);
    void LoadTopic(const QString& path);
    QTextBrowser* Viewer() const { return viewer_; }
    QString Topic() const { return topic_; }

private slots:
    void LinkClicked(const QUrl& url);

private:
    QTextBrowser* viewer_;
    QString topic_;
};

// Opens a web or mail address with the desktop (as an address, never through a shell).
bool IsExternalLink(const QUrl& url);
