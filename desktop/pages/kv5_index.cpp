/*
 * Reads the statistics file of a check run into per-delivery counters and renders the overview
 * page as HTML lines. TMXList::Load waits for the file, and Parse fills one TMXRecord per "[MX]"
 * section through the member-pointer tables. BuildOverview joins the file header from
 * BuildFileHeader, the charts and, for each record, the tables of DeliveryTables. Header and
 * summary fields come from data lines through in.lines, while decoded names and message counts
 * come from the engine. Without an engine the header shows only the BUR number, and the quotient
 * and message table are left out.
 */
#include "kv5_index.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include "kv5_texts.h"

namespace kv5::pages {

// ---- Statistics file -------------------------------------------------------------------------

qint64 TMXRecord::CasesOf(int g) const {
    // Sums the nine case rows at index g, and g outside 0 to 15 gives 0. CostCentreTable uses this
    // to hide cost centres with no cases.
    if (g < 0 || g > 15) return 0;
    return aAmbCount[g] + bAmbCount[g] + cAmbCount[g] + aTsCount[g] + bTsCount[g] + cTsCount[g] +
           aStatCount[g] + bStatCount[g] + cStatCount[g];
}

namespace {

// Maps each statistics key to its row member, so Parse fills any row with one loop instead of a
// branch per key.
const struct {
    const char* key;
    TMXRecord::Row TMXRecord::*row;
} kRows[] = {
    {"MX_PATCOUNT", &TMXRecord::patCount},         {"MX_PATAGESUM", &TMXRecord::patAgeSum},
    {"MX_FALLCOUNT", &TMXRecord::fallCount},       {"MX_AFALLAMBCOUNT", &TMXRecord::aAmbCount},
    {"MX_BFALLAMBCOUNT", &TMXRecord::bAmbCount},   {"MX_CFALLAMBCOUNT", &TMXRecord::cAmbCount},
    {"MX_AFALLTSCOUNT", &TMXRecord::aTsCount},     {"MX_BFALLTSCOUNT", &TMXRecord::bTsCount},
    {"MX_CFALLTSCOUNT", &TMXRecord::cTsCount},     {"MX_AFALLSTATCOUNT", &TMXRecord::aStatCount},
    {"MX_BFALLSTATCOUNT", &TMXRecord::bStatCount}, {"MX_CFALLSTATCOUNT", &TMXRecord::cStatCount},
    {"MX_DRGS0COUNT", &TMXRecord::drgS0Count},     {"MX_DRGS1COUNT", &TMXRecord::drgS1Count},
    {"MX_DRGSECOUNT", &TMXRecord::drgSECount},
};

// The same mapping for keys holding a single number.
const struct {
    const char* key;
    qint64 TMXRecord::*value;
} kScalars[] = {
    {"MX_MBCOUNT", &TMXRecord::mbCount},
    {"MX_MNCOUNT", &TMXRecord::mnCount},
    {"MX_MPCOUNT", &TMXRecord::mpCount},
    {"MX_MKCOUNT", &TMXRecord::mkCount},
    {"MX_MDCOUNT", &TMXRecord::mdCount},
    {"MX_ERRORCOUNT", &TMXRecord::errorCount},
    {"MX_WARNINGCOUNT", &TMXRecord::warningCount},
    {"MX_HINTCOUNT", &TMXRecord::hintCount},
    {"MX_CONTROLCOUNT", &TMXRecord::controlCount},
    {"MX_STRUCTURECOUNT", &TMXRecord::structureCount},
    {"MX_DRGSTATUS0COUNT", &TMXRecord::drgStatus0Count},
    {"MX_DRGSTATUS1COUNT", &TMXRecord::drgStatus1Count},
    {"MX_MEDICOUNT", &TMXRecord::mediCount},
};

// Comma-separated values into a fixed row; missing and unreadable values are 0.
template <size_t N>
void FillRow(std::array<qint64, N>& row, const QString& values) {
    // With N 4, "3, x ,5" fills 3, 0, 5, 0: unreadable parts convert to 0, missing ones are set to
    // 0 and extra parts are ignored.
    const QStringList parts = values.split(u',');
    for (size_t i = 0; i < N; ++i)
        row[i] = i < size_t(parts.size()) ? parts[qsizetype(i)].trimmed().toLongLong() : 0;
}

}  // namespace

void TMXList::Parse(const QStringList& lines) {
    records_.clear();
    for (const QString& raw : lines) {
        // Trimming each line also drops the "\r" that CRLF endings leave after the split at "\n".
        const QString line = raw.trimmed();
        if (line == QLatin1String("[MX]")) {
            // Each "[MX]" line starts a new delivery, and the keys after it fill that last record.
            records_.append(TMXRecord{});
            continue;
        }
        if (records_.isEmpty()) continue;  // lines before the first section
        qsizetype eq = line.indexOf(u'=');
        if (eq < 0) continue;
        const QString key = line.left(eq).trimmed();
        // The value is not trimmed here; FillRow and the scalar conversion trim it themselves.
        const QString value = line.mid(eq + 1);
        TMXRecord& r = records_.last();
        if (key == QLatin1String("LineNumber")) {
            r.lineNumber = value.trimmed().toInt();
        } else if (key == QLatin1String("MX_SITECOUNT")) {
            FillRow(r.siteCount, value);
        } else {
            bool done = false;
            // A key found among the rows is not searched among the scalars, and unknown keys are
            // ignored.
            for (const auto& k : kRows)
                if (key == QLatin1String(k.key)) {
                    FillRow(r.*(k.row), value);
                    done = true;
                }
            if (!done)
                for (const auto& k : kScalars)
                    if (key == QLatin1String(k.key)) r.*(k.value) = value.trimmed().toLongLong();
        }
    }
}

bool TMXList::Load(const QString& path, int waitMs, const std::function<void()>& idle) {
    // records_ is cleared first, so a file that never opens leaves an empty list.
    records_.clear();
    QElapsedTimer timer;
    timer.start();
    // Opening is retried every 50 ms until waitMs has passed, with idle called between attempts; a
    // waitMs of 0 makes one attempt.
    for (;;) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) {
            QStringList lines = FromCp1252(f.readAll()).split(u'\n');
            Parse(lines);
            return true;
        }
        if (timer.elapsed() >= waitMs) return false;
        if (idle) idle();
        QThread::msleep(50);
    }
}

qint64 TMXList::CaseTotal() const {
    qint64 total = 0;
    // The case total is the MB count summed over all deliveries.
    for (const TMXRecord& r : records_) total += r.mbCount;
    return total;
}

TMXRecord::Row TMXList::Sum(TMXRecord::Row TMXRecord::*row) const {
    TMXRecord::Row sum{};
    for (const TMXRecord& r : records_)
        for (int i = 0; i < 16; ++i) sum[i] += (r.*row)[i];
    return sum;
}

// ---- File header -----------------------------------------------------------------------------

QString FileSizeText(qint64 bytes) { return GroupDigits(bytes) + QStringLiteral(" Bytes"); }

QString FileDateText(const QDateTime& time) { return time.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")); }

QString HeaderLine(const LineSource& lines) {
    // A null line source gives an empty header line.
    if (!lines) return QString();
    QString first = lines(1);
    // When the first line starts with "KX|", the second line is taken as the header line instead.
    if (first.startsWith(QLatin1String("KX|"))) return lines(2);
    return first;
}

FileHeaderInfo DecodeFileHeader(const QString& headerLine, EngineQueries& engine, char language) {
    FileHeaderInfo info;
    info.burNumber = FieldOf(headerLine, 1);
    // All lookups use table 7 keyed by the BUR number, each asking for a different column.
    QString name = engine.LookupField(7, info.burNumber, 3);
    // The further name parts are added only when the first lookup succeeded; a "#" result stays as
    // it is.
    if (!name.startsWith(u'#'))
        name += u' ' + engine.LookupField(7, info.burNumber, 7) + QStringLiteral(", ") +
                engine.LookupField(7, info.burNumber, 4) + u' ' + engine.LookupField(7, info.burNumber, 5);
    QString commune = engine.LookupField(7, info.burNumber, 10);
    // In German the engine's "#" texts are shown unchanged; only French replaces them.
    if (IsFrench(language)) {
        if (name.startsWith(u'#')) name = QString::fromUtf16(u"# donnée invalide");
        if (commune.startsWith(u'#')) commune = QString::fromUtf16(u"# donnée invalide");
    }
    info.establishment = name;
    info.commune = commune;
    return info;
}

QStringList BuildFileHeader(const OverviewInput& in, FileHeaderInfo* infoOut) {
    const char lang = in.language;
    FileHeaderInfo info;
    // Without an engine only the BUR number, the first field of the header line, is filled.
    if (in.engine)
        info = DecodeFileHeader(HeaderLine(in.lines), *in.engine, lang);
    else
        info.burNumber = FieldOf(HeaderLine(in.lines), 1);
    if (infoOut) *infoOut = info;

    const QFileInfo file(in.dataPath);
    QString folder = file.absolutePath();
    // The trailing slash lets the folder be shown as a directory.
    if (!folder.endsWith(u'/')) folder += u'/';

    QStringList page;
    page << StyleSheetHtml(in.styleSheet);
    page << QStringLiteral("<table border=0 cellspacing=0 cellpadding=2>");
    page << QStringLiteral("<tr><td class=tabtitbig colspan=4>") + Text(6, lang) + u' ' +
                (in.codes30 ? QStringLiteral("30 Codes") : QStringLiteral("10 Codes")) +
                QStringLiteral("</td></tr>");
    TableClasses classes;
    auto pair = [&](int label, const QString& value) {
        return QStringLiteral("<td class=") + classes.Bold() + u'>' + Text(label, lang) +
               QStringLiteral("</td><td class=") + classes.TextClass() + u'>' +
               (value.isEmpty() ? QStringLiteral("&nbsp;") : Esc(value)) + QStringLiteral("</td>");
    };
    // Flip is called before each row, so the cells pair builds for that row take their classes
    // from the state after the flip.
    classes.Flip();
    page << QStringLiteral("<tr>") + pair(58, info.burNumber) + pair(7, file.fileName()) +
                QStringLiteral("</tr>");
    classes.Flip();
    page << QStringLiteral("<tr>") + pair(59, info.establishment) + pair(8, folder) + QStringLiteral("</tr>");
    classes.Flip();
    page << QStringLiteral("<tr>") + pair(60, info.commune) + pair(9, FileDateText(in.fileDate)) +
                QStringLiteral("</tr>");
    classes.Flip();
    // The last row holds a single label and value pair.
    page << QStringLiteral("<tr>") + pair(10, FileSizeText(in.fileSize)) + QStringLiteral("</tr>");
    page << QStringLiteral("</table>");
    return page;
}

// ---- Per delivery ----------------------------------------------------------------------------

QString QuotientText(EngineQueries& engine) {
    // The denominator is the MB count of cost centre 0 over the whole run.
    const qint64 cases = engine.MBCount(0, 0);
    auto q = [&](const char* key) {
        if (cases < 1) return QStringLiteral("0");
        // Each quotient is the share of cases with that message in percent with one decimal, so 7
        // of 200 cases give 3.5; with no cases each part is "0".
        return Fixed(double(engine.MsgHKSTCount(0, QLatin1String(key))) * 100.0 / double(cases), 1);
    };
    return QStringLiteral("EQ=") + q("X0101") + QStringLiteral(",WQ=") + q("X0102") + QStringLiteral(",HQ=") +
           q("X0103");
}

namespace {

QString Num(qint64 v) { return QString::number(v); }

// Messages by main cost centre over the whole run: cases and the shares of cases with errors,
// warnings and hints, a column per cost centre with cases, the total, and the labels.
PageTable MessageTable(EngineQueries& engine, char lang) {
    PageTable t;
    t.title = Text(21, lang);
    auto column = [&](int c) {
        const qint64 cases = engine.MBCount(0, c);
        t.columns.append(QStringList{CostCentreLabel(c, lang), Num(cases),
                                     Percent1(engine.MsgHKSTCount(c, QStringLiteral("X0101")), cases),
                                     Percent1(engine.MsgHKSTCount(c, QStringLiteral("X0102")), cases),
                                     Percent1(engine.MsgHKSTCount(c, QStringLiteral("X0103")), cases)});
    };
    // Cost centres 1 and up appear only when they have cases, then cost centre 0 follows as the
    // total column, and the label column comes last.
    for (int c = 1; c < kCostCentres; ++c)
        if (engine.MBCount(0, c) > 0) column(c);
    column(0);
    t.columns.append(
        QStringList{Text(22, lang), Text(80, lang), Text(81, lang), Text(82, lang), Text(83, lang)});
    return t;
}

PageTable SummaryTable(const OverviewInput& in, const TMXRecord& d, const QString& bur) {
    const char lang = in.language;
    PageTable t;
    t.title = QStringLiteral("MX ") + Text(1, lang) + u' ' + Num(d.lineNumber);
    // The delivery's MX line is fetched by the line number from the statistics; without a line
    // source its fields are empty.
    const QString mx = in.lines ? in.lines(d.lineNumber) : QString();
    QStringList values, codes, meanings;
    auto row = [&](const QString& value, const QString& code, const QString& meaning) {
        values << value;
        codes << code;
        meanings << meaning;
    };
    // The first row holds the column headings rather than values.
    row(Text(38, lang), Text(14, lang), Text(39, lang));
    row(Esc(FieldOf(mx, 4)), QStringLiteral("MX"), Text(63, lang));
    row(DecodeDate(FieldOf(mx, 5)), QStringLiteral("MX"), Text(61, lang));
    row(DecodeDate(FieldOf(mx, 6)), QStringLiteral("MX"), Text(62, lang));
    row(Num(d.mbCount), QStringLiteral("MB"), Text(17, lang));
    row(Num(d.mdCount), QStringLiteral("MD"), Text(90, lang));
    row(Num(d.mnCount), QStringLiteral("MN"), Text(18, lang));
    row(Num(d.mpCount), QStringLiteral("MP"), Text(19, lang));
    row(Num(d.mkCount), QStringLiteral("MK"), Text(20, lang));
    row(Num(d.errorCount), QStringLiteral("MX"), QStringLiteral("MX-") + Text(29, lang));
    row(Num(d.warningCount), QStringLiteral("MX"), QStringLiteral("MX-") + Text(27, lang));
    row(Num(d.hintCount), QStringLiteral("MX"), QStringLiteral("MX-") + Text(24, lang));
    row(Num(d.mediCount), QStringLiteral("MD"), Text(22, lang) + u' ' + Text(73, lang));
    auto site = [&](int k) {
        // Sites with no counted cases are skipped.
        if (d.siteCount[k] <= 0) return;
        const QString index = QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0'));
        QString name;
        // The key joins the BUR number and the two-digit index, as in bur + "-03". A missing site
        // list or an unknown key gives Text(72) as the name.
        if (!in.sites || !in.sites->Find(bur + u'-' + index, &name)) name = Text(72, lang);
        row(Num(d.siteCount[k]), Text(85, lang) + u' ' + index, Esc(name));
    };
    // Sites 1 to 20 are listed first and site 0 last.
    for (int k = 1; k <= 20; ++k) site(k);
    site(0);
    t.columns = {values, codes, meanings};
    return t;
}

// A table by cost centre of the delivery: a column per cost centre with cases, then the total
// columns, then the labels.
PageTable CostCentreTable(const TMXRecord& d, char lang, int title,
                          const QList<TMXRecord::Row TMXRecord::*>& rows,
                          const QList<QPair<QString, QList<TMXRecord::Row TMXRecord::*>>>& totals,
                          const QStringList& labels) {
    PageTable t;
    t.title = Text(title, lang);
    for (int c = 1; c < kCostCentres; ++c) {
        // Per cost centre c the rows are read at index c; the total columns below read index 0.
        if (d.CasesOf(c) <= 0) continue;
        QStringList col{CostCentreLabel(c, lang)};
        for (auto row : rows) col << Num((d.*row)[c]);
        t.columns.append(col);
    }
    for (const auto& total : totals) {
        QStringList col{total.first};
        for (auto row : total.second) col << Num((d.*row)[0]);
        t.columns.append(col);
    }
    t.columns.append(labels);
    return t;
}

}  // namespace

QList<PageTable> DeliveryTables(const OverviewInput& in, const TMXRecord& d, bool withMessages) {
    const char lang = in.language;
    QList<PageTable> tables;
    if (withMessages && in.engine) tables.append(MessageTable(*in.engine, lang));
    // The BUR number is the first field of the delivery's own MX line and keys the site names.
    const QString bur = FieldOf(in.lines ? in.lines(d.lineNumber) : QString(), 1);
    tables.append(SummaryTable(in, d, bur));
    using R = TMXRecord;
    // The first table shows the A rows per cost centre, then the totals of the A, B and C groups,
    // each with its three rows at index 0.
    tables.append(
        CostCentreTable(d, lang, 86, {&R::aStatCount, &R::aTsCount, &R::aAmbCount},
                        {{QStringLiteral("Total A"), {&R::aStatCount, &R::aTsCount, &R::aAmbCount}},
                         {QStringLiteral("Total B"), {&R::bStatCount, &R::bTsCount, &R::bAmbCount}},
                         {QStringLiteral("Total C"), {&R::cStatCount, &R::cTsCount, &R::cAmbCount}}},
                        {Text(22, lang), Text(77, lang), Text(78, lang), Text(79, lang)}));
    tables.append(
        CostCentreTable(d, lang, 87, {&R::drgS0Count, &R::drgS1Count, &R::drgSECount},
                        {{CostCentreLabel(0, lang), {&R::drgS0Count, &R::drgS1Count, &R::drgSECount}}},
                        {Text(22, lang), Text(74, lang), Text(75, lang), Text(76, lang)}));
    return tables;
}

OverviewPage BuildOverview(const OverviewInput& in) {
    OverviewPage out;
    out.lines = BuildFileHeader(in, &out.header);
    out.lines << in.charts;
    if (in.engine) out.quotient = QuotientText(*in.engine);
    if (!in.stats) return out;
    TableClasses classes;
    // The message table covers the whole run, so it is added only when the file holds exactly one
    // delivery.
    const bool one = in.stats->Count() == 1;
    for (const TMXRecord& d : in.stats->Records())
        for (const PageTable& t : DeliveryTables(in, d, one)) out.lines << t.Html(classes);
    return out;
}

}  // namespace kv5::pages
