/*
 * Builds the record page for one case. CaseLines collects the case's lines from the data file.
 * BuildRecordPage gives each line a title row and then one row per field of the type the record
 * list returns for it. HighlightFields later swaps the class names of rows whose field id is
 * wanted, matching the "id=" attribute that Cell writes, so the two must keep the same format.
 * BuildMessageDetail renders a separate panel for one message.
 */
#include "kv5_recpage.h"

#include "kv5_texts.h"

namespace kv5::pages {

QStringList CaseLines(const LineSource& lines, int lineNumber) {
    QStringList out;
    const QString first = lines(lineNumber);
    // A line number past the end gives no lines.
    if (first.isNull()) return out;
    out << first;
    // A line starting with "MX" takes at most one following line, and only when that line is not
    // empty.
    if (first.startsWith(QLatin1String("MX"))) {
        QString next = lines(lineNumber + 1);
        if (!next.isNull() && !next.isEmpty()) out << next;
        return out;
    }
    // Any other line takes every following line up to a null or empty line or a line starting with
    // "MB" or "MX".
    for (int n = lineNumber + 1;; ++n) {
        QString next = lines(n);
        if (next.isNull() || next.isEmpty() || next.startsWith(QLatin1String("MB")) ||
            next.startsWith(QLatin1String("MX")))
            break;
        out << next;
    }
    return out;
}

namespace {

QString Cell(const QString& cls, const QString& id, const QString& html) {
    return QStringLiteral("<td class=") + cls + QStringLiteral(" id=") + id + u'>' + html +
           QStringLiteral("</td>");
}

// An empty text shows as "&nbsp;"; anything else is HTML-escaped.
QString Shown(const QString& text) { return text.isEmpty() ? QStringLiteral("&nbsp;") : Esc(text); }

// True when the field at i and the groupSize - 1 fields after it are all empty.
bool GroupEmpty(const QList<TField*>& fields, qsizetype i) {
    const int n = fields[i]->groupSize;
    // A group that runs past the end of the field list counts as not empty, so its fields are
    // shown one by one.
    if (i + n > fields.size()) return false;
    for (qsizetype k = i; k < i + n; ++k)
        if (!fields[k]->empty) return false;
    return true;
}

}  // namespace

QStringList BuildRecordPage(const QStringList& caseLines, TRecList& recList, const TDomainList& domains,
                            EngineQueries& engine, char language, const QString& styleSheet) {
    QStringList page;
    page << StyleSheetHtml(styleSheet);
    page << QStringLiteral("<table border=\"0\" cellspacing=\"0\" cellpadding=\"2\" width=\"100%\">");
    TableClasses classes;
    // Runs once per page, before any line of the case is added.
    recList.ClearValues();
    for (const QString& line : caseLines) {
        page << QStringLiteral("<tr><td class=tabtitrec colspan=4>") + Esc(FieldOf(line, 0)) +
                    QStringLiteral("</td></tr>");
        const TRecType* type = recList.AddRecord(line);
        // A line for which AddRecord returns no type gets only its title row.
        if (!type) continue;
        const QList<TField*>& fields = type->fields;
        for (qsizetype i = 0; i < fields.size(); ++i) {
            const TField& f = *fields[i];
            // A heading row precedes a field that has a heading code or a heading text in this
            // language.
            if (!f.headingCode.isEmpty() || !f.Heading(language).isEmpty()) {
                const QString cell = QStringLiteral("<td class=tabtitind>");
                page << QStringLiteral("<tr>") + cell + Esc(f.Heading(language)) + QStringLiteral("</td>") +
                            cell + Esc(f.headingCode) + QStringLiteral("</td>") + cell +
                            QStringLiteral("&nbsp;</td>") + cell + QStringLiteral("&nbsp;</td></tr>");
            }
            // Flipped for every field, collapsed groups included.
            classes.Flip();
            // A group whose fields are all empty becomes a single "..." row in a fixed class, and
            // the loop skips the rest of it. Example: groupSize 4 at i 10 moves i to 13, and the
            // loop's ++i continues at 14.
            if (f.groupSize > 0 && GroupEmpty(fields, i)) {
                page << QStringLiteral("<tr><td class=tabboldodd colspan=4>...</td></tr>");
                i += f.groupSize - 1;
                continue;
            }
            FieldDisplay d = DisplayField(f, domains, engine, language);
            // All four cells carry the field name as id, so HighlightFields can find the row.
            page << QStringLiteral("<tr>") + Cell(classes.Data(), f.name, Shown(f.Label(language))) +
                        Cell(classes.TextClass(), f.name, Shown(f.shortName)) +
                        Cell(classes.TextClass(), f.name, Shown(d.raw)) +
                        Cell(classes.TextClass(), f.name, Shown(d.decoded)) + QStringLiteral("</tr>");
        }
    }
    page << QStringLiteral("</table>");
    return page;
}

void HighlightFields(QStringList& page, const QStringList& ids) {
    static const char* const kPlain[] = {"class=tabtexteven", "class=tabtextodd", "class=tabboldeven",
                                         "class=tabboldodd"};
    static const char* const kMarked[] = {"class=tabseleven", "class=tabselodd", "class=tabselbeven",
                                          "class=tabselbodd"};
    const QSet<QString> wanted(ids.cbegin(), ids.cend());
    for (QString& line : page) {
        // Only the first id on a line is read; its value runs to the next '>' or space.
        qsizetype at = line.indexOf(QLatin1String(" id="));
        if (at < 0) continue;
        qsizetype start = at + 4;
        qsizetype end = start;
        while (end < line.size() && line[end] != u'>' && line[end] != u' ') ++end;
        const bool mark = wanted.contains(line.mid(start, end - start));
        // Every class name on the line is switched, in both directions, so a later call with other
        // ids also clears earlier marks.
        for (int k = 0; k < 4; ++k) {
            if (mark)
                line.replace(QLatin1String(kPlain[k]), QLatin1String(kMarked[k]));
            else
                line.replace(QLatin1String(kMarked[k]), QLatin1String(kPlain[k]));
        }
    }
}

QStringList BuildMessageDetail(const MessageDetailInput& in, char language) {
    QString image, title;
    // Any type other than "E" or "W" gets the hint image and title.
    if (in.type == QLatin1String("E")) {
        image = QStringLiteral("error.gif");
        title = Text(30, language);
    } else if (in.type == QLatin1String("W")) {
        image = QStringLiteral("warning.gif");
        title = Text(28, language);
    } else {
        image = QStringLiteral("hint.gif");
        title = Text(25, language);
    }
    QStringList out;
    out << QStringLiteral("<h1><img src=\"") + image +
               QStringLiteral("\" align=\"top\" height=16 width=16>&nbsp;") + title +
               QStringLiteral(": </h1>");
    out << QStringLiteral("<h2>") + Esc(in.text) + QStringLiteral("</h2>");
    out << QStringLiteral("<h1>") + Esc(in.number) + QStringLiteral("</h1>");
    // The information text "{extern}" becomes a link with href D3; any other text is escaped.
    const QString info = in.information == QLatin1String("{extern}")
                             ? QStringLiteral("<a href=D3>Information</a>")
                             : Esc(in.information);
    out << QStringLiteral("<br><p>") + info + QStringLiteral("</p>");
    // The correction block appears only in correction mode and only when there is a correction
    // text.
    if (in.correctionMode && !in.correction.isEmpty())
        out << QStringLiteral("<br><h1>") +
                   (IsFrench(language) ? QStringLiteral("Correction") : QStringLiteral("Korrektur")) +
                   QStringLiteral("</h1><p>") + Esc(in.correction) + QStringLiteral("</p>");
    return out;
}

}  // namespace kv5::pages
