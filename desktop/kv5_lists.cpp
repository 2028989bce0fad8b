/*
 * Turns engine output into the rows of the two lists. ReadMsgList splits the tab-separated message
 * list and adds each message's share of the cases. The record-list functions work on the raw data
 * lines, where a case starts at an MB or MX line and runs until the next one. FillRecordRow finds
 * a line's case, lists its record types and, for MB cases, selects the case in recList before
 * reading each column, so recList is left on that case. The remaining functions map the filter
 * enums to letters, labels, keys and text ids.
 */
#include "kv5_lists.h"

#include <QSet>

#include "kv5_global.h"

QString MsgFilterLetters(TMsgFilter filter) {
    switch (filter) {
    case mfErrors: return "E";
    case mfWarnings: return "W";
    case mfHints: return "H";
    case mfErrorsWarnings: return "EW";
    case mfAll: return "EWH";
    case mfCorrections: return "EWHC";
    }
    // Reached only for a value outside the enum; the broadest message set is used then.
    return "EWH";
}

QString MsgFilterLabel(TMsgFilter filter) {
    switch (filter) {
    case mfErrors: return kv5::Tx(29);
    case mfWarnings: return kv5::Tx(27);
    case mfHints: return kv5::Tx(24);
    case mfErrorsWarnings: return kv5::Tx(29) + ", " + kv5::Tx(27);
    case mfAll: return kv5::Tx(29) + ", " + kv5::Tx(27) + ", " + kv5::Tx(24);
    case mfCorrections: return kv5::Tx(70);
    }
    return {};
}

QString ShareText(long count, long cases) {
    // Zero cases count as one, so 3 messages with no cases give 300, capped to "100.00", rather
    // than a division by zero.
    if (cases == 0) cases = 1;
    double share = double(count) * 100.0 / double(cases);
    if (share > 100.0) share = 100.0;
    return QString::number(share, 'f', 2);
}

QList<TMsgRow> ReadMsgList(const QString& path, long cases) {
    QList<TMsgRow> rows;
    bool ok = false;
    const QStringList lines = kv5::ReadLines(path, &ok);
    // Starts at 1 to skip the header line; a file that cannot be read gives no lines and so no
    // rows.
    for (int i = 1; i < lines.size(); ++i) {
        const QStringList f = lines[i].split('\t');
        if (f.size() < 5) continue;
        // Lines with fewer than five fields are skipped above; field 1 gives the count and its
        // share, field 0 the type, field 4 the text and field 3 the number, while field 2 is not
        // shown.
        rows.append({f[1], ShareText(f[1].toLong(), cases), f[0], f[4], f[3]});
    }
    return rows;
}

QString RecFilterKey(TRecFilter filter) {
    switch (filter) {
    case rfErrors: return "X0101";
    case rfWarnings: return "X0102";
    case rfHints: return "X0103";
    case rfErrorsWarnings: return "X0104";
    case rfErrorsWarningsHints: return "X0105";
    default: return {};
    }
}

int RecFilterTextId(TRecFilter filter) {
    switch (filter) {
    case rfAll: return 41;
    case rfErrors: return 42;
    case rfWarnings: return 43;
    case rfHints: return 44;
    case rfErrorsWarnings: return 64;
    case rfErrorsWarningsHints: return 65;
    case rfMessage: return 45;
    }
    return 41;
}

TRecFilter RecFilterFor(TMsgFilter filter) {
    switch (filter) {
    case mfErrors: return rfErrors;
    case mfWarnings: return rfWarnings;
    case mfHints: return rfHints;
    case mfErrorsWarnings: return rfErrorsWarnings;
    case mfAll: return rfErrorsWarningsHints;
    default: return rfAll;
    }
}

QVector<int> AllRecordRows(const QList<QByteArray>& lines) {
    QVector<int> rows;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].startsWith("MX")) rows.append(i + 1);
        else if (lines[i].startsWith("MB") && !(i > 0 && lines[i - 1].startsWith("MX")))
            rows.append(i + 1);
    }
    return rows;
}

QVector<int> UniqueRows(const QVector<int>& lines) {
    QVector<int> rows;
    QSet<int> seen;
    for (int n : lines)
        if (!seen.contains(n)) {
            seen.insert(n);
            rows.append(n);
        }
    return rows;
}

namespace {
// Lines shorter than two bytes give '\0', which matches no record type.
char Second(const QByteArray& line) { return line.size() > 1 ? line[1] : '\0'; }
}  // namespace

QStringList FillRecordRow(const QList<QByteArray>& lines, int n, kv5::pages::TRecList& recList,
                          const QStringList& columns, const kv5::pages::TDomainList& domains,
                          kv5::pages::EngineQueries& engine, char language) {
    if (n < 1 || n > lines.size()) return {};
    // The case line: the nearest MB or MX line at or before n.
    int c = n;
    while (c > 1 && Second(lines[c - 1]) != 'B' && Second(lines[c - 1]) != 'X') --c;
    const QByteArray& caseLine = lines[c - 1];
    QStringList row{QString::number(c)};
    // Anything not starting with "MX" is shown as "MB".
    QString ds = caseLine.left(2) == "MX" ? QString("MX") : QString("MB");
    int end = c;  // lines c .. end-1 (0-based c-1 .. end-1) belong to the case
    while (end < lines.size() && Second(lines[end]) != 'B' && Second(lines[end]) != 'X') {
        const char s = Second(lines[end]);
        // Only D, K, N and P records are listed, in file order with repeats: MB, MD, MK, MD gives
        // "MB,MD,MK,MD".
        if (s == 'D' || s == 'K' || s == 'N' || s == 'P') ds += QString(",M") + QChar(s);
        ++end;
    }
    row << ds;
    if (caseLine.startsWith("MX")) {
        // MX cases get one empty cell per column, so the row still has as many cells as there are
        // columns.
        for (int i = 0; i < columns.size(); ++i) row << QString();
        return row;
    }
    QStringList caseLines;
    for (int i = c - 1; i < end; ++i) caseLines << kv5::FromCp1252(lines[i]);
    // The case lines are decoded from Windows-1252 before recList takes them, and recList stays on
    // this case afterwards.
    recList.SelectCase(caseLines);
    for (const QString& name : columns) {
        const kv5::pages::TField* f = recList.Field(name);
        // A column name that recList does not know gives an empty cell.
        row << (f ? kv5::pages::ListCellText(*f, domains, engine, language) : QString());
    }
    return row;
}
