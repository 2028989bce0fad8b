/*
 * Implements the shared page helpers. These are Windows-1252 conversion in both directions through
 * one table for the bytes 0x80 to 0x9F, reading files into lines, and saving pages behind a
 * charset meta line. It also covers number and date formatting, the column-built table renderer,
 * and LibraryQueries. LibraryQueries range-checks arguments before calling the bound library
 * functions, decodes the library's texts with FromCp1252 and encodes keys with ToCp1252.
 */
#include "kv5_pagebase.h"

#include <QFile>
#include <QHash>
#include <algorithm>

namespace kv5::pages {
namespace {

// Unicode of the Windows-1252 bytes 0x80 to 0x9F; the five unassigned bytes keep their value.
const char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                            0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char ToCp1252Char(char16_t u) {
    // Code points below 0x80 and from 0xA0 to 0xFF map to the same byte. The rest are searched in
    // the table, where index i stands for byte 0x80 + i; anything not found becomes '?'.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<char>(u);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == u) return static_cast<char>(0x80 + i);
    return '?';
}

}  // namespace

QString FromCp1252(const QByteArray& bytes) {
    // One character per byte, so the string length equals the byte count and every index is
    // written.
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* p = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        auto b = static_cast<unsigned char>(bytes[i]);
        p[i] = (b >= 0x80 && b < 0xA0) ? QChar(kHigh[b - 0x80]) : QChar(b);
    }
    return out;
}

// A null pointer gives a null QString.
QString FromCp1252(const char* text) { return text ? FromCp1252(QByteArray(text)) : QString(); }

QByteArray ToCp1252(const QString& text) {
    QByteArray out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) out[i] = ToCp1252Char(text[i].unicode());
    return out;
}

QStringList ReadTextLines(const QString& path, bool* ok) {
    bool read = false;
    QString text = ReadText(path, &read);
    if (ok) *ok = read;
    QStringList lines;
    // An unreadable file and an empty file both give no lines; ok tells them apart.
    if (!read || text.isEmpty()) return lines;
    lines = text.split(u'\n');
    // Example: "a\r\nb\n" splits into "a\r", "b", ""; the empty last entry is dropped and the CRs
    // are chopped, giving "a", "b".
    if (lines.last().isEmpty()) lines.removeLast();  // the LF of the last line
    for (QString& l : lines)
        if (l.endsWith(u'\r')) l.chop(1);
    return lines;
}

QString ReadText(const QString& path, bool* ok) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (ok) *ok = false;
        return QString();
    }
    if (ok) *ok = true;
    return FromCp1252(f.readAll());
}

QString StyleSheetHtml(const QString& styleSheet) {
    // A sheet that already contains a <style element is used unchanged. Otherwise it is wrapped,
    // with a newline added before the closing tag unless the sheet is empty or already ends with
    // one.
    if (styleSheet.contains(QLatin1String("<style"), Qt::CaseInsensitive)) return styleSheet;
    return QStringLiteral("<style type=\"text/css\">\n") + styleSheet +
           (styleSheet.endsWith(u'\n') || styleSheet.isEmpty() ? QString() : QStringLiteral("\n")) +
           QStringLiteral("</style>");
}

QString JoinPage(const QStringList& lines) { return lines.join(u'\n') + u'\n'; }

bool SavePage(const QString& path, const QStringList& lines) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    // The meta line is plain ASCII, so its bytes are the same in Windows-1252.
    QByteArray bytes = "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">\n";
    bytes += ToCp1252(JoinPage(lines));
    // True only when every byte was written.
    return f.write(bytes) == bytes.size();
}

QString Esc(const QString& text) { return text.toHtmlEscaped(); }

QString CellText(const QString& text) {
    // Zero counts are blanked as well as empty texts.
    return (text.isEmpty() || text == QLatin1String("0")) ? QStringLiteral("&nbsp;") : text;
}

QString GroupDigits(qint64 value) {
    QString digits = QString::number(value < 0 ? -value : value);
    // Groups the absolute value: pos starts three digits from the end and steps back by 3,
    // stopping before 0 so no leading mark appears. Example: -1234 gives "1234", then "1'234",
    // then "-1'234".
    for (qsizetype pos = digits.size() - 3; pos > 0; pos -= 3) digits.insert(pos, u'\'');
    return value < 0 ? u'-' + digits : digits;
}

QString Fixed(double value, int decimals) { return QString::number(value, 'f', decimals < 0 ? 0 : decimals); }

QString Percent1(qint64 part, qint64 whole) {
    if (whole < 1) return QString();
    return Fixed(double(part) * 100.0 / double(whole), 1) + u'%';
}

QString DecodeDate(const QString& raw) {
    if (raw.size() == 8) {
        // The year stands alone only when all four month-and-day digits are zero.
        if (raw.mid(4, 4) == QLatin1String("0000")) return raw.left(4);
        return raw.mid(6, 2) + u'.' + raw.mid(4, 2) + u'.' + raw.left(4);
    }
    if (raw.size() == 10)
        return raw.mid(6, 2) + u'.' + raw.mid(4, 2) + u'.' + raw.left(4) + u' ' + raw.mid(8, 2);
    return QString();
}

int PageTable::RowCount() const {
    int rows = 0;
    // The longest column sets the row count; shorter columns are padded with empty cells, which
    // CellText shows as "&nbsp;".
    for (const QStringList& c : columns) rows = std::max(rows, int(c.size()));
    return rows;
}

QStringList PageTable::Html(TableClasses& classes) const {
    QStringList out;
    out << QStringLiteral("<br><br><table border=0 cellspacing=0 cellpadding=2>");
    out << QStringLiteral("<tr><td class=tabtitbig colspan=%1>").arg(columns.size()) + title +
               QStringLiteral("</td></tr>");
    const int rows = RowCount();
    for (int r = 0; r < rows; ++r) {
        // Flipped before every row, the first included, so one TableClasses object passed to
        // several tables keeps the shading alternating across them.
        classes.Flip();
        QString row = QStringLiteral("<tr>");
        for (qsizetype c = 0; c < columns.size(); ++c) {
            QString cls = r == 0                    ? classes.H2()
                          : c == columns.size() - 1 ? classes.TextClass()
                                                    : classes.Data();
            QString cell = r < columns[c].size() ? columns[c][r] : QString();
            row += QStringLiteral("<td class=") + cls + u'>' + CellText(cell) + QStringLiteral("</td>");
        }
        out << row + QStringLiteral("</tr>");
    }
    out << QStringLiteral("</table>");
    return out;
}

QString InvalidValueText() { return QString::fromUtf16(u"# ungültiger Wert"); }

QString LibraryQueries::LookupField(int table, const QString& key, int column) {
    // A table outside 0 to 9, or an unbound export, gives the invalid-value text without a call.
    if (!x_.lookupField || table < 0 || table > 9) return InvalidValueText();
    return FromCp1252(x_.lookupField(table, ToCp1252(key).constData(), column));
}

int LibraryQueries::MBCount(int row, int column) {
    // The bounds are those of the 5-by-16 matrix.
    if (!x_.getMBCount || row < 0 || row > 4 || column < 0 || column > 15) return 0;
    return x_.getMBCount(row, column);
}

int LibraryQueries::MsgHKSTCount(int costCentre, const QString& key) {
    if (!x_.getMsgHKSTCount || costCentre < 0 || costCentre > 15) return 0;
    return x_.getMsgHKSTCount(costCentre, ToCp1252(key).constData());
}

// The second argument is always passed as 0.
int LibraryQueries::Command(int code) { return x_.command ? x_.command(code, 0) : 0; }

QString FieldOf(const QString& line, int i) {
    if (i < 0) return QString();
    qsizetype start = 0;
    // Skips i bars. Example: "a|b|c" with i 1 gives "b", with i 3 gives "", and the last field
    // runs to the end of the line.
    for (int k = 0; k < i; ++k) {
        qsizetype bar = line.indexOf(u'|', start);
        if (bar < 0) return QString();
        start = bar + 1;
    }
    qsizetype end = line.indexOf(u'|', start);
    return line.mid(start, end < 0 ? -1 : end - start);
}

}  // namespace kv5::pages
