#pragma once
// The help frame docked at the right of the main window: one help topic, links followed in
// place, web and mail links handed to the browser of the settings or to the desktop.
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
    // Program that opens web links (empty: the desktop's default application).
    void SetBrowser(const QString& program) { browser_ = program; }
    // A link clicked in the viewer.
    void FollowLink(const QUrl& url);

private:
    QTextBrowser* viewer_;
    QString topic_;
    QString browser_;
};

// Web and mail addresses ("http:", "https:", "mailto:") are not followed in a viewer.
bool IsExternalLink(const QUrl& url);
// Opens an address with the program given (the address as its one argument, never through a
// shell), or with the desktop when no program is set or it cannot be started.
void OpenLink(const QString& program, const QUrl& url);
