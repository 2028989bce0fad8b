#include "kv5_coding.h"

#include "kv5_texts.h"

namespace kv5::pages {
namespace {

QString Two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

class CodingWriter {
  public:
    CodingWriter(const TDomainList& domains, EngineQueries& engine, char language)
        : domains_(domains), engine_(engine), language_(language) {}

    QStringList page;
    TableClasses classes;

    // A cell: the role "tabtit", "tabtext" or "tabdata" selects the current heading, text or
    // data class.
    QString Cell(const QString& role, const QString& html, int colspan = 1) const {
        QString cls = role == QLatin1String("tabtit")    ? classes.H2()
                      : role == QLatin1String("tabdata") ? classes.Data()
                                                         : classes.TextClass();
        QString td = QStringLiteral("<td class=") + cls;
        if (colspan > 1) td += QStringLiteral(" colspan=%1").arg(colspan);
        return td + u'>' + html + QStringLiteral("</td>");
    }

    // A section title and its column titles; the type title spans the type and its meaning.
    void Section(const QString& title, const QStringList& titles, int typeTitle) {
        page << QStringLiteral("<tr><td colspan=7 halign=center class=tabtitind>") + title +
                    QStringLiteral("</td></tr>");
        classes.Flip();
        QString row = QStringLiteral("<tr>");
        for (qsizetype i = 0; i < titles.size(); ++i)
            row += Cell(QStringLiteral("tabtit"), Esc(titles[i]), i == typeTitle ? 2 : 1);
        page << row + QStringLiteral("</tr>");
    }

    // A text from a lookup: "&nbsp;" when empty.
    static QString Looked(const QString& text) {
        return text.isEmpty() ? QStringLiteral("&nbsp;") : Esc(text);
    }

    // A catalogue property: its value and, in brackets, its meaning in the domain; emptyText
    // for an empty value; nothing for a code that is not in the catalogue.
    QString Property(bool found, const QString& value, const QString& domain,
                     const QString& emptyText) const {
        if (!found) return QStringLiteral("&nbsp;");
        if (value.isEmpty()) return Esc(emptyText);
        bool known = false;
        QString meaning = domains_.Text(domain, value, language_, &known);
        return known ? Esc(value + QStringLiteral(" (") + meaning + u')') : Esc(value);
    }

    QString DomainText(bool found, const QString& value, const QString& domain) const {
        if (!found || value.isEmpty()) return QStringLiteral("&nbsp;");
        bool known = false;
        QString meaning = domains_.Text(domain, value, language_, &known);
        return known ? Esc(meaning) : QStringLiteral("&nbsp;");
    }

    QString Irrelevant() const {
        return IsFrench(language_) ? QStringLiteral("insignifiant") : QStringLiteral("irrelevant");
    }

    const TDomainList& domains_;
    EngineQueries& engine_;
    char language_;
};

QString ValueOf(const TRecList& recList, const QString& name) {
    const TField* f = recList.Field(name);
    return f ? f->value : QString();
}

}  // namespace

QStringList BuildCodingPage(const TRecList& recList, const TDomainList& domains, EngineQueries& engine,
                            char language, const QString& styleSheet) {
    const bool fr = IsFrench(language);
    CodingWriter w(domains, engine, language);
    w.page << StyleSheetHtml(styleSheet);
    w.page << QStringLiteral("<table border=\"0\" cellspacing=\"0\" cellpadding=\"2\" width=\"100%\">");

    w.Section(
        QStringLiteral("ICD"),
        fr ? QStringList{QStringLiteral("Code"), QStringLiteral("Texte"), QString::fromUtf16(u"Latéralité"),
                         QStringLiteral("Type"), QStringLiteral("Sexe"), QStringLiteral("Groupe d'age")}
           : QStringList{QStringLiteral("Code"), QStringLiteral("Bezeichnung"), QStringLiteral("Seitigkeit"),
                         QStringLiteral("Typ"), QStringLiteral("Sex"), QStringLiteral("Altersgruppe")},
        3);
    for (int n = 1; n <= 30; ++n) {
        const QString code = ValueOf(recList, QStringLiteral("V16") + Two(n));
        if (code.isEmpty()) continue;
        const QString text = engine.LookupField(1, code, -1);
        const bool found = !text.startsWith(u'#');
        auto col = [&](int k) { return found ? engine.LookupField(1, code, k) : QString(); };
        const QString type = col(kIcdTypeColumn);
        w.classes.Flip();
        w.page << QStringLiteral("<tr>") + w.Cell(QStringLiteral("tabtext"), Esc(code)) +
                      w.Cell(QStringLiteral("tabtext"), CodingWriter::Looked(text)) +
                      w.Cell(
                          QStringLiteral("tabtext"),
                          w.Property(found, col(kIcdSideColumn), QStringLiteral("JANEIN"), w.Irrelevant())) +
                      w.Cell(QStringLiteral("tabdata"), CodingWriter::Looked(type)) +
                      w.Cell(QStringLiteral("tabtext"),
                             w.DomainText(found, type, QStringLiteral("KodeTypICD"))) +
                      w.Cell(QStringLiteral("tabtext"),
                             w.Property(found, col(kIcdSexColumn), QStringLiteral("SEX"), w.Irrelevant())) +
                      w.Cell(QStringLiteral("tabtext"),
                             w.Property(found, col(kIcdAgeGroupColumn), QStringLiteral("AGEGRP"),
                                        w.Irrelevant())) +
                      QStringLiteral("</tr>");
    }

    w.Section(
        QStringLiteral("CHOP"),
        fr ? QStringList{QStringLiteral("Code"), QStringLiteral("Texte"), QString::fromUtf16(u"Latéralité"),
                         QStringLiteral("Lieu de traitement"), QStringLiteral("Type"),
                         QString::fromUtf16(u"Début")}
           : QStringList{QStringLiteral("Code"), QStringLiteral("Bezeichnung"), QStringLiteral("Seitigkeit"),
                         QStringLiteral("Behandlungsort"), QStringLiteral("Typ"), QStringLiteral("Beginn")},
        4);
    const bool hasMD = !ValueOf(recList, QStringLiteral("V4000")).isEmpty();
    for (int n = 1; n <= 31; ++n) {
        if (n == 2) continue;  // V1702 is the start of the main treatment
        const QString code = ValueOf(recList, QStringLiteral("V17") + Two(n));
        if (code.isEmpty()) continue;
        const int slot = n == 1 ? 1 : n - 1;  // treatment slot of the patient-group dataset
        const QString md = QStringLiteral("V43") + Two(slot);
        const QString text = engine.LookupField(0, code, -1);
        const bool found = !text.startsWith(u'#');
        auto col = [&](int k) { return found ? engine.LookupField(0, code, k) : QString(); };
        const QString type = col(kChopTypeColumn);
        QString place = hasMD ? ValueOf(recList, md + u'3') : QString();
        if (place.isEmpty()) place = QStringLiteral("inhouse");
        const QString start = DecodeDate(n == 1 ? ValueOf(recList, QStringLiteral("V1702"))
                                                : (hasMD ? ValueOf(recList, md + u'2') : QString()));
        w.classes.Flip();
        w.page << QStringLiteral("<tr>") + w.Cell(QStringLiteral("tabtext"), Esc(code)) +
                      w.Cell(QStringLiteral("tabtext"), CodingWriter::Looked(text)) +
                      w.Cell(
                          QStringLiteral("tabtext"),
                          w.Property(found, col(kChopSideColumn), QStringLiteral("JANEIN"), w.Irrelevant())) +
                      w.Cell(QStringLiteral("tabtext"), Esc(place)) +
                      w.Cell(QStringLiteral("tabdata"), CodingWriter::Looked(type)) +
                      w.Cell(QStringLiteral("tabtext"),
                             w.DomainText(found, type, QStringLiteral("KodeTypCHOP"))) +
                      w.Cell(QStringLiteral("tabtext"), CodingWriter::Looked(start)) +
                      QStringLiteral("</tr>");
    }
    w.page << QStringLiteral("</table>");
    return w.page;
}

}  // namespace kv5::pages
