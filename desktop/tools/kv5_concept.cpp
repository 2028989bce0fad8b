// kv5_concept CATALOGUE LANGUAGE OUT.pdf: writes the check concept of the help menu, every check
// of the release's message catalogue (UTF-8, "NUMBER NAME TYPE LANGUAGE TEXT", a family written
// once as FIRST+COUNT) grouped by record type, in German ("de") or French ("fr"), as an A4 PDF.
#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QStringList>
#include <QTextDocument>

#include <cstdio>

namespace {

// first is the message number. count is the number of messages in a family written as FIRST+COUNT,
// and 1 for a single check.
struct Check {
    int first = 0, count = 1;
    QString name, type, text;
};

// The groups of checks by their first message number, with their German and French titles.
struct Group {
    int first;
    const char* german;
    const char* french;
};
// The entries must stay in ascending order of first. Document only ever moves forward through this
// list to find a check's group.
const Group kGroups[] = {
    {0, "Lieferungsmeldung (MX)", "Livraison (MX)"},
    {17, "Minimaldatensatz (MB)", "Enregistrement minimal (MB)"},
    {128, "Fallstatistik", "Statistique des cas"},
    {154, "Neugeborenendatensatz (MN)", "Suppl\u00e9ments nouveau-n\u00e9s (MN)"},
    {206, "Psychiatriedatensatz (MP)", "Suppl\u00e9ments psychiatriques (MP)"},
    {284, "Kantonaler Datensatz (MK)", "Suppl\u00e9ments cantonaux (MK)"},
    {335, "Patientengruppendatensatz (MD)", "Suppl\u00e9ments par groupes de patients (MD)"},
    {448, "Fallzusammenfassung und Struktur", "R\u00e9sum\u00e9 du cas et structure"},
    {467, "Diagnose- und Behandlungskodes", "Codes des diagnostics et des traitements"},
};

// A type letter not listed here is printed as it stands.
QString TypeText(const QString& type, bool french) {
    if (type == "E") return french ? "Erreur" : "Fehler";
    if (type == "W") return french ? "Avertissement" : "Warnung";
    if (type == "H") return french ? "Indication" : "Hinweis";
    if (type == "C") return french ? "Contr\u00f4le" : "Kontrolle";
    if (type == "S") return french ? "Structure" : "Struktur";
    return type;
}

// Lines that are empty, start with '#', have fewer than five tab-separated columns or are in
// another language are skipped. "684+20" gives first 684 and count 20; a plain number gives count
// 1.
QList<Check> ReadCatalogue(const QString& path, const QString& language, bool* ok) {
    QList<Check> checks;
    QFile f(path);
    *ok = f.open(QIODevice::ReadOnly);
    if (!*ok) return checks;
    for (const QString& line : QString::fromUtf8(f.readAll()).split('\n')) {
        if (line.isEmpty() || line.startsWith('#')) continue;
        const QStringList c = line.split('\t');
        if (c.size() < 5 || c[3] != language) continue;
        Check k;
        const QStringList number = c[0].split('+');
        k.first = number[0].toInt();
        k.count = number.size() > 1 ? number[1].toInt() : 1;
        k.name = c[1];
        k.type = c[2];
        // Trimming also drops the '\r' that splitting a CRLF file on '\n' leaves at the end of
        // each line.
        k.text = c[4].trimmed();
        checks << k;
    }
    return checks;
}

QString Document(const QList<Check>& checks, bool french) {
    QString html = "<html><body style=\"font-family:'Liberation Sans'; font-size:8pt\">";
    html += french ? "<h1>Concept de plausibilit\u00e9</h1>" : "<h1>Plausibilisierungskonzept</h1>";
    html += french
                ? "<p>Les contr\u00f4les de KorVan 5 avec la version d'exemple des fichiers de param\u00e8tres, "
                  "dans l'ordre de leur num\u00e9ro. Les erreurs doivent \u00eatre corrig\u00e9es avant la "
                  "livraison; les avertissements et les indications d\u00e9signent des valeurs rares ou "
                  "douteuses; les contr\u00f4les et les messages de structure servent aux statistiques du "
                  "fichier. Une famille (par exemple D0684&nbsp;+&nbsp;i) a un message par position de "
                  "diagnostic ou de traitement: i = 0 est le diagnostic principal ou le traitement principal.</p>"
                : "<p>Die Pr\u00fcfungen von KorVan 5 mit der Beispielausgabe der Parameterdateien, nach "
                  "ihrer Nummer. Fehler m\u00fcssen vor der Lieferung behoben werden; Warnungen und Hinweise "
                  "bezeichnen seltene oder zweifelhafte Werte; Kontroll- und Strukturmeldungen dienen der "
                  "Statistik der Datei. Eine Familie (zum Beispiel D0684&nbsp;+&nbsp;i) hat eine Meldung je "
                  "Diagnose- oder Behandlungsposition: i = 0 ist die Hauptdiagnose oder die Hauptbehandlung.</p>";
    const QString head = french ? "<tr><th align=left>No.</th><th align=left>Nom</th><th align=left>Type</th>"
                                  "<th align=left>Texte</th></tr>"
                                : "<tr><th align=left>Nr.</th><th align=left>Name</th><th align=left>Typ</th>"
                                  "<th align=left>Text</th></tr>";
    // group is the index into kGroups of the table currently open, or -1 before the first check.
    int group = -1;
    for (const Check& k : checks) {
        int g = group;
        while (g + 1 < int(std::size(kGroups)) && k.first >= kGroups[g + 1].first) ++g;
        if (g != group) {
            // The previous group's table is closed before the next heading opens a new one.
            if (group >= 0) html += "</table>";
            group = g;
            html += "<h2>" + QString::fromUtf8(french ? kGroups[g].french : kGroups[g].german) + "</h2>";
            html += "<table cellspacing=0 cellpadding=2 width=\"100%\">" + head;
        }
        // A family is shown once as "FIRST + i" and "NAME + i" rather than as COUNT separate rows.
        const QString number = k.count > 1 ? QString("%1&nbsp;+&nbsp;i").arg(k.first) : QString::number(k.first);
        const QString name = k.count > 1 ? k.name + "&nbsp;+&nbsp;i" : k.name;
        // Only the text is HTML-escaped; {i} in it becomes i to match the family notation.
        html += "<tr><td>" + number + "</td><td>" + name + "</td><td>" + TypeText(k.type, french) + "</td><td>" +
                k.text.toHtmlEscaped().replace("{i}", "i") + "</td></tr>";
    }
    if (group >= 0) html += "</table>";
    return html + "</body></html>";
}

}  // namespace

int main(int argc, char** argv) {
    // Wrong arguments give exit code 2, distinct from 1 for a catalogue or output failure.
    if (argc != 4 || (QByteArray(argv[2]) != "de" && QByteArray(argv[2]) != "fr")) {
        std::fprintf(stderr, "usage: kv5_concept CATALOGUE de|fr OUT.pdf\n");
        return 2;
    }
    // This must be set before QGuiApplication is built, so the tool runs without a display. The
    // application object is still needed for fonts and the PDF writer.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const bool french = QByteArray(argv[2]) == "fr";
    bool ok = false;
    // "de" or "fr" is matched against the catalogue's language column as given.
    const QList<Check> checks = ReadCatalogue(QString::fromLocal8Bit(argv[1]), argv[2], &ok);
    // A catalogue without a single check in the chosen language counts as unreadable.
    if (!ok || checks.isEmpty()) {
        std::fprintf(stderr, "kv5_concept: cannot read the catalogue %s\n", argv[1]);
        return 1;
    }
    QPdfWriter writer(QString::fromLocal8Bit(argv[3]));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                                     QPageLayout::Millimeter));
    writer.setTitle(french ? "Concept de plausibilit\u00e9" : "Plausibilisierungskonzept");
    writer.setCreator("KorVan 5");
    QTextDocument doc;
    doc.setHtml(Document(checks, french));
    doc.print(&writer);
    // The PDF file must exist with a size above zero for exit code 0, since printing reports no
    // status.
    return QFile(QString::fromLocal8Bit(argv[3])).size() > 0 ? 0 : 1;
}
