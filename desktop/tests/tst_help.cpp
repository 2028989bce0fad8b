// The help window and the help frame: history with back and forward, the index, dropped files
// by extension, and links to the web handed to the browser of the settings.
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include "kv5_global.h"
#include "kv5_help.h"
#include "kv5_helpframe.h"

namespace {

// Creates any missing parent folders first, so nested help paths can be written in one call.
// Returns true only when the file opened and every byte was written.
bool Write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Builds a minimal HTML page; its title is what the help window is expected to show as its window
// title.
QByteArray Page(const char* title, const char* body) {
    return QByteArray("<html><head><title>") + title + "</title></head><body>" + body + "</body></html>";
}

}  // namespace

// Receives the addresses the desktop would open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Collects addresses in arrival order. It is shared by every test, so each test clears it
    // before checking.
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

// All tests share one temporary program folder and one URL catcher, both set up once in
// initTestCase.
class TestHelp : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void twoLinksAndTwoStepsBack();
    void historyKeepsAtMostHundredPages();
    void droppedFilesByExtension();
    void webLinksLeaveTheViewer();
    void helpFrameWebLinkGoesToTheBrowser();
    void shippedPagesLinkToPagesThatExist();
    void checkConceptOfEachLanguage();

private:
    // Serves as the program folder for the whole run and is deleted when the test object is
    // destroyed.
    QTemporaryDir dir_;
    UrlCatcher catcher_;
};

// Runs once before all tests. With language 'd' the tests expect topics to be found under
// help/helpd of the program folder.
void TestHelp::initTestCase() {
    kv5::SetProgramFolder(dir_.path());
    kv5::SetLanguage('d');
    const QString help = dir_.path() + "/help/helpd/";
    QVERIFY(Write(help + "Index.htm", Page("Inhalt", "<a href=\"register/a.html\">A</a>")));
    QVERIFY(Write(help + "register/a.html", Page("Seite A", "<a href=\"b.html\">B</a> <a href=\"http://example.org/x\">Web</a>"
                                                 " <a href=\"mailto:info@example.org\">Mail</a>")));
    QVERIFY(Write(help + "register/b.html", Page("Seite B", "<a href=\"../Index.htm\">Inhalt</a>")));
    // Gives the history test enough distinct pages to overflow the history limit.
    for (int i = 0; i < 120; ++i)
        QVERIFY(Write(help + QString("p%1.html").arg(i), Page("P", "<p>x</p>")));
    // Routes http and mailto opens to the catcher, so no real browser or mail program starts
    // during the tests.
    QDesktopServices::setUrlHandler("http", &catcher_, "open");
    QDesktopServices::setUrlHandler("mailto", &catcher_, "open");
}

void TestHelp::twoLinksAndTwoStepsBack() {
    // IsOpen must be false with no form, true while one exists, and false again once the scoped
    // form below is destroyed.
    QVERIFY(!THTMLForm::IsOpen());
    {
        THTMLForm form;
        QVERIFY(THTMLForm::IsOpen());
        form.ShowTopic("index");
        QCOMPARE(form.windowTitle(), QString("Inhalt"));
        QVERIFY(!form.BackBtn()->isEnabled());
        QVERIFY(!form.ForBtn()->isEnabled());
        form.FollowLink(QUrl("register/a.html"));
        QCOMPARE(form.windowTitle(), QString("Seite A"));
        form.FollowLink(QUrl("b.html"));
        QCOMPARE(form.windowTitle(), QString("Seite B"));
        QVERIFY(form.BackBtn()->isEnabled());
        QVERIFY(!form.ForBtn()->isEnabled());

        form.BackBtn()->click();
        QCOMPARE(form.windowTitle(), QString("Seite A"));
        form.BackBtn()->click();
        QCOMPARE(form.windowTitle(), QString("Inhalt"));
        QCOMPARE(form.Current().fileName(), QString("Index.htm"));
        QVERIFY(!form.BackBtn()->isEnabled());
        QVERIFY(form.ForBtn()->isEnabled());

        form.ForBtn()->click();
        QCOMPARE(form.windowTitle(), QString("Seite A"));
        // A new link drops the pages ahead.
        form.FollowLink(QUrl("b.html"));
        // History trace: Index, A, B; two steps back to Index; forward to A. Following b.html
        // drops the old B and adds a new one, then the index is appended, so the count is 4.
        form.IndexBtn()->click();
        QCOMPARE(form.Current().fileName(), QString("Index.htm"));
        QCOMPARE(form.HistoryCount(), 4);
        QVERIFY(!form.ForBtn()->isEnabled());
    }
    QVERIFY(!THTMLForm::IsOpen());
}

void TestHelp::historyKeepsAtMostHundredPages() {
    THTMLForm form;
    form.ShowTopic("index");
    // Visits 121 pages in all, the index plus p0 to p119.
    for (int i = 0; i < 120; ++i) form.FollowLink(QUrl(QString("p%1.html").arg(i)));
    QCOMPARE(form.HistoryCount(), THTMLForm::kHistoryLimit);
    // Keeping the newest hundred drops the index and p0 to p19. Extra Back calls past the oldest
    // entry must do nothing, so 200 steps stop at p20.
    for (int i = 0; i < 200; ++i) form.Back();
    QCOMPARE(form.Current().fileName(), QString("p20.html"));
    QVERIFY(!form.BackBtn()->isEnabled());
}

void TestHelp::droppedFilesByExtension() {
    THTMLForm form;
    form.ShowTopic("index");
    // The upper-case extension checks that the extension test ignores case.
    const QString png = dir_.path() + "/drop/Bild.PNG";
    QImage image(12, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QDir().mkpath(dir_.path() + "/drop");
    QVERIFY(image.save(png, "PNG"));
    QVERIFY(Write(dir_.path() + "/drop/notiz.txt", "Zeile <b>eins</b>\n"));
    QVERIFY(Write(dir_.path() + "/drop/daten.dat", "MX|"));

    // The drag-enter event must be accepted for every file, even the ignored .dat. The choice by
    // extension is made only on the drop.
    auto drop = [&](const QString& path) {
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(path)});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&form, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&form, &event);
    };

    drop(png);
    QCOMPARE(form.Current(), QUrl::fromLocalFile(png));
    const QString html = form.Viewer()->toHtml();
    QVERIFY2(html.contains("<img") && html.contains("Bild.PNG"), qPrintable(html));
    // Checks that the picture is actually loaded as a 12-pixel-wide resource of the document, not
    // just referred to by an img tag.
    const QVariant loaded = form.Viewer()->document()->resource(QTextDocument::ImageResource, QUrl::fromLocalFile(png));
    const QImage shown = loaded.value<QImage>();
    QVERIFY2(!shown.isNull() && shown.width() == 12, "the picture is not loaded");

    drop(dir_.path() + "/drop/notiz.txt");
    // A text file is shown literally, so its markup stays visible as text instead of being
    // rendered.
    QCOMPARE(form.Viewer()->toPlainText().trimmed(), QString("Zeile <b>eins</b>"));

    // Any other kind is ignored.
    drop(dir_.path() + "/drop/daten.dat");
    QCOMPARE(form.Current().fileName(), QString("notiz.txt"));
    // ShowFile refuses unknown kinds directly as well, not only through a drop.
    QVERIFY(!form.ShowFile(dir_.path() + "/drop/daten.dat"));
}

void TestHelp::webLinksLeaveTheViewer() {
    THTMLForm form;
    form.ShowTopic("register/a.html");
    catcher_.urls.clear();
    form.FollowLink(QUrl("http://example.org/x"));
    // The upper-case scheme must still reach the mailto handler.
    form.FollowLink(QUrl("MAILTO:info@example.org"));
    QCOMPARE(catcher_.urls.size(), 2);
    QCOMPARE(catcher_.urls[0], QUrl("http://example.org/x"));
    QCOMPARE(form.Current().fileName(), QString("a.html"));
    // Web and mail links leave both the current page and the history unchanged.
    QCOMPARE(form.HistoryCount(), 1);
}

void TestHelp::helpFrameWebLinkGoesToTheBrowser() {
    THelpFrame frame;
    frame.LoadTopic(dir_.path() + "/help/helpd/register/a.html");
    // No browser set: the desktop opens the address.
    catcher_.urls.clear();
    frame.FollowLink(QUrl("http://example.org/x"));
    QCOMPARE(catcher_.urls, QList<QUrl>{QUrl("http://example.org/x")});

    // A browser set: it gets the address as its one argument.
    const QString marker = dir_.path() + "/browser.args";
    const QString browser = dir_.path() + "/browser.sh";
    // The script writes each argument it receives on its own line to the marker file, so a single
    // line proves the address came as one argument.
    QVERIFY(Write(browser, QString("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\n").arg(marker).toUtf8()));
    // The script must be executable by its owner, or the frame cannot start it.
    QFile::setPermissions(browser, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    frame.SetBrowser(browser);
    catcher_.urls.clear();
    // A space and a semicolon in the address check that it is not split or interpreted on the way
    // to the browser.
    frame.FollowLink(QUrl("http://example.org/a b;c"));
    auto read = [&] {
        QFile f(marker);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    // The browser runs asynchronously, so the test waits until the marker file holds a complete
    // line.
    QTRY_VERIFY(read().endsWith('\n'));
    QCOMPARE(read(), QUrl("http://example.org/a b;c").toString() + '\n');
    // With a browser set, the desktop handler must not receive the address.
    QVERIFY(catcher_.urls.isEmpty());

    // Other links are followed in the frame.
    frame.FollowLink(QUrl("b.html"));
    // The relative link resolves against the folder of the current topic, register/.
    QVERIFY(frame.Topic().endsWith("register/b.html"));
}

// The help pages of both languages: every page the program opens exists, and every local link
// of every page leads to a page that exists.
void TestHelp::shippedPagesLinkToPagesThatExist() {
    // The pages the program opens directly; each must exist in both language folders.
    const QStringList opened = {"Index.htm", "register/intro.html", "register/r_ueber.html", "register/r_indik.html",
                                "register/r_meldu.html", "register/r_liste.html", "register/r_recor.html",
                                "register/r_codie.html"};
    // Captures the value of every double-quoted href attribute.
    static const QRegularExpression href(R"re(href="([^"]+)")re");
    for (const char* lang : {"helpd", "helpf"}) {
        const QString folder = QString(KV5_DESKTOP_DATA) + "/help/" + lang + "/";
        for (const QString& page : opened) QVERIFY2(QFileInfo::exists(folder + page), qPrintable(folder + page));
        QDirIterator it(folder, {"*.htm", "*.html"}, QDir::Files, QDirIterator::Subdirectories);
        int pages = 0;
        while (it.hasNext()) {
            const QString page = it.next();
            ++pages;
            QFile f(page);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QString text = QString::fromLatin1(f.readAll());
            QVERIFY2(text.contains("<title>"), qPrintable(page));
            for (auto m = href.globalMatch(text); m.hasNext();) {
                const QUrl link(m.next().captured(1));
                // External and https links are skipped; only local targets are checked on disk.
                if (IsExternalLink(link) || link.scheme() == "https") continue;
                // Drops the fragment and resolves the path against the linking page's own folder,
                // so "../Index.htm" is looked up one level up.
                const QString target = QFileInfo(page).dir().filePath(link.adjusted(QUrl::RemoveFragment).path());
                QVERIFY2(QFileInfo::exists(target), qPrintable(page + " -> " + link.toString()));
            }
        }
        // A minimum page count keeps a wrong or empty folder from passing with nothing checked.
        QVERIFY(pages >= 12);
    }
}

// The check concept of the help menu lists the release's checks in the language of its folder.
void TestHelp::checkConceptOfEachLanguage() {
    const struct {
        const char* folder;
        QString title, check;
    } cases[] = {{"helpd", "Plausibilisierungskonzept", "MX Feld 1 (BUR-Nummer des Betriebs) fehlt."},
                 {"helpf", QString::fromUtf8("Concept de plausibilité"), "MX champ 1"}};
    for (const auto& c : cases) {
        // The concept document is looked up in the distribution folder, per language folder.
        const QString pdf = QString(KV5_DIST_DIR) + "/help/" + c.folder + "/plausi/plausi40.pdf";
        QVERIFY2(QFile::exists(pdf), qPrintable(pdf));
        QProcess text;
        // Extracts the PDF's text to standard output, given as "-", so it can be searched; the
        // pdftotext tool must be installed.
        text.start("pdftotext", {pdf, "-"});
        // Allows up to a minute for the extraction before failing.
        QVERIFY(text.waitForFinished(60000));
        const QString all = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY(all.contains(c.title));
        QVERIFY2(all.contains(c.check), qPrintable(all.left(400)));
        QVERIFY(all.contains("D0684"));
    }
}

// Creates the application object required by the widgets and runs every private slot as a test.
QTEST_MAIN(TestHelp)
#include "tst_help.moc"
