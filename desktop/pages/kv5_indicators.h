#pragma once
// The indicator page: one row per indicator of the definition file "kv5_indic.txt", one column
// per main cost centre with cases, computed from the engine's message and case counts and from
// the statistics file.
#include <QString>
#include <QStringList>
#include <array>

#include "kv5_index.h"
#include "kv5_pagebase.h"

namespace kv5::pages {

struct IndicatorInput {
    char language = 'd';
    QString styleSheet;      // content of "style.css"
    QStringList definition;  // lines of "kv5_indic.txt"
    const TMXList* stats = nullptr;
    EngineQueries* engine = nullptr;
    QStringList charts = {};  // lines put before the table (the chart block)
};

struct IndicatorPage {
    QStringList lines;
    // Set when a line of the definition file could not be used (a decimals field that is not a
    // number): the page then ends at that line, closed, and the text says why.
    QString error;
};

IndicatorPage BuildIndicatorPage(const IndicatorInput& in);

// The message keys of one reference item: an item whose sixth character is "D" stands for the
// 51 keys of a diagnosis family (that character removed, 0 to 50 appended), "B" for the 100 keys
// of a treatment family (0 to 99); any other item is one key.
QStringList ReferenceKeys(const QString& item);

// The value of one cell (exposed for tests): kind, decimals, numerator, base, the case count and
// the reference rows of the column.
struct IndicatorColumn {
    qint64 n = 0, b = 0;
    qint64 cases = 0;
    qint64 co201 = 0, co002 = 0, co003 = 0, co011 = 0;
};
QString IndicatorValue(const QString& kind, int decimals, const IndicatorColumn& c);

}  // namespace kv5::pages
