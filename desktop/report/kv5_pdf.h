#pragma once
// The PDF report of a check. Pages are laid out in PDF points on A4 (portrait or landscape):
// a title and the program line / date / page number at the top, a rule, the body on a line
// step of 10 points, and a footer with the institution line and the data file name. The
// report draws from plain inputs (message rows, record-list rows, page texts, colours) so that
// it does not depend on the main window.
#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

#include "kv5_chart.h"

class QPainter;
class QPdfWriter;
class QTextTable;

namespace kv5report {

// The five sections, in the order they are written.
enum Section { SecOverview, SecIndicators, SecMessages, SecRecList, SecRecords, SectionCount };
using Sections = std::array<bool, SectionCount>;

// A row of the message list: count, share, type letter, text, message number.
struct MessageRow {
    QString count, share, type, text, number;
};

// What a single record shows: the record page (HTML) and its error rows (type letter, message
// name, text).
struct RecordPage {
    QString html;
    QList<QStringList> errorRows;
};

struct ReportInput {
    QString programLine = "KorVan Version 5.0.8.2";
    QString date;         // empty: today's date in the locale's short format
    QString institution;  // delivery header field 1, ", " and the institution name
    QString fileName;     // the data file name without folder
    std::array<QString, SectionCount> titles;  // section titles (overview ... single record)
    QString lineWord;                         // "Zeile" / "Ligne"
    QString msgFilterText;                    // current filter text of the message list
    QString styleSheet;  // the style sheet of the pages (their table classes)
    QString overviewHtml;
    QString indicatorHtml;
    // The charts of the two pages, drawn as vectors where the page has its chart block.
    QList<kv5::charts::Chart> overviewCharts;
    QList<kv5::charts::Chart> indicatorCharts;
    QList<MessageRow> messages;
    QStringList recHeader;
    QList<QStringList> recRows;
    // The record page of a row of the record list (asked for once per row, in order).
    std::function<RecordPage(int row)> recordPage;
    QColor titleBg = QColor(0xB4, 0xC8, 0xE0);
    QColor oddBg = QColor(0xE6, 0xEE, 0xF5);
};

// One thing drawn on a page; the report keeps them when asked, for the tests.
struct DrawnText {
    int page;
    double x, y;
    bool bold;
    double size;
    QString text;
};

// The page geometry of an orientation.
struct PageGeometry {
    bool landscape;
    double right, footer, pageBreak, bodySize, smallSize;
};
const PageGeometry& Geometry(bool landscape);

inline constexpr double kLeft = 40;
inline constexpr double kFirstLine = 40;
inline constexpr double kLineStep = 10;
inline constexpr double kGridStep = 35;
inline constexpr int kGridPositions = 21;

// The report writer with its drawing operations.
class TPdfReport {
public:
    explicit TPdfReport(const ReportInput& input);
    ~TPdfReport();

    // Opens the file; false with the reason when it cannot be written.
    bool Start(const QString& path, QString* error);
    // Starts a page of a section (finishing the open one).
    void NewPage(const QString& title, bool landscape);
    // Finishes the last page and closes the file; false when writing failed.
    bool Finish(QString* error);

    // Drawing operations at the current position.
    void Text(const QString& text, bool bold = false);
    void TextAt(int column, const QString& text, bool bold = false);
    void TextAtX(double x, const QString& text, bool bold = false, double width = -1);
    void NewLine();
    void Bar(const QColor& colour);
    // A new page of the same section when the current line passed the page-break line; the
    // hook (when set) draws what every page of the section repeats.
    bool BreakIfNeeded();
    void SetPageHook(std::function<void()> hook) { pageHook_ = std::move(hook); }

    // Text of any length as lines of the given width starting at x.
    void Paragraph(double x, const QString& text, bool bold, double width);
    // The lines of a text wrapped at blanks to the given width (a longer word is cut).
    QStringList WrapText(const QString& text, bool bold, double width) const;
    // Charts two side by side from the current line on, a new page when a row does not fit.
    void Charts(const QList<kv5::charts::Chart>& charts);
    // A page whose chart block (when it has one) is replaced by the charts drawn as vectors;
    // without a block the charts follow the page. blankAsDash as for Html.
    void HtmlWithCharts(const QString& html, const QList<kv5::charts::Chart>& charts, bool shadeOdd,
                        bool blankAsDash = false);
    // An HTML page (overview, indicators, record view) drawn line by line: paragraphs and
    // headings as text, tables on the column grid with shaded title rows and odd rows. With
    // blankAsDash a table cell that holds only a no-break space (a value "0" or empty of the
    // overview's tables) is drawn as "-".
    void Html(const QString& html, bool shadeOdd, bool blankAsDash = false);

    double X() const { return x_; }
    double Y() const { return y_; }
    int Page() const { return page_; }
    const PageGeometry& Geo() const { return *geo_; }
    double TextWidth(const QString& text, bool bold) const;
    void KeepTrace(QList<DrawnText>* trace) { trace_ = trace; }

private:
    QFont Font(double size, bool bold) const;
    void DrawText(const QRectF& box, int flags, const QString& text, double size, bool bold);
    void FinishPage();
    void Table(QTextTable* table, bool shadeOdd, bool blankAsDash);

    const ReportInput& in_;
    QString date_;
    std::unique_ptr<QPdfWriter> writer_;
    std::unique_ptr<QPainter> painter_;
    const PageGeometry* geo_;
    QString title_;
    int page_ = 0;
    bool pageOpen_ = false;
    double x_ = kLeft, y_ = kFirstLine;
    QColor textColour_ = Qt::black;
    std::function<void()> pageHook_;
    QList<DrawnText>* trace_ = nullptr;
};

// Writes the report with the sections asked for. False, with the reason, when the file cannot
// be written. The trace (when given) receives every text drawn.
bool WriteReport(const QString& pdfPath, const ReportInput& input, const Sections& sections,
                 QString* error = nullptr, QList<DrawnText>* trace = nullptr);

// A Windows colour value (0x00BBGGRR).
QColor WinColor(int value);

}  // namespace kv5report
