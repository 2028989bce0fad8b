#pragma once
// Pieces every generated page shares: Windows-1252 text and files, number and date formats, the
// alternating table classes, tables built column by column, and the engine queries the pages read.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace kv5::pages {

// Windows-1252 bytes as Unicode (0x80-0x9F are the Windows characters, not C1 controls).
QString FromCp1252(const QByteArray& bytes);
QString FromCp1252(const char* text);
// Unicode as Windows-1252; characters the code page lacks become "?".
QByteArray ToCp1252(const QString& text);

// A Windows-1252 text file as lines: LF ends a line, a CR before it is dropped, a last line
// without LF counts. ok is false when the file cannot be read.
QStringList ReadTextLines(const QString& path, bool* ok = nullptr);
// A whole Windows-1252 text file ("" and ok false when it cannot be read).
QString ReadText(const QString& path, bool* ok = nullptr);

// A page as its lines: the style sheet first (raw CSS is put into a <style> element), the
// lines joined with LF. Saved pages are Windows-1252 and say so in a leading meta element.
QString StyleSheetHtml(const QString& styleSheet);
QString JoinPage(const QStringList& lines);
bool SavePage(const QString& path, const QStringList& lines);

// Text from the data file or a table made safe for HTML ("<", ">", "&" and quotes escaped).
QString Esc(const QString& text);
// "0" and empty as "&nbsp;" (table cells of the overview).
QString CellText(const QString& text);

// Digits grouped by "'" in threes from the right: 1234567 -> "1'234'567".
QString GroupDigits(qint64 value);
// Fixed-point with exactly decimals digits after "." (negative decimals count as 0).
QString Fixed(double value, int decimals);
// A percentage with one decimal: part * 100 / whole; "" when whole < 1.
QString Percent1(qint64 part, qint64 whole);

// Date texts of the data file: YYYYMMDD -> DD.MM.YYYY, YYYY0000 -> YYYY, YYYYMMDDhh ->
// DD.MM.YYYY hh; any other length -> "".
QString DecodeDate(const QString& raw);

// The two alternating sets of table classes; Flip() runs before each table row or section.
class TableClasses {
  public:
    void Flip() { odd_ = !odd_; }
    bool Odd() const { return odd_; }
    QString H1() const { return odd_ ? QStringLiteral("tabh1odd") : QStringLiteral("tabh1even"); }
    QString H2() const { return odd_ ? QStringLiteral("tabh2odd") : QStringLiteral("tabh2even"); }
    QString H2R() const { return odd_ ? QStringLiteral("tabh2oddr") : QStringLiteral("tabh2evenr"); }
    QString Bold() const { return odd_ ? QStringLiteral("tabboldodd") : QStringLiteral("tabboldeven"); }
    QString Data() const { return odd_ ? QStringLiteral("tabdataodd") : QStringLiteral("tabdataeven"); }
    QString TextClass() const { return odd_ ? QStringLiteral("tabtextodd") : QStringLiteral("tabtexteven"); }

  private:
    bool odd_ = false;  // the first flip selects the odd set
};

// A table of the overview, built column by column: each column one cost centre or total, each
// row one measure. Cells are HTML already (escape data texts with Esc()).
struct PageTable {
    QString title;
    QList<QStringList> columns;

    int RowCount() const;
    // "<br><br><table ...>", the title row over all columns, then the rows: the first row in the
    // level-2 heading class, the last column in the text class, the others in the data class;
    // "0" and empty cells as "&nbsp;".
    QStringList Html(TableClasses& classes) const;
};

// The engine queries the pages read (the library's exports behind a small interface, so tests
// can hand the builders a fake). Keys are message names, texts Unicode.
class EngineQueries {
  public:
    virtual ~EngineQueries() = default;
    // Column of the entry of key in lookup table (0 CHOP ... 9 domain keys); -1 the default text
    // column in the engine's language; "# ungültiger Wert" when the key is not there.
    virtual QString LookupField(int table, const QString& key, int column) = 0;
    // Cell of the 5-by-16 matrix of minimal-dataset counts.
    virtual int MBCount(int row, int column) = 0;
    // Emissions of a message by main-cost-centre index (0: all cases with an index above 0).
    virtual int MsgHKSTCount(int costCentre, const QString& key) = 0;
    // Distinct codes used: 1000 CHOP, 1001 ICD, 1007 domain keys.
    virtual int Command(int code) = 0;
};

// The library's exports the pages use, as bound by name from libkv5.so.
struct EngineExports {
    int32_t (*command)(int32_t code, int32_t reserved) = nullptr;
    int32_t (*getMsgHKSTCount)(int32_t costCentre, const char* key) = nullptr;
    int32_t (*getMBCount)(int32_t row, int32_t column) = nullptr;
    const char* (*lookupField)(int32_t table, const char* key, int32_t column) = nullptr;
};

// EngineQueries over the bound exports: texts cross as Windows-1252, indices out of range and
// unbound exports give 0 (or "# ungültiger Wert"), never a call.
class LibraryQueries final : public EngineQueries {
  public:
    explicit LibraryQueries(const EngineExports& exports) : x_(exports) {}
    QString LookupField(int table, const QString& key, int column) override;
    int MBCount(int row, int column) override;
    int MsgHKSTCount(int costCentre, const QString& key) override;
    int Command(int code) override;

  private:
    EngineExports x_;
};

// The text of a key that is not in its lookup table.
QString InvalidValueText();

// Lines of the data file by the engine's 1-based line numbers (those of the statistics file and
// the message queries: a leading "KX|" line is not counted); a null QString past the end.
using LineSource = std::function<QString(int lineNumber)>;

// Field i of a "|"-separated line ("" when the line has fewer fields).
QString FieldOf(const QString& line, int i);

}  // namespace kv5::pages
