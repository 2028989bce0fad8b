/*
 * Builds the indicator page from the definition lines. A line starting with "<" is a heading.
 * Every other line is an indicator row: its numerator and base per cost centre come from the
 * statistics-file sums (for four codes) or from the engine's message counts for its reference
 * keys. IndicatorValue turns one column's numbers into a cell text according to the row's kind,
 * and ReferenceKeys expands family items into message keys. Rows run in file order, and the rows
 * coded AU000, CO002, CO003, CO201 and CO011 replace per-column bases. A base therefore only
 * affects the rows after the one that sets it.
 */
#include "kv5_indicators.h"

#include "kv5_texts.h"

namespace kv5::pages {

// Example: "XY123D" has "D" at index 5, so the base is "XY123" and the keys run from "XY1230" to
// "XY12350" (51 keys). Items shorter than six characters, or with another sixth character, stay a
// single key, and an empty item gives no key.
QStringList ReferenceKeys(const QString& item) {
    QStringList keys;
    if (item.size() >= 6 && (item[5] == u'D' || item[5] == u'B')) {
        const QString base = item.left(5) + item.mid(6);
        const int last = item[5] == u'D' ? 50 : 99;
        for (int k = 0; k <= last; ++k) keys << base + QString::number(k);
    } else if (!item.isEmpty()) {
        keys << item;
    }
    return keys;
}

// The kinds are compared exactly, with no trimming or case folding here; BuildIndicatorPage trims
// the kind field before the call.
QString IndicatorValue(const QString& kind, int d, const IndicatorColumn& c) {
    const QString missing = QStringLiteral("-");
    // Callers only reach pct after checking that whole is at least 1, so it never divides by zero.
    // Example: part 3, whole 12, d 1 gives "25.0%".
    auto pct = [&](double part, qint64 whole) { return Fixed(part * 100.0 / double(whole), d) + u'%'; };
    // A column with no numerator shows "-". The exception is "%BN": with a CO201 base of at least
    // 1, none of that base lacks the message, so it reports 100%.
    if (c.n == 0) {
        if (kind == QLatin1String("%BN") && c.co201 >= 1) return Fixed(100.0, d) + u'%';
        return missing;
    }
    if (kind == QLatin1String("COUNT")) return QString::number(c.n);
    if (kind == QLatin1String("SUM")) return QString::number(c.b);
    // b divided by cases; e.g. b 250, cases 100, d 2 gives "2.50".
    if (kind == QLatin1String("AVG")) return c.cases < 1 ? missing : Fixed(double(c.b) / double(c.cases), d);
    if (kind == QLatin1String("AVGCOUNT"))
        return c.cases < 1 ? missing : Fixed(double(c.n) / double(c.cases), d);
    // n is not 0 here because the n == 0 case returned above.
    if (kind == QLatin1String("FRACT")) return Fixed(double(c.b) / double(c.n), d);
    if (kind == QLatin1String("%")) return c.cases < 1 ? missing : pct(double(c.n), c.cases);
    if (kind == QLatin1String("%D")) return c.co002 < 1 ? missing : pct(double(c.n), c.co002);
    // The base of "%ND" is the CO003 row; a column without it shows "-" like one without CO002.
    if (kind == QLatin1String("%ND"))
        return (c.co002 < 1 || c.co003 < 1) ? missing : pct(double(c.n), c.co003);
    if (kind == QLatin1String("%B")) return c.co201 < 1 ? missing : pct(double(c.n), c.co201);
    // The share of the CO201 base without the message: n 2, co201 8, d 1 gives "75.0%".
    if (kind == QLatin1String("%BN")) return c.co201 < 1 ? missing : pct(double(c.co201 - c.n), c.co201);
    if (kind == QLatin1String("%TUMORE")) return c.co011 < 1 ? missing : pct(double(c.n), c.co011);
    // Code counts show in the row's own kind; these names and the bases no line fills show "-".
    if (kind == QLatin1String("CARDICD") || kind == QLatin1String("CARDCHOP") ||
        kind == QLatin1String("%B2") || kind == QLatin1String("%B3") || kind == QLatin1String("E3202"))
        return missing;
    return QStringLiteral("?");  // a kind this program does not know
}

namespace {

// The statistics codes computed from the statistics file instead of messages.
bool IsStatisticsCode(const QString& code5) {
    // Compared against the first five characters of a row's code, the same prefix that selects the
    // statistics sums in BuildIndicatorPage.
    return code5 == QLatin1String("RE001") || code5 == QLatin1String("PA002") ||
           code5 == QLatin1String("RE002") || code5 == QLatin1String("RE003");
}

// Splits a definition line into count fields; the last field is the rest of the line.
QStringList TakeFields(const QString& line, int count) {
    QStringList fields;
    qsizetype start = 0;
    for (int i = 0; i < count - 1; ++i) {
        qsizetype bar = line.indexOf(u'|', start);
        // With fewer bars than count - 1, the missing fields are padded with empty strings, so
        // callers can index up to count - 1 without checks. Example: "a|b" with count 3 gives "a",
        // "b", "".
        if (bar < 0) {
            fields << line.mid(start);
            start = line.size();
            while (fields.size() < count) fields << QString();
            return fields;
        }
        fields << line.mid(start, bar - start);
        start = bar + 1;
    }
    fields << line.mid(start);
    return fields;
}

}  // namespace

IndicatorPage BuildIndicatorPage(const IndicatorInput& in) {
    const char lang = in.language;
    IndicatorPage out;
    out.lines << StyleSheetHtml(in.styleSheet);
    out.lines << in.charts;
    out.lines << QStringLiteral("<table border=0 cellspacing=0 cellpadding=2 >");

    // cases starts as the engine's row-0 case counts per column. The CO bases start at 0 and are
    // only filled as their code rows are reached.
    std::array<qint64, kCostCentres> cases{}, co201{}, co002{}, co003{}, co011{};
    for (int c = 0; c < kCostCentres; ++c) cases[c] = in.engine ? in.engine->MBCount(0, c) : 0;
    QList<int> visible;
    // Visible columns are the cost centres with cases, in index order, followed by the total
    // column 0 when it has cases. Without an engine, no column is visible.
    for (int c = 1; c < kCostCentres; ++c)
        if (cases[c] > 0) visible << c;
    if (cases[0] > 0) visible << 0;
    // Matches the data rows: a three-column leading cell, one cell per visible column, then the
    // name and code cells.
    const int span = int(visible.size()) + 5;

    TMXList none;
    // Without a statistics file, the sums come from an empty list and are all zero.
    const TMXList& stats = in.stats ? *in.stats : none;
    const TMXRecord::Row patients = stats.Sum(&TMXRecord::patCount);
    const TMXRecord::Row ages = stats.Sum(&TMXRecord::patAgeSum);
    const TMXRecord::Row statCases = stats.Sum(&TMXRecord::fallCount);

    TableClasses classes;
    bool hadHeading = false;
    for (qsizetype lineNo = 1; lineNo < in.definition.size(); ++lineNo) {  // the first line is a header
        const QString& line = in.definition[lineNo];
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        // Flipped once per used line, headings included, so shading keeps alternating across
        // headings.
        classes.Flip();

        if (line.startsWith(u'<')) {
            const QStringList f = TakeFields(line, 3);
            // The French text is used when the language is French and that field is not empty;
            // otherwise the second field.
            QString text = IsFrench(lang) && !f[2].isEmpty() ? f[2] : f[1];
            if (f[0].compare(QLatin1String("<h1>"), Qt::CaseInsensitive) == 0) {
                // Before any h1 that follows an earlier heading of either level, a "-" row
                // separates the sections.
                if (hadHeading)
                    out.lines << QStringLiteral("<tr><td class=\"") + classes.H1() +
                                     QStringLiteral("\" colspan=%1>-</td></tr>").arg(span);
                out.lines << QStringLiteral("<tr><td class=\"tabtitind\" colspan=%1>").arg(span) + text +
                                 QStringLiteral("</td></tr>");
            } else {
                // Any other heading tag gives a level-2 row that labels each visible column with
                // its cost centre.
                QString row = QStringLiteral("<tr><td class=\"") + classes.H2() +
                              QStringLiteral("\" colspan=3>") + text + QStringLiteral("</td>");
                for (int c : visible)
                    row += QStringLiteral("<td class=") + classes.H2R() + u'>' + CostCentreLabel(c, lang) +
                           QStringLiteral("</td>");
                row += QStringLiteral("<td class=\"") + classes.H2() +
                       QStringLiteral("\" ></td><td class=\"") + classes.H2() +
                       QStringLiteral("\" colspan=2></td></tr>");
                out.lines << row;
            }
            hadHeading = true;
            continue;
        }

        const QStringList f = TakeFields(line, 6);
        const QString code = f[0].trimmed();
        const QString reference = f[1].trimmed();
        const QString kind = f[2].trimmed();
        bool ok = false;
        const int decimals = f[3].trimmed().toInt(&ok);
        // A decimals field that is not an integer ends the whole page at this line. The table is
        // still closed after the loop, and the error gives the 1-based line (lineNo + 1).
        if (!ok) {
            out.error = QStringLiteral("kv5_indic.txt, line %1: '%2' is not a valid integer value")
                            .arg(lineNo + 1)
                            .arg(f[3]);
            break;
        }
        const QString name = IsFrench(lang) && !f[5].isEmpty() ? f[5] : f[4];

        std::array<qint64, kCostCentres> n{}, b{};
        const QString code5 = code.left(5);
        // The four statistics codes take their numbers from the summed statistics rows, e.g. PA002
        // takes patients as numerator and the age sum as base, so FRACT gives age sum per patient.
        if (code5 == QLatin1String("RE001")) {
            n = statCases, b = statCases;
        } else if (code5 == QLatin1String("PA002")) {
            n = patients, b = ages;
        } else if (code5 == QLatin1String("RE002")) {
            n = patients, b = patients;
        } else if (code5 == QLatin1String("RE003")) {
            n = patients, b = statCases;
        } else if (in.engine) {
            // The reference is a comma list. Each item's message counts for every key and column
            // are added to both n and b, and column 0 holds the engine's count over all cases.
            for (const QString& raw : reference.split(u',')) {
                const QString item = raw.trimmed();
                // These two items put the engine's distinct-code count into the total column only,
                // with base 1.
                if (item == QLatin1String("CARDCHOP") || item == QLatin1String("CARDICD")) {
                    n[0] = in.engine->Command(item == QLatin1String("CARDCHOP") ? 1000 : 1001);
                    b[0] = 1;
                    continue;
                }
                for (const QString& key : ReferenceKeys(item))
                    for (int c = 0; c < kCostCentres; ++c) {
                        const int count = in.engine->MsgHKSTCount(c, key);
                        n[c] += count;
                        b[c] += count;
                    }
            }
        }

        // A single message is a link that filters the record list by it; code counts, families
        // and the statistics codes are no message the record list could filter by.
        const bool link = !reference.isEmpty() && !reference.contains(u',') && n[0] != 0 &&
                          !IsStatisticsCode(code5) && ReferenceKeys(reference) == QStringList{reference} &&
                          reference != QLatin1String("CARDICD") && reference != QLatin1String("CARDCHOP");
        const QString shown =
            link ? QStringLiteral("<a href=") + reference + u'>' + name + QStringLiteral("</a>") : name;

        QString row = QStringLiteral("<tr><td class=") + classes.Bold() + QStringLiteral(" colspan=3>-</td>");
        for (int c : visible) {
            // The CO bases passed here are those set by earlier rows, not by this row.
            IndicatorColumn col{n[c], b[c], cases[c], co201[c], co002[c], co003[c], co011[c]};
            const QString value = IndicatorValue(kind, decimals, col);
            row += QStringLiteral("<td class=") + classes.Data() + u'>' +
                   (c == 0 ? QStringLiteral("<b>") + value + QStringLiteral("</b>") : value) +
                   QStringLiteral("</td>");
            // After a column's cell is formatted, a row with one of these codes and a nonzero
            // count replaces that column's base for all later rows; AU000 replaces the case count
            // used by AVG and "%". A zero count leaves the previous base in place.
            if (n[c] != 0) {
                if (code == QLatin1String("AU000"))
                    cases[c] = n[c];
                else if (code == QLatin1String("CO003"))
                    co003[c] = n[c];
                else if (code == QLatin1String("CO002"))
                    co002[c] = n[c];
                else if (code == QLatin1String("CO201"))
                    co201[c] = n[c];
                else if (code == QLatin1String("CO011"))
                    co011[c] = n[c];
            }
        }
        // The row ends with the possibly linked name in bold, then the full code.
        row += QStringLiteral("<td class=") + classes.TextClass() + QStringLiteral("><b>") + shown +
               QStringLiteral("</b></td><td class=") + classes.TextClass() + u'>' + code +
               QStringLiteral("</td></tr>");
        out.lines << row;
    }
    out.lines << QStringLiteral("</table>");
    return out;
}

}  // namespace kv5::pages
