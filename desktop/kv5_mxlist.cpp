/*
 * Reads the statistics file into one record per "[MX]" section and sums its figures over all
 * sections. Each record keeps its LineNumber, its MX_MBCOUNT (also stored with the other keys) and
 * every key's list of numbers. Lines before the first section header are ignored. ReadWaiting only
 * adds polling for the file before the same Read.
 */
#include "kv5_mxlist.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include "kv5_global.h"

long TMXRecord::Value(const QString& key, int i) const {
    const auto it = values.constFind(key);
    // A missing key and an index outside the key's list both give 0, so sums over deliveries that
    // lack a key still work.
    if (it == values.cend() || i < 0 || i >= it->size()) return 0;
    return it->at(i);
}

bool TMXList::Read(const QString& path) {
    records_.clear();
    bool ok = false;
    const QStringList lines = kv5::ReadLines(path, &ok);
    if (!ok) return false;
    for (const QString& line : lines) {
        if (line.trimmed() == "[MX]") {
            records_.append(TMXRecord{});
            continue;
        }
        if (records_.isEmpty()) continue;
        const qsizetype eq = line.indexOf('=');
        // A line without '=' or with '=' as its first character has no key and is skipped.
        if (eq <= 0) continue;
        const QString key = line.left(eq).trimmed();
        TMXRecord& r = records_.last();
        if (key == "LineNumber") {
            r.lineNumber = line.mid(eq + 1).trimmed().toInt();
            continue;
        }
        QVector<long> numbers;
        // Parts that are not numbers become 0; empty parts are dropped, so "3,,4" gives two
        // values, not three. A repeated key in one section replaces its earlier values.
        for (const QString& part : line.mid(eq + 1).split(',', Qt::SkipEmptyParts))
            numbers.append(part.trimmed().toLong());
        if (key == "MX_MBCOUNT") r.mbCount = numbers.value(0);
        r.values.insert(key, numbers);
    }
    return true;
}

bool TMXList::ReadWaiting(const QString& path, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    // Gives up after timeoutMs and reads anyway, so a file that never appears makes the call
    // return false.
    while (!QFile::exists(path) && timer.elapsed() < timeoutMs) {
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    return Read(path);
}

long TMXList::CaseTotal() const {
    long total = 0;
    for (const TMXRecord& r : records_) total += r.mbCount;
    return total;
}

long TMXList::Sum(const QString& key, int i) const {
    long total = 0;
    for (const TMXRecord& r : records_) total += r.Value(key, i);
    return total;
}
