#pragma once
// The statistics file of a check (".rep"): one "[MX]" section per delivery.
#include <QHash>
#include <QList>
#include <QString>
#include <QVector>

struct TMXRecord {
    int lineNumber = 0;
    long mbCount = 0;
    // Every other key with its comma-separated values (one value for the single counts).
    QHash<QString, QVector<long>> values;

    // Value i of a key, 0 when missing.
    long Value(const QString& key, int i = 0) const;
};

class TMXList {
public:
    // Reads the file; false when it cannot be opened.
    bool Read(const QString& path);
    // Waits for the file (the engine writes it at the end of the check) at most timeoutMs,
    // keeping the window responsive, then reads it.
    bool ReadWaiting(const QString& path, int timeoutMs);
    void Clear() { records_.clear(); }
    const QList<TMXRecord>& Records() const { return records_; }
    // Number of cases: MX_MBCOUNT over all deliveries.
    long CaseTotal() const;
    // Sum of value i of a key over all deliveries.
    long Sum(const QString& key, int i = 0) const;

private:
    QList<TMXRecord> records_;
};
