/*
 * Lays out a PDF report on A4 pages with QPdfWriter and QPainter at 72 dpi, so one unit is one
 * point. TPdfReport keeps a cursor (x_, y_): text calls move it right, and NewLine moves it down a
 * line and back to the left margin. NewPage closes the previous page's footer and draws the title,
 * header line and rule. BreakIfNeeded starts a new page once the cursor passes the geometry's
 * break line, then runs a page hook that tables and lists use to repeat their header row. HTML
 * pages are parsed by QTextDocument: tables are laid out on a column grid and other blocks wrapped
 * as paragraphs. WriteReport calls Start, then NewPage and a section writer per chosen section,
 * then Finish; an optional trace records each drawn text with page and position.
 */
#include "kv5_pdf.h"

#include "kv5_chartfiles.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>
#include <cmath>

namespace kv5report {

namespace {

// Arial is not part of this platform; Liberation Sans has the same metrics.
const char* const kFamily = "Liberation Sans";
// Vertical positions are in points from the top of the page. kHeaderBox is the width kept at the
// right for the header and footer lines.
constexpr double kTitleSize = 11;
constexpr double kTitleTop = 20;
constexpr double kHeaderTop = 23;
constexpr double kHeaderBox = 400;
constexpr double kRuleTop = 32;
constexpr double kBarHeight = 11;

// The flag at the front of each geometry matches the orientation Geometry hands it out for.
// BreakIfNeeded passes that flag back to NewPage so a continued page keeps its orientation.
const PageGeometry kLandscape{true, 805, 570, 550, 8, 7};
const PageGeometry kPortrait{false, 570, 815, 780, 7, 6};

// The current date in the system locale's short form, used when the input brings no date.
QString Today() { return QLocale().toString(QDate::currentDate(), QLocale::ShortFormat); }

// Text of a table cell: its blocks joined by blanks.
QString CellText(const QTextTableCell& cell) {
    // simplified collapses inner white space, and empty blocks are dropped, so the parts are
    // joined by single blanks.
    QStringList parts;
    for (auto it = cell.begin(); !it.atEnd(); ++it) {
        const QString t = it.currentBlock().text().simplified();
        if (!t.isEmpty()) parts << t;
    }
    return parts.join(' ');
}

// A cell that holds only no-break spaces: how a page writes a value "0" or empty.
bool CellIsBlankValue(const QTextTableCell& cell) {
    QString raw;
    for (auto it = cell.begin(); !it.atEnd(); ++it) raw += it.currentBlock().text();
    // trimmed counts no-break spaces as white space. The result is true only for a cell of white
    // space that contains at least one no-break space, so a truly empty cell gives false.
    return raw.contains(QChar::Nbsp) && raw.trimmed().isEmpty();
}

bool BlockIsBold(const QTextBlock& block) {
    // Heading blocks count as bold. Otherwise the first fragment with visible text decides, bold
    // meaning DemiBold weight or more.
    if (block.blockFormat().headingLevel() > 0) return true;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        if (f.text().trimmed().isEmpty()) continue;
        return f.charFormat().fontWeight() >= QFont::DemiBold;
    }
    return false;
}

bool CellIsBold(const QTextTableCell& cell) {
    // The first block with visible text decides, and a cell without any is not bold.
    for (auto it = cell.begin(); !it.atEnd(); ++it) {
        const QTextBlock b = it.currentBlock();
        if (!b.text().trimmed().isEmpty()) return BlockIsBold(b);
    }
    return false;
}

QString ShortHeader(const QString& title) {
    // The two long column titles are replaced by two-letter ones, and any other title is kept.
    if (title.startsWith("Diagno")) return "HD";
    if (title.startsWith("Hauptb")) return "HB";
    return title;
}

}  // namespace

const PageGeometry& Geometry(bool landscape) { return landscape ? kLandscape : kPortrait; }

// The value packs red in the lowest byte, green in the next and blue in the third. 0x0000FF gives
// pure red and 0xFF0000 pure blue.
QColor WinColor(int value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }

TPdfReport::TPdfReport(const ReportInput& input)
    : in_(input), date_(input.date.isEmpty() ? Today() : input.date), geo_(&kLandscape) {}

TPdfReport::~TPdfReport() {
    // An active painter is ended here if Finish was never reached, which closes the PDF file.
    if (painter_ && painter_->isActive()) painter_->end();
}

bool TPdfReport::Start(const QString& path, QString* error) {
    // The writer would fail silently: find out first whether the file can be written.
    QFile probe(path);
    if (!probe.open(QIODevice::WriteOnly)) {
        if (error) *error = path + ": " + probe.errorString();
        return false;
    }
    probe.close();
    writer_ = std::make_unique<QPdfWriter>(path);
    writer_->setResolution(72);  // one unit is one PDF point
    writer_->setCreator(in_.programLine);
    writer_->setTitle(in_.fileName);
    painter_ = std::make_unique<QPainter>();
    // page_ at 0 tells NewPage to begin the painter rather than add a page.
    page_ = 0;
    pageOpen_ = false;
    return true;
}

QFont TPdfReport::Font(double size, bool bold) const {
    // With the writer at 72 dpi, a point size is also the size in drawing units.
    QFont f(kFamily);
    f.setPointSizeF(size);
    f.setBold(bold);
    return f;
}

double TPdfReport::TextWidth(const QString& text, bool bold) const {
    // Widths are measured against the writer's device so that they agree with what DrawText draws.
    return QFontMetricsF(Font(geo_->bodySize, bold), writer_.get()).horizontalAdvance(text);
}

void TPdfReport::DrawText(const QRectF& box, int flags, const QString& text, double size, bool bold) {
    const QFont font = Font(size, bold);
    painter_->setFont(font);
    painter_->drawText(box, flags | Qt::AlignTop | Qt::TextSingleLine, text);
    // The trace records the left edge the text really takes. Right-aligned text in a box ending at
    // 804, with a width of 100, is recorded at 704.
    if (trace_) {
        double left = box.left();
        if (flags & Qt::AlignRight)
            left = box.right() - QFontMetricsF(font, writer_.get()).horizontalAdvance(text);
        trace_->append({page_, left, box.top(), bold, size, text});
    }
}

void TPdfReport::NewPage(const QString& title, bool landscape) {
    // The footer of the open page is drawn first, while the painter still points at it.
    if (pageOpen_) FinishPage();
    geo_ = &Geometry(landscape);
    const QPageLayout layout(QPageSize(QPageSize::A4),
                             landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                             QPageLayout::Point);
    // The layout is set before newPage or begin so that the new page takes this orientation.
    writer_->setPageLayout(layout);
    // begin on the writer opens the first page, so newPage is called only for later pages.
    if (page_ == 0)
        painter_->begin(writer_.get());
    else
        writer_->newPage();
    ++page_;
    pageOpen_ = true;
    title_ = title;

    painter_->setPen(Qt::black);
    // The title box stops kHeaderBox short of the right edge, leaving room for the header with
    // program, date and page number.
    DrawText(QRectF(kLeft, kTitleTop, geo_->right - kLeft - kHeaderBox, 16), Qt::AlignLeft, title, kTitleSize, true);
    DrawText(QRectF(geo_->right - 1 - kHeaderBox, kHeaderTop, kHeaderBox, 12), Qt::AlignRight,
             in_.programLine + " / " + date_ + " / " + QString::number(page_), geo_->bodySize, true);
    painter_->fillRect(QRectF(kLeft, kRuleTop, geo_->right - kLeft, 1), Qt::black);
    // The cursor goes back to the first text line below the rule, with black text.
    x_ = kLeft;
    y_ = kFirstLine;
    textColour_ = Qt::black;
}

void TPdfReport::FinishPage() {
    painter_->setPen(Qt::black);
    // The footer rule and line sit just below the geometry's footer position, right-aligned like
    // the header.
    painter_->fillRect(QRectF(kLeft, geo_->footer + 4, geo_->right - kLeft, 0.5), Qt::black);
    DrawText(QRectF(geo_->right - 1 - kHeaderBox, geo_->footer + 6, kHeaderBox, 12), Qt::AlignRight,
             in_.institution + " / " + in_.fileName, geo_->bodySize, true);
    pageOpen_ = false;
}

bool TPdfReport::Finish(QString* error) {
    // Without Start there is no painter and the report fails.
    if (!painter_) return false;
    if (pageOpen_) FinishPage();
    // A failing end is reported only as "PDF".
    if (painter_->isActive() && !painter_->end()) {
        if (error) *error = "PDF";
        return false;
    }
    return true;
}

void TPdfReport::Text(const QString& text, bool bold) {
    // The text is drawn at the cursor in the current colour, and x_ moves on by its width so the
    // next call continues on the same line.
    const double w = TextWidth(text, bold);
    painter_->setPen(textColour_);
    DrawText(QRectF(x_, y_, w + 1, 12), Qt::AlignLeft, text, geo_->bodySize, bold);
    x_ += w;
}

void TPdfReport::TextAt(int column, const QString& text, bool bold) {
    // Grid columns are kGridStep apart from the left margin.
    TextAtX(kLeft + column * kGridStep, text, bold);
}

void TPdfReport::TextAtX(double x, const QString& text, bool bold, double width) {
    QString shown = text;
    // With a width given, the text is cut to that width with an ellipsis.
    if (width > 0) shown = QFontMetricsF(Font(geo_->bodySize, bold), writer_.get()).elidedText(text, Qt::ElideRight, width);
    x_ = x;
    Text(shown, bold);
}

void TPdfReport::NewLine() {
    y_ += kLineStep;
    x_ = kLeft;
    // The colour is reset so that white text chosen for a dark bar ends with its line.
    textColour_ = Qt::black;
}

void TPdfReport::Bar(const QColor& colour) {
    // The bar runs from the cursor to the right edge and starts one point above the text line.
    painter_->fillRect(QRectF(x_, y_ - 1, geo_->right - x_, kBarHeight), colour);
    // Text on a dark bar is written in white so that it stays readable.
    textColour_ = colour.lightnessF() < 0.5 ? Qt::white : Qt::black;
}

bool TPdfReport::BreakIfNeeded() {
    // Nothing happens until the cursor has passed the break line. The new page keeps the title and
    // orientation, and the hook redraws a pending header.
    if (y_ <= geo_->pageBreak) return false;
    NewPage(title_, geo_->landscape);
    if (pageHook_) pageHook_();
    return true;
}

QStringList TPdfReport::WrapText(const QString& text, bool bold, double width) const {
    const QFontMetricsF fm(Font(geo_->bodySize, bold), writer_.get());
    QStringList lines;
    QString line;
    // Words are packed greedily, and a word that does not fit starts the next line. "aa bb cc"
    // with room for two words gives "aa bb" and "cc".
    for (const QString& word : text.split(' ', Qt::SkipEmptyParts)) {
        const QString candidate = line.isEmpty() ? word : line + ' ' + word;
        if (!line.isEmpty() && fm.horizontalAdvance(candidate) > width)
            lines << line, line = word;
        else
            line = candidate;
    }
    if (!line.isEmpty()) lines << line;
    // A single word wider than the width is cut with an ellipsis.
    for (QString& l : lines) l = fm.elidedText(l, Qt::ElideRight, width);
    return lines;
}

void TPdfReport::Paragraph(double x, const QString& text, bool bold, double width) {
    for (const QString& line : WrapText(text, bold, width)) {
        // The break check comes before each line, so a long paragraph carries on onto the next
        // page.
        BreakIfNeeded();
        TextAtX(x, line, bold);
        NewLine();
    }
}

// The first pass collects each row's cell texts and marks rows whose filled cells are all bold as
// title rows. It also measures, in bold plus 4 points, what each column and its longest word need.
// Cells covered by another cell's span stay empty.
void TPdfReport::Table(QTextTable* table, bool shadeOdd, bool blankAsDash) {
    const int rows = table->rows(), cols = table->columns();
    if (rows == 0 || cols == 0) return;
    QList<QStringList> text(rows);
    QList<bool> title(rows);
    QList<double> need(cols, 0.0);  // the width each column's own (not spanning) cells need
    QList<double> word(cols, 0.0);  // the width of its longest word
    auto longestWord = [&](const QString& t) {
        double w = 0;
        for (const QString& part : t.split(' ', Qt::SkipEmptyParts)) w = std::max(w, TextWidth(part, true) + 4);
        return w;
    };
    struct Span {
        int column, count;
        double width;
    };
    QList<Span> spans;  // cells spanning columns before the last one
    for (int r = 0; r < rows; ++r) {
        bool allBold = true, any = false;
        for (int c = 0; c < cols; ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            // A covered position reports the row and column of its spanning cell, so only the
            // cell's own top-left position counts it.
            const bool own = cell.row() == r && cell.column() == c;
            QString t = own ? CellText(cell) : QString();
            // With blankAsDash, a cell of no-break spaces is shown as "-".
            if (own && blankAsDash && t.isEmpty() && CellIsBlankValue(cell)) t = QStringLiteral("-");
            text[r] << t;
            if (!t.isEmpty()) any = true, allBold = allBold && CellIsBold(cell);
            if (own && !t.isEmpty()) {
                if (cell.columnSpan() == 1)
                    need[c] = std::max(need[c], TextWidth(t, true) + 4);
                else if (c + cell.columnSpan() < cols)
                    spans.append({c, cell.columnSpan(), TextWidth(t, true) + 4});
                if (cell.columnSpan() == 1 || c + cell.columnSpan() < cols) word[c] = std::max(word[c], longestWord(t));
            }
        }
        title[r] = any && allBold;
    }
    // A spanning cell widens the first of its columns when the columns together are too narrow.
    for (const Span& s : spans) {
        double sum = 0;
        for (int c = s.column; c < s.column + s.count; ++c) sum += need[c];
        if (sum < s.width) need[s.column] += s.width - sum;
    }
    // A column is at least as wide as its longest word, so wrapping never has to cut a word while
    // space allows.
    for (int c = 0; c < cols; ++c) need[c] = std::max(need[c], word[c]);

    // Columns on the grid: each as many grid steps as its texts need when that fits (the last one
    // runs on to the right edge). Else the columns whose texts fit one step keep one step, those
    // that only spanning cells cover take none, and the wider ones (names, texts) share the rest
    // of the page by what they need; their texts wrap within the cell. Else the width is shared
    // out evenly.
    const double avail = geo_->right - kLeft;
    const int positions = std::min(kGridPositions, int(avail / kGridStep));
    auto steps = [&](int c) { return std::max(1, int(std::ceil(need[c] / kGridStep))); };
    QList<double> xs(cols);
    int total = 1;
    // total counts the steps of every column but the last, plus one for the last. Needs of 1.2 and
    // 0.5 steps before a last column give 2 + 1 + 1 = 4 positions.
    for (int c = 0; c + 1 < cols; ++c) total += steps(c);
    if (total <= positions) {
        int at = 0;
        for (int c = 0; c < cols; ++c) {
            xs[c] = kLeft + at * kGridStep;
            at += steps(c);
        }
    } else {
        // Each column starts at one grid step. A column with no need gets zero, as its spanning
        // cell carries the width.
        QList<double> width(cols, kGridStep);
        double narrow = 0, wideNeed = 0;
        int wide = 0;
        for (int c = 0; c < cols; ++c) {
            if (need[c] <= 0)
                width[c] = 0;  // only spanned: its spanning cell carries the width
            else if (need[c] <= kGridStep)
                narrow += kGridStep;
            else
                wideNeed += need[c], ++wide;
        }
        // The wide columns get their longest word at least, then the rest by what more they need.
        double words = 0;
        for (int c = 0; c < cols; ++c)
            if (need[c] > kGridStep) words += std::max(word[c], kGridStep);
        // rest is the room left once narrow columns have their step and wide columns their longest
        // word.
        const double rest = avail - narrow - words;
        if (rest >= 0) {
            for (int c = 0; c < cols; ++c) {
                if (need[c] <= kGridStep) continue;
                const double least = std::max(word[c], kGridStep);
                // Each wide column gets its least width plus a share of rest in proportion to what
                // it needs beyond that, never more than it needs. max(1.0, ...) keeps the divisor
                // at least one.
                width[c] = least + std::min(need[c] - least, rest * (need[c] - least) / std::max(1.0, wideNeed - words));
            }
        } else {
            // When even the longest words do not fit, every column gets an equal share.
            for (double& w : width) w = avail / cols;
        }
        double x = kLeft;
        for (int c = 0; c < cols; ++c) xs[c] = x, x += width[c];
    }

    auto drawRow = [&](int r) {
        // A text runs on over the empty cells after it, the row's last text to the right edge;
        // a text wider than that wraps within its cell and the row grows by its lines.
        QList<int> filled;
        for (int c = 0; c < cols; ++c)
            if (!text[r][c].isEmpty()) filled << c;
        QList<QStringList> cellLines;
        qsizetype height = 1;
        for (int k = 0; k < filled.size(); ++k) {
            const int c = filled[k];
            // A cell may use the space up to the next filled cell, less 2 points, or up to the
            // right edge for the last one.
            const double width = (k + 1 < filled.size() ? xs[filled[k + 1]] : geo_->right) - xs[c] - 2;
            // Title rows and the first column are bold, and they are wrapped in the same weight
            // they are drawn in.
            cellLines << WrapText(text[r][c], title[r] || c == 0, width);
            height = std::max(height, cellLines.last().size());
        }
        for (qsizetype line = 0; line < height; ++line) {
            // The bar is drawn on every line of a wrapped row, so the whole row is shaded.
            if (title[r])
                Bar(in_.titleBg);
            else if (shadeOdd && r % 2 == 1)
                Bar(in_.oddBg);
            // Each cell starts from the colour Bar chose for this line.
            const QColor colour = textColour_;
            for (int k = 0; k < filled.size(); ++k) {
                if (line >= cellLines[k].size()) continue;
                textColour_ = colour;
                TextAtX(xs[filled[k]], cellLines[k][line], title[r] || filled[k] == 0);
            }
            NewLine();
        }
    };
    // Only a first row that is a title is repeated at the top of each page the table breaks onto.
    const int head = title[0] ? 0 : -1;
    // The hook captures this call's locals by reference, so the previous hook is saved here and
    // put back after the rows.
    auto previousHook = pageHook_;
    if (head == 0) pageHook_ = [&] { drawRow(0); };
    for (int r = 0; r < rows; ++r) {
        BreakIfNeeded();
        drawRow(r);
    }
    pageHook_ = previousHook;
    // The extra line leaves a gap after the table.
    NewLine();
}

// The document is parsed with the input's style sheet. Tables go to Table and other nested frames
// are walked recursively. Each non-empty block becomes a paragraph over the full width, and a
// heading gets a blank line before it unless it starts the page.
void TPdfReport::Html(const QString& html, bool shadeOdd, bool blankAsDash) {
    QTextDocument doc;
    doc.setDefaultStyleSheet(in_.styleSheet);
    doc.setHtml(html);
    std::function<void(QTextFrame*)> walk = [&](QTextFrame* frame) {
        for (auto it = frame->begin(); !it.atEnd(); ++it) {
            if (QTextFrame* child = it.currentFrame()) {
                if (auto* table = qobject_cast<QTextTable*>(child))
                    Table(table, shadeOdd, blankAsDash);
                else
                    walk(child);
                continue;
            }
            const QTextBlock block = it.currentBlock();
            const QString text = block.text().simplified();
            if (text.isEmpty()) continue;
            const bool heading = block.blockFormat().headingLevel() > 0;
            if (heading && y_ > kFirstLine) NewLine();
            Paragraph(kLeft, text, BlockIsBold(block), geo_->right - kLeft);
        }
    };
    walk(doc.rootFrame());
}

void TPdfReport::Charts(const QList<kv5::charts::Chart>& charts) {
    constexpr double kGap = 15, kHeight = 215;
    // Charts stand two to a row, each half of the width between the margins less the gap.
    const double width = (geo_->right - kLeft - kGap) / 2;
    kv5::charts::ChartStyle style;
    style.family = kFamily;
    style.fontSize = geo_->bodySize;
    for (int i = 0; i < charts.size(); i += 2) {
        // A new page is started when the chart row would reach more than one line past the break
        // line. The page hook runs as in BreakIfNeeded.
        if (y_ + kHeight > geo_->pageBreak + kLineStep) {
            NewPage(title_, geo_->landscape);
            if (pageHook_) pageHook_();
        }
        for (int k = i; k < std::min<int>(i + 2, int(charts.size())); ++k) {
            const QRectF box(kLeft + (k - i) * (width + kGap), y_, width, kHeight);
            kv5::charts::DrawChart(*painter_, box, charts[k], style);
            if (trace_) trace_->append({page_, box.left(), box.top(), true, geo_->bodySize, charts[k].title});
        }
        y_ += kHeight + kLineStep;
        x_ = kLeft;
    }
}

void TPdfReport::HtmlWithCharts(const QString& html, const QList<kv5::charts::Chart>& charts, bool shadeOdd, bool blankAsDash) {
    // The charts replace the marked block in the HTML. Without both markers in order, they follow
    // the HTML instead.
    const qsizetype start = html.indexOf(QLatin1String(kv5::charts::kBlockStart));
    const qsizetype end = html.indexOf(QLatin1String(kv5::charts::kBlockEnd));
    if (start < 0 || end < start) {
        Html(html, shadeOdd, blankAsDash);
        if (!charts.isEmpty()) NewLine(), Charts(charts);
        return;
    }
    Html(html.left(start), shadeOdd, blankAsDash);
    NewLine();
    Charts(charts);
    // The rest keeps the page's style sheet, which stands at its start.
    const qsizetype styleEnd = html.indexOf(QLatin1String("</style>"));
    const QString style = styleEnd >= 0 && styleEnd < start ? html.left(styleEnd + 8) : QString();
    Html(style + html.mid(end + qsizetype(qstrlen(kv5::charts::kBlockEnd))), shadeOdd, blankAsDash);
}

// ---------------------------------------------------------------------------------------------
// The sections.

namespace {

void Messages(TPdfReport& r, const ReportInput& in) {
    // Columns are count at the margin, share at +26 and type at +56. The message text wraps from
    // +66 to the right edge.
    const double textWidth = r.Geo().right - (kLeft + 66);
    for (int i = 0; i < in.messages.size(); ++i) {
        const MessageRow& m = in.messages[i];
        r.BreakIfNeeded();
        // Every other message is shaded, starting with the first, and error messages are bold.
        if (i % 2 == 0) r.Bar(in.oddBg);
        const bool bold = m.type == "E";
        r.TextAtX(kLeft, m.count, bold);
        r.TextAtX(kLeft + 26, m.share + "%", bold);
        r.TextAtX(kLeft + 56, m.type, bold);
        r.Paragraph(kLeft + 66, "(" + m.number + ") " + m.text, bold, textWidth);
    }
}

void RecordList(TPdfReport& r, const ReportInput& in) {
    QStringList header;
    for (const QString& h : in.recHeader) header << ShortHeader(h);
    const int cols = std::max<int>(header.size(), 1);
    // Each column as wide as its widest text, all of them narrowed to the page when needed.
    QList<double> widths(cols, 0);
    // Each column is its widest header or cell plus 6 points. If the total exceeds the page, all
    // are scaled by the same factor; a total of 1000 against 780 available gives 0.78.
    for (int c = 0; c < header.size(); ++c) widths[c] = r.TextWidth(header[c], true) + 6;
    for (const QStringList& row : in.recRows)
        for (int c = 0; c < std::min<int>(cols, row.size()); ++c)
            widths[c] = std::max(widths[c], r.TextWidth(row[c], c == 0) + 6);
    double total = 0;
    for (double w : widths) total += w;
    const double avail = r.Geo().right - kLeft;
    if (total > avail)
        for (double& w : widths) w *= avail / total;
    QList<double> xs(cols);
    double x = kLeft;
    for (int c = 0; c < cols; ++c) xs[c] = x, x += widths[c];

    auto drawRow = [&](const QStringList& cells, bool bold, const QColor* shade) {
        if (shade) r.Bar(*shade);
        for (int c = 0; c < std::min<int>(cols, cells.size()); ++c)
            if (!cells[c].isEmpty()) r.TextAtX(xs[c], cells[c], bold || c == 0, widths[c] - 2);
        r.NewLine();
    };
    auto head = [&] { drawRow(header, true, &in.titleBg); };
    head();
    // The header is repeated on every page the list breaks onto. The hook is cleared afterwards
    // because it captures this function's locals.
    r.SetPageHook(head);
    for (int i = 0; i < in.recRows.size(); ++i) {
        r.BreakIfNeeded();
        drawRow(in.recRows[i], false, i % 2 == 0 ? &in.oddBg : nullptr);
    }
    r.SetPageHook(nullptr);
}

void SingleRecord(TPdfReport& r, const ReportInput& in, int row) {
    // Without a callback the record page is empty and only its error rows would follow.
    const RecordPage page = in.recordPage ? in.recordPage(row) : RecordPage{};
    r.Html(page.html, false);
    if (page.errorRows.isEmpty()) return;
    r.NewLine();
    const double textWidth = r.Geo().right - (kLeft + 70);
    for (const QStringList& e : page.errorRows) {
        r.BreakIfNeeded();
        const bool bold = e.value(0) == "E";
        r.TextAtX(kLeft, e.value(0), bold);
        // The message number is cut to 54 points, and the text wraps from +70.
        r.TextAtX(kLeft + 14, e.value(1), bold, 54);
        r.Paragraph(kLeft + 70, e.value(2), bold, textWidth);
    }
}

}  // namespace

bool WriteReport(const QString& pdfPath, const ReportInput& in, const Sections& sections, QString* error,
                 QList<DrawnText>* trace) {
    // With no section chosen the report fails before the file is touched.
    if (std::none_of(sections.begin(), sections.end(), [](bool b) { return b; })) {
        if (error) *error = "no section chosen";
        return false;
    }
    TPdfReport r(in);
    r.KeepTrace(trace);
    if (!r.Start(pdfPath, error)) return false;
    // Sections run in a fixed order. Overview, indicators, messages and record list are landscape.
    // The overview shows blank values as dashes, and the indicators shade every other row.
    if (sections[SecOverview]) {
        r.NewPage(in.titles[SecOverview], true);
        r.HtmlWithCharts(in.overviewHtml, in.overviewCharts, false, true);
    }
    if (sections[SecIndicators]) {
        r.NewPage(in.titles[SecIndicators], true);
        r.HtmlWithCharts(in.indicatorHtml, in.indicatorCharts, true);
    }
    if (sections[SecMessages]) {
        r.NewPage(in.titles[SecMessages] + " " + in.msgFilterText, true);
        Messages(r, in);
    }
    if (sections[SecRecList]) {
        r.NewPage(in.titles[SecRecList], true);
        RecordList(r, in);
    }
    if (sections[SecRecords]) {
        const QString title = in.titles[SecRecords] + " " + in.lineWord + ": ";
        // Single records are portrait, one page per row titled with its first cell. An empty list
        // still gets one page.
        if (in.recRows.isEmpty()) r.NewPage(in.titles[SecRecords], false);
        for (int i = 0; i < in.recRows.size(); ++i) {
            r.NewPage(title + in.recRows[i].value(0), false);
            SingleRecord(r, in, i);
        }
    }
    if (!r.Finish(error)) return false;
    // An empty file after Finish counts as a failure.
    if (QFileInfo(pdfPath).size() == 0) {
        if (error) *error = pdfPath + ": nothing written";
        return false;
    }
    return true;
}

}  // namespace kv5report
