#pragma once
// A fake engine for the page builders and small helpers for the page tests.
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <array>
#include <ostream>

#include "kv5_pagebase.h"

// Readable QString values in the failure messages of the tests.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& list, std::ostream* os) {
    *os << '{';
    for (const QString& s : list) *os << '"' << s.toStdString() << "\" ";
    *os << '}';
}

namespace kv5::pages::test {

// Answers the engine queries from tables the test fills.
class FakeEngine : public EngineQueries {
  public:
    // Lookup entries: table -> key -> columns (column k after the key).
    QHash<int, QHash<QString, QStringList>> tables;
    int language = 0;  // 0 German, 1 French text columns
    std::array<std::array<int, 16>, 5> mb{};
    QHash<QString, std::array<int, 16>> messages;  // key -> count per cost-centre index
    QHash<int, int> commands;
    int msgQueries = 0;

    void AddEntry(int table, const QString& key, const QStringList& columns) { tables[table][key] = columns; }
    // Sets the cases of cost centre c (row 0 of the matrix) and keeps the total in column 0.
    void SetCases(int c, int cases) {
        mb[0][c] = cases;
        int total = 0;
        for (int i = 1; i < 16; ++i) total += mb[0][i];
        mb[0][0] = total;
    }
    // Sets the count of a message in cost centre c and keeps index 0 as the sum over 1..15.
    void SetMessage(const QString& key, int c, int count) {
        auto& row = messages[key];
        row[c] = count;
        int total = 0;
        for (int i = 1; i < 16; ++i) total += row[i];
        row[0] = total;
    }

    QString LookupField(int table, const QString& key, int column) override {
        static const int kDefault[] = {13, 15, 0, 0, 1, 0, 0, 3, 0, 0};
        auto t = tables.constFind(table);
        if (t == tables.cend() || !t->contains(key)) return InvalidValueText();
        const QStringList& cols = (*t)[key];
        int k = column == -1 ? kDefault[table] + language : column;
        return cols.value(k);
    }
    int MBCount(int row, int column) override { return mb[row][column]; }
    int MsgHKSTCount(int c, const QString& key) override {
        ++msgQueries;
        auto it = messages.constFind(key);
        return it == messages.cend() ? 0 : (*it)[c];
    }
    int Command(int code) override { return commands.value(code); }
};

// Number of times needle occurs in the joined page.
inline int Occurrences(const QStringList& page, const QString& needle) {
    return int(page.join(u'\n').count(needle));
}

// The page with the odd/even part of its table classes removed ("tabdataodd" -> "tabdata",
// "tabh2evenr" -> "tabh2r"), for tests of content rather than of the alternation.
inline QString Neutral(const QStringList& page) {
    static const QRegularExpression kClass(QStringLiteral("class=(\"?)tab(h1|h2|bold|data|text)(odd|even)"));
    return page.join(u'\n').replace(kClass, QStringLiteral("class=\\1tab\\2"));
}

inline LineSource Lines(const QStringList& lines) {
    return [lines](int n) { return n >= 1 && n <= lines.size() ? lines[n - 1] : QString(); };
}

// Writes bytes to a file of a temporary folder and returns its path.
QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes);

}  // namespace kv5::pages::test
