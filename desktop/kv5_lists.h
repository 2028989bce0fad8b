#pragma once
// Contents of the message list and the record list.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include "kv5_fields.h"

// Message filters of the message list, in button order.
enum TMsgFilter { mfErrors, mfWarnings, mfHints, mfErrorsWarnings, mfAll, mfCorrections };
QString MsgFilterLetters(TMsgFilter filter);
// Label of the filter: the names of its message types joined by ", ".
QString MsgFilterLabel(TMsgFilter filter);

struct TMsgRow {
    QString count, share, type, text, number;
};
// Share of the cases: count * 100 / cases (1 when there are none), at most 100, two decimals.
QString ShareText(long count, long cases);
// Reads a message list file (header line skipped; type, count, group, name, text).
QList<TMsgRow> ReadMsgList(const QString& path, long cases);

// Record filters of the record list, in button order.
enum TRecFilter { rfAll, rfErrors, rfWarnings, rfHints, rfErrorsWarnings, rfErrorsWarningsHints,
                  rfMessage };
// Message key of a filter ("" for all cases and for the message filter).
QString RecFilterKey(TRecFilter filter);
// Label text id of a filter.
int RecFilterTextId(TRecFilter filter);
// The record filter that matches a message filter after switching tabs.
TRecFilter RecFilterFor(TMsgFilter filter);

// Lines of the record list without a filter (1-based): every "MX" line and every "MB" line whose
// line before is not an "MX" line.
QVector<int> AllRecordRows(const QList<QByteArray>& lines);
// Line numbers of a filter in order, each case once.
QVector<int> UniqueRows(const QVector<int>& lines);

// The row of a record-list line: the case line number, the record types of the case
// ("MB,MD,..."), and the list columns formatted for display.
QStringList FillRecordRow(const QList<QByteArray>& lines, int n, kv5::pages::TRecList& recList,
                          const QStringList& columns, const kv5::pages::TDomainList& domains,
                          kv5::pages::EngineQueries& engine, char language);
