#pragma once
// The help window: help pages with a history of at most 100 pages, back, forward, index and
// close, links followed in place, web and mail links handed to the desktop, and files dropped
// onto the window shown by their kind.
#include <QDialog>
#include <QList>
#include <QUrl>

class QTextBrowser;
class QPushButton;

class THTMLForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHistoryLimit = 100;

    explicit THTMLForm(QWidget* parent = nullptr);
    ~THTMLForm() override;

    // Shows a topic of the help folder of the language ("index" is the start page).
    void ShowTopic(const QString& topic);
    // A link clicked in the viewer: web and mail links go to the desktop, others are followed.
    void FollowLink(const QUrl& url);
    // Shows a file by its extension (.htm/.html, .txt, pictures); false for other files.
    bool ShowFile(const QString& path);
    void Back();
    void Forward();

    QTextBrowser* Viewer() const { return viewer_; }
    QPushButton* BackBtn() const { return back_; }
    QPushButton* ForBtn() const { return forward_; }
    QPushButton* IndexBtn() const { return index_; }
    int HistoryCount() const { return int(history_.size()); }
    int HistoryPosition() const { return position_; }
    QUrl Current() const { return position_ >= 0 ? history_[position_] : QUrl(); }
    // True while a help window exists.
    static bool IsOpen();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Adds a page to the history (dropping pages after the current one and the oldest past the
    // limit) and shows it.
    void Visit(const QUrl& url);
    void Display(const QUrl& url);
    void UpdateButtons();
    QTextBrowser* viewer_;
    QPushButton* back_;
    QPushButton* forward_;
    QPushButton* index_;
    QPushButton* close_;
    QList<QUrl> history_;
    int position_ = -1;
};

// Folder of the help of the current language: program folder + "/help/help" + letter.
QString HelpFolder();
