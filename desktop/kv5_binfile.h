#pragma once
// The data file as the desktop program sees it: the pre-check before the engine runs, the
// failure pages, the data lines, the layout of the minimal dataset, the single-record re-check
// through korvan5 and the site list.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// Result of the pre-check.
struct TPreCheck {
    QString error;      // "" when the header is right
    QString lineEnds;   // "dos (CR/LF)", "unix (LF)", "mac (CR)" or "unknown"
    bool Passed() const { return error.isEmpty() && lineEnds == "dos (CR/LF)"; }
};

// Reads the first 2048 bytes, shortens a file that ends in CR LF CR LF by two bytes as long as
// it does, and judges the header and the line ends.
TPreCheck PreCheckFile(const QString& dataPath);
// Judges the header and the line ends of the first bytes of a file.
TPreCheck JudgeHead(const QByteArray& head);

// The pages shown in the overview when a check cannot run.
QStringList FormatFailurePage(const QString& dataPath, const TPreCheck& check);
QStringList EngineFailurePage(const QString& dataPath, const QString& engineText);

// The lines of a data file as the engine numbers them (Windows-1252 bytes, line ends removed):
// a leading "KX|" line is left out, so line n of the list is line n of the log, the statistics
// file and the message queries.
QList<QByteArray> LoadDataLines(const QString& dataPath, bool* ok = nullptr);
// 90 when the line after the header holds exactly 90 separators, else 50.
int MBLayout(const QList<QByteArray>& lines);
// The fields of a line ("|" separated; the text after the last separator is not a field).
QStringList SplitRecord(const QByteArray& line);

// Single-record re-check. The data file for line n (1-based) of lines, each line ending CR LF.
QByteArray RecordCheckFile(const QList<QByteArray>& lines, int n, int layout);

struct TRecMessage {
    QString type, number, text;
    int line = 0;
};
// Messages of a korvan5 log for the record; "C" and "S" are left out, and the header's own
// messages (line 1) unless the record is the header.
QList<TRecMessage> ReadRecordLog(const QString& rloPath, bool headerRecord);
// Writes the .rec file beside the data file, runs korvan5 from the program folder on it (with
// an argument list and a time bound) and reads its .rlo log. Failures give what was read.
QList<TRecMessage> RecheckRecord(const QList<QByteArray>& lines, int n, int layout,
                                 const QString& dataPath, const QString& mkOption, char language,
                                 int timeoutMs = 30000);

