#pragma once
// The charts of the overview and indicator pages, computed from the results of a check: the
// counts the main window reads from the engine and the statistics file, the ten most frequent
// errors and warnings of the message list, and the ages and stays of the category-A cases read
// from the data lines.
#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>
#include <array>

#include "kv5_chart.h"

namespace kv5::charts {

// Colours of the charts, from the grid colours of the settings.
struct ChartColours {
    QColor first = QColor(0x2C, 0x4A, 0x6E);   // errors, first series: the title rows' colour
    QColor second = QColor(0x70, 0x89, 0xA7);  // warnings, second series: between the two
    QColor third = QColor(0xB4, 0xC8, 0xE0);   // hints, third series: the second title rows'
};

// Cases of one main cost centre and how many of them have errors, warnings and hints.
struct CostCentreCases {
    QString label;  // "M000", ..., "Total"
    qint64 cases = 0, withErrors = 0, withWarnings = 0, withHints = 0;
};
// Share of cases with errors, warnings and hints per main cost centre (grouped bars, in %).
Chart MessageShareChart(const QList<CostCentreCases>& centres, char language, const ChartColours& colours);

// Cases by category (A, B, C) and treatment type: [category][0 inpatient, 1 day patient,
// 2 outpatient].
using CategoryCounts = std::array<std::array<qint64, 3>, 3>;
Chart CategoryChart(const CategoryCounts& counts, char language, const ChartColours& colours);

// A row of the message list.
struct MessageCount {
    QString name, text;
    QString type;  // "E", "W", ...
    qint64 count = 0;
};
// The ten most frequent errors and warnings (horizontal bars named by message name and text),
// most frequent first; rows of other types are left out.
Chart TopMessagesChart(const QList<MessageCount>& rows, char language, const ChartColours& colours);

// Ages and stays of the category-A cases of a delivery file.
struct CaseFigures {
    static constexpr int kAgeGroups = 10;  // 0-9, 10-19, ..., 80-89, 90 and older
    static constexpr int kStayDays = 30;   // classes 0 to 29 days, then 30 days and more
    std::array<qint64, kAgeGroups> men{}, women{};
    std::array<qint64, kStayDays + 1> stays{};
    qint64 casesA = 0;

    // Takes the minimal dataset of one line ("MB|..."); other lines are left alone.
    void Add(const QByteArray& line);
    static CaseFigures Of(const QList<QByteArray>& lines);
};
// Days between two dates of the data file (YYYYMMDD, optionally followed by the hour); false
// when one of them is not a full date.
bool DaysBetween(const QByteArray& from, const QByteArray& to, int* days);

Chart AgeChart(const CaseFigures& figures, char language, const ChartColours& colours);
Chart StayChart(const CaseFigures& figures, char language, const ChartColours& colours);

}  // namespace kv5::charts
