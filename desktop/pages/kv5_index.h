#pragma once
// The overview of a checked delivery file: the file header, the statistics file read into one
// TMXRecord per delivery, and per delivery the messages and case counts by main cost centre.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

#include "kv5_fields.h"
#include "kv5_pagebase.h"

namespace kv5::pages {

// One "[MX]" section of the statistics file.
struct TMXRecord {
    using Row = std::array<qint64, 16>;  // 0 the total, 1..15 the main cost centres

    int lineNumber = 0;
    qint64 mbCount = 0;
    Row patCount{}, patAgeSum{}, fallCount{};
    Row aAmbCount{}, bAmbCount{}, cAmbCount{};
    Row aTsCount{}, bTsCount{}, cTsCount{};
    Row aStatCount{}, bStatCount{}, cStatCount{};
    Row drgS0Count{}, drgS1Count{}, drgSECount{};
    std::array<qint64, 21> siteCount{};  // 1..20 the sites "01".."20", 0 every other value
    qint64 mnCount = 0, mpCount = 0, mkCount = 0, mdCount = 0;
    qint64 errorCount = 0, warningCount = 0, hintCount = 0, controlCount = 0, structureCount = 0;
    qint64 drgStatus0Count = 0, drgStatus1Count = 0, mediCount = 0;

    // Cases of cost centre g by treatment type and category (the part of the delivery there).
    qint64 CasesOf(int g) const;
};

// The deliveries of the statistics file, in file order.
class TMXList {
  public:
    // Reads the statistics file. While it cannot be opened, calls idle (which keeps the window
    // responsive) and tries again, for at most waitMs milliseconds; false when it never opened.
    bool Load(const QString& path, int waitMs = 5000, const std::function<void()>& idle = {});
    // The same from the file's lines.
    void Parse(const QStringList& lines);
    void Clear() { records_.clear(); }

    const QList<TMXRecord>& Records() const { return records_; }
    qsizetype Count() const { return records_.size(); }
    // Cases of all deliveries (the sum of "MX_MBCOUNT").
    qint64 CaseTotal() const;
    // A row added up over all deliveries, index by index.
    TMXRecord::Row Sum(TMXRecord::Row TMXRecord::*row) const;

  private:
    QList<TMXRecord> records_;
};

// What the overview is built from.
struct OverviewInput {
    char language = 'd';
    QString styleSheet;                // content of "style.css"
    QString dataPath;                  // the checked file
    QDateTime fileDate;                // its modification time
    qint64 fileSize = 0;               // its size in bytes
    bool codes30 = true;               // 90-field layout ("30 Codes") or 50 ("10 Codes")
    LineSource lines;                  // the data file's lines
    const TMXList* stats = nullptr;    // the statistics file
    const TSiteList* sites = nullptr;  // "site.ix5"
    EngineQueries* engine = nullptr;
    QStringList charts = {};           // lines put after the file header (the chart block)
};

// The decoded delivery header of the file header (also for the window title and the PDF).
struct FileHeaderInfo {
    QString burNumber;
    QString establishment;  // name street, postal code locality; or the lookup's "#" text
    QString commune;
};

struct OverviewPage {
    QStringList lines;  // the page
    QString quotient;   // "EQ=..,WQ=..,HQ=.." for the option "-outfile="
    FileHeaderInfo header;
};

// Size with "'" grouping and " Bytes": 1234567 -> "1'234'567 Bytes".
QString FileSizeText(qint64 bytes);
// "dd.mm.yyyy hh:mm:ss".
QString FileDateText(const QDateTime& time);

// The header line of the data file: line 1, or line 2 when line 1 begins with "KX|".
QString HeaderLine(const LineSource& lines);
FileHeaderInfo DecodeFileHeader(const QString& headerLine, EngineQueries& engine, char language);

// The first part of the overview: style sheet and the file table.
QStringList BuildFileHeader(const OverviewInput& in, FileHeaderInfo* info = nullptr);

// The per-delivery tables (the message table only when the file holds exactly one delivery).
QList<PageTable> DeliveryTables(const OverviewInput& in, const TMXRecord& delivery, bool withMessages);

// The error, warning and hint shares of all cases, each with one decimal ("0" without cases).
QString QuotientText(EngineQueries& engine);

// The whole overview page.
OverviewPage BuildOverview(const OverviewInput& in);

}  // namespace kv5::pages
