#pragma once
// The single-record view: the lines of a case, the record page with its headings, collapsed
// groups and decoded values, the highlighting of the fields of a message, and the message-detail
// panel.
#include <QSet>
#include <QString>
#include <QStringList>

#include "kv5_fields.h"
#include "kv5_pagebase.h"

namespace kv5::pages {

// The lines shown for the record at lineNumber: the line itself; after an MX line the line after
// it; after a case line each following line up to the next MB or MX line or the end.
QStringList CaseLines(const LineSource& lines, int lineNumber);

// The record page of a case: style sheet, one table with a title row per line and a row per
// field. Leaves the values of the whole case in recList (for the coding page).
QStringList BuildRecordPage(const QStringList& caseLines, TRecList& recList, const TDomainList& domains,
                            EngineQueries& engine, char language, const QString& styleSheet);

// Marks the cells of the fields ids (whole variable ids) in a record page and unmarks all others.
void HighlightFields(QStringList& page, const QStringList& ids);

// The message-detail panel for a row of the record-error grid.
struct MessageDetailInput {
    QString type;         // "E", "W", "H"
    QString number;       // message name, e.g. "D06847"
    QString text;         // message text
    QString information;  // "{extern}" links to the help topic D3
    QString correction;
    bool correctionMode = false;
};
QStringList BuildMessageDetail(const MessageDetailInput& in, char language);

}  // namespace kv5::pages
