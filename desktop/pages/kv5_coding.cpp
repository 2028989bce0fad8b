/*
 * Builds the coding page as a list of HTML strings. BuildCodingPage reads the field values the
 * TRecList already holds and looks each code up in the engine's code tables: table 1 for ICD and 0
 * for CHOP. CodingWriter gathers the rows, turns catalogue columns into texts through the domain
 * list and carries the alternating row classes. Each section and data row flips the classes before
 * its cells are built, so Cell always takes the class of the row under way. The result is the
 * style sheet followed by one table holding both sections.
 */
#include "kv5_coding.h"

#include <iterator>

#include "kv5_texts.h"

namespace kv5::pages {
namespace {

// Zero-padded to two digits, so 7 gives "07" and the field name "V1607".
QString Two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

enum class Role { Title, Text, Data };

class CodingWriter {
  public:
    CodingWriter(const TRecList& recList, const TDomainList& domains, EngineQueries& engine, char language)
        : recList_(recList), domains_(domains), engine_(engine), language_(language) {}

    QStringList page;
    TableClasses classes;

    // A cell in the current heading, text or data class.
    QString Cell(Role role, const QString& html, int colspan = 1) const {
        const QString cls = role == Role::Title  ? classes.H2()
                            : role == Role::Data ? classes.Data()
                                                 : classes.TextClass();
        QString td = QStringLiteral("<td class=") + cls;
        if (colspan > 1) td += QStringLiteral(" colspan=%1").arg(colspan);
        return td + u'>' + (html.isEmpty() ? QStringLiteral("&nbsp;") : html) + QStringLiteral("</td>");
    }

    // A section title and its column titles; the type title spans the type and its meaning.
    void Section(const QString& title, const QStringList& titles, int typeTitle) {
        page << QStringLiteral("<tr><td colspan=7 halign=center class=tabtitind>") + title +
                    QStringLiteral("</td></tr>");
        classes.Flip();
        QString row = QStringLiteral("<tr>");
        for (qsizetype i = 0; i < titles.size(); ++i)
            row += Cell(Role::Title, Esc(titles[i]), i == typeTitle ? 2 : 1);
        page << row + QStringLiteral("</tr>");
    }

    // The meaning of a value in the first of the domains the domain file holds.
    template <size_t N>
    bool Meaning(const char* const (&names)[N], const QString& value, QString* meaning) const {
        for (const char* name : names)
            if (domains_.HasDomain(QLatin1String(name))) {
                bool found = false;
                *meaning = domains_.Text(QLatin1String(name), value, language_, &found);
                return found;
            }
        return false;
    }

    // A catalogue property: its value and its meaning in brackets; "irrelevant" when empty.
    template <size_t N>
    QString Property(const QString& value, const char* const (&names)[N]) const {
        if (value.isEmpty()) return Irrelevant();
        QString meaning;
        return Meaning(names, value, &meaning) ? Esc(value + QStringLiteral(" (") + meaning + u')')
                                               : Esc(value);
    }

    // Gives "" for an empty value or one without a meaning, which Cell then shows as &nbsp;.
    template <size_t N>
    QString MeaningOnly(const QString& value, const char* const (&names)[N]) const {
        QString meaning;
        return !value.isEmpty() && Meaning(names, value, &meaning) ? Esc(meaning) : QString();
    }

    // An attribute of the patient-group line: its value and, when its description decodes it,
    // the decoded text in brackets; "" when the field is absent or empty.
    QString Attribute(const QString& name) const {
        const TField* f = recList_.Field(name);
        if (!f || f->empty) return QString();
        const QString decoded = DecodeValue(*f, domains_, engine_, language_);
        if (decoded.isEmpty() || decoded == f->value || f->type == QLatin1String("DATE"))
            return Esc(decoded.isEmpty() ? f->value : decoded);
        return Esc(f->value + QStringLiteral(" (") + decoded + u')');
    }

    // Raw and unescaped. A missing field gives "", which the loops treat like an empty slot.
    QString Value(const QString& name) const {
        const TField* f = recList_.Field(name);
        return f ? f->value : QString();
    }

    QString Irrelevant() const {
        return IsFrench(language_) ? QStringLiteral("insignifiant") : QStringLiteral("irrelevant");
    }

    const TRecList& recList_;
    const TDomainList& domains_;
    EngineQueries& engine_;
    char language_;
};

}  // namespace

QStringList BuildCodingPage(const TRecList& recList, const TDomainList& domains, EngineQueries& engine,
                            char language, const QString& styleSheet) {
    const bool fr = IsFrench(language);
    CodingWriter w(recList, domains, engine, language);
    const TRecType* md = recList.Type(QStringLiteral("MD"));
    // The patient-group line counts as present only when the first MD field has a value. Otherwise
    // the side, place and date attributes are not read.
    const bool hasMD = md && !md->fields.isEmpty() && !md->fields[0]->empty;

    w.page << StyleSheetHtml(styleSheet);
    w.page << QStringLiteral("<table border=\"0\" cellspacing=\"0\" cellpadding=\"2\" width=\"100%\">");

    w.Section(
        QStringLiteral("ICD"),
        fr ? QStringList{"Code", "Texte", QString::fromUtf16(u"Latéralité"), "Type", "Sexe", "Groupe d'age"}
           : QStringList{"Code", "Bezeichnung", "Seitigkeit", "Typ", "Sex", "Altersgruppe"},
        3);
    // Reads V1601 to V1630 and skips empty slots.
    for (int n = 1; n <= 30; ++n) {
        const QString code = w.Value(QStringLiteral("V16") + Two(n));
        if (code.isEmpty()) continue;
        const QString text = engine.LookupField(1, code, -1);
        // A text starting with '#' means the code is not in the table. Then only the code and that
        // text are filled, and the other cells show &nbsp;.
        const bool found = !text.startsWith(u'#');
        auto col = [&](int k) { return engine.LookupField(1, code, k); };
        QString side, type, sex, age;
        if (found) {
            type = col(kIcdTypeColumn);
            // The patient-group side comes first. The catalogue's laterality flag, with its yes/no
            // meaning, is shown only when no side was given.
            side = hasMD ? w.Attribute(QStringLiteral("V42") + Two(n) + u'1') : QString();
            if (side.isEmpty()) side = w.Property(col(kIcdSideColumn), kYesNoDomains);
            sex = w.Property(col(kIcdSexColumn), kSexDomains);
            age = w.Property(col(kIcdAgeGroupColumn), kAgeGroupDomains);
        }
        // Flipped before the cells are built, so consecutive rows alternate.
        w.classes.Flip();
        w.page << QStringLiteral("<tr>") + w.Cell(Role::Text, Esc(code)) + w.Cell(Role::Text, Esc(text)) +
                      w.Cell(Role::Text, side) + w.Cell(Role::Data, Esc(type)) +
                      w.Cell(Role::Text, w.MeaningOnly(type, kIcdTypeDomains)) + w.Cell(Role::Text, sex) +
                      w.Cell(Role::Text, age) + QStringLiteral("</tr>");
    }

    w.Section(QStringLiteral("CHOP"),
              fr ? QStringList{"Code", "Texte", QString::fromUtf16(u"Latéralité"), "Lie de traitement",
                               "Type", QString::fromUtf16(u"Début")}
                 : QStringList{"Code", "Bezeichnung", "Seitigkeit", "Behandlungsort", "Typ", "Beginn"},
              4);
    for (int n = 1; n <= 31; ++n) {
        if (n == 2) continue;  // V1702 is the start of the main treatment
        const QString code = w.Value(QStringLiteral("V17") + Two(n));
        if (code.isEmpty()) continue;
        // Treatments skip V1702, so the attribute slots are one lower after the first. V1701 maps
        // to V4301, V1703 to V4302, and V1731 to V4330.
        const QString slot = QStringLiteral("V43") + Two(n == 1 ? 1 : n - 1);  // patient-group treatment slot
        const QString text = engine.LookupField(0, code, -1);
        const bool found = !text.startsWith(u'#');
        QString side, type;
        if (found) {
            type = engine.LookupField(0, code, kChopTypeColumn);
            side = hasMD ? w.Attribute(slot + u'1') : QString();
            if (side.isEmpty())
                side = w.Property(engine.LookupField(0, code, kChopSideColumn), kYesNoDomains);
        }
        // The place is read even for codes not found. When none is given it shows "inhouse" in
        // both languages.
        QString place = hasMD ? w.Attribute(slot + u'3') : QString();
        if (place.isEmpty()) place = QStringLiteral("inhouse");
        // The first treatment's start is the main-treatment date V1702. Other starts need the
        // patient-group line.
        const QString start = n == 1 ? DecodeDate(w.Value(QStringLiteral("V1702")))
                                     : (hasMD ? DecodeDate(w.Value(slot + u'2')) : QString());
        w.classes.Flip();
        w.page << QStringLiteral("<tr>") + w.Cell(Role::Text, Esc(code)) + w.Cell(Role::Text, Esc(text)) +
                      w.Cell(Role::Text, side) + w.Cell(Role::Text, place) + w.Cell(Role::Data, Esc(type)) +
                      w.Cell(Role::Text, w.MeaningOnly(type, kChopTypeDomains)) +
                      w.Cell(Role::Text, Esc(start)) + QStringLiteral("</tr>");
    }
    // One closing tag, because both sections share the table opened at the start.
    w.page << QStringLiteral("</table>");
    return w.page;
}

}  // namespace kv5::pages
