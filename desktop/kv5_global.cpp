#include "kv5_global.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kv5 {

namespace {

// 0x80 to 0x9F of Windows-1252; the five unassigned codes keep their control characters.
const char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char gLanguage = 'd';
QString gProgramFolder;

struct TextEntry {
    int id;
    const char* german;
    const char* french;
};

// The text table: every text that differs by language.
const TextEntry kTexts[] = {
    {0, "Plausibilisierung", "Plausibilisation"},
    {1, "Zeile", "Ligne"},
    {2, "Übersicht wird erstellt...", "Le Survol est calculé..."},
    {3, "Indikatoren werden berechnet...", "Les indicateurs sont calculés..."},
    {4, "Meldungslog wird ausgewertet...", "Les messages sont calculés..."},
    {5, "Prüfung beendet.", "Test terminé."},
    {6, "Datei", "Fichier"},
    {7, "Dateiname ", "Nom du fichier "},
    {8, "Pfad ", "Répertoire "},
    {9, "Dateidatum", "Date du fichier"},
    {10, "Dateigrösse", "Taille du fichier"},
    {11, "Meldungen", "Messages"},
    {12, "Anzahl Datensätze in", "Nombre d'enregistrements dans"},
    {13, "Lieferungsmeldung", "Livraison"},
    {14, "Datentyp", "Type"},
    {15, "Name", "Nom"},
    {16, "Anzahl", "Nombre"},
    {17, "Minimaldatensatz", "Enregistrements"},
    {18, "Neugeborenendatensatz", "Suppléments nouveau-nés"},
    {19, "Psychiatriedatensatz", "Suppléments psychiatriques"},
    {20, "Kantonaler Datensatz", "Suppléments cantonaux"},
    {21, "Meldungen nach Hauptkostenstellen", "Messages par centre de prise en charge"},
    {22, "Fälle", "Cas"},
    {23, "Strukturfehler", "erreurs de structure"},
    {24, "Hinweise", "Indications"},
    {25, "Hinweis", "Indication"},
    {26, "Indikator", "Indicateur"},
    {27, "Warnungen", "Avertissements"},
    {28, "Warnung", "Avertissement"},
    {29, "Fehler", "Erreurs"},
    {30, "Fehler", "Erreur"},
    {31, "_Datensatz.htm", "_Enregistrement.htm"},
    {32, "_Uebersicht.htm", "_Survol.htm"},
    {33, "_Indikatoren.htm", "_Indicateurs.htm"},
    {34, "_Meldungen.htm", "_Messages.htm"},
    {35, "_Codierung.htm", "_Codage.htm"},
    {36, "Name", "Nom"},
    {37, "Text", "Texte"},
    {38, "Wert", "Valeur"},
    {39, "Bedeutung", "Sens"},
    {40, "Stunden", "heures"},
    {41, "Alle Datensätze", "Tous les enregistrements"},
    {42, "Datensätze mit Fehlern", "Enregistrements avec erreurs"},
    {43, "Datensätze mit Warnungen", "Enregistrements avec avertissements"},
    {44, "Datensätze mit Hinweisen", "Enregistrements avec indications"},
    {45, "Datensätze mit Meldung: ", "Enregistrements avec message: "},
    {46, "Übersicht", "Survol"},
    {47, "Indikatoren", "Indicateurs"},
    {48, "Meldungen", "Messages"},
    {49, "Liste", "Liste"},
    {50, "Datensatz", "Enregistrement"},
    {51, "Codierung", "Codage"},
    {52, "Verschlüsselt", "Crypté"},
    {55, "Plausibilisieren...", "Plausibiliser..."},
    {56, "Meldungen berechnen...", "Calculer les messages..."},
    {57, " Datensätze", " Enregistrements"},
    {58, "BUR-Nummer", "Numéro REE"},
    {59, "Betrieb", "Etablissement"},
    {60, "Gemeinde-Nr", "No de commune"},
    {61, "Meldungsperiode von", "Début de période de relevé"},
    {62, "Meldungsperiode bis", "Fin de période de relevé"},
    {63, "Lieferungsnummer", "Numéro de livraison"},
    {64, "Datensätze mit Fehlern, Warnungen", "Enregistrements avec erreurs, avertissements"},
    {65, "Datensätze mit Fehlern, Warnungen, Hinweisen",
     "Enregistrements avec erreurs, avertissements, indications"},
    {66, "Plausibilisierungskonzept", "Conception de plausibilité"},
    {67, "Wochen", "semaines"},
    {68, "Tage", "jours"},
    {69, "Jahre", "ans"},
    {70, "Korrekturen", "Corrections"},
    {71, "Meldungen zur Lieferung MX und", "Messages concernant la livraison MX et"},
    {72, "ungültiger Standort", "Site non valable"},
    {73, "mit teuren Medikamenten", "avec médicaments chers"},
    {74, "mit DRG Status 0", "avec statut DRG 0"},
    {75, "mit DRG Status 1", "avec statut DRG 1"},
    {76, "DRG-Status fehlend", "sans statut DRG"},
    {77, "stationär", "Hospitalisation"},
    {78, "teilstationär (obsolet)", "Semi-hospitalisation (obsolète)"},
    {79, "ambulant", "Ambulatoire"},
    {80, "Anzahl Fälle", "Nombre de cas"},
    {81, "mit Fehlern", "avec erreurs"},
    {82, "mit Warnungen", "avec avertissements"},
    {83, "mit Hinweisen", "avec indications"},
    {84, "Nr.", "No."},
    {85, "Standort", "Site"},
    {86, "Behandlungsart von Fällen nach Hauptkostenstelle",
     "Type de prise en charge par centre de prise en charge"},
    {87, "DRG-Status von stationären Austritten nach Hauptkostenstelle",
     "Statut DRG des sorties hospitalisées par centre de prise en charge"},
    {88, "mit meldepflichtigen Krankheiten", "Maladies avec déclaration obligatoire"},
    {90, "Patientengruppendatensatz", "Suppléments par groupes de patients"},
};

const char* const kCostCentres[16] = {"Total", "M000", "M050", "M100", "M200", "M300",
                                      "M400", "M500", "M600", "M700", "M800", "M850",
                                      "M900", "M950", "M990", "Andere"};

}  // namespace

QString FromCp1252(const char* bytes, qsizetype length) {
    if (!bytes) return {};
    if (length < 0) length = qstrlen(bytes);
    QString out;
    out.reserve(length);
    for (qsizetype i = 0; i < length; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out.append(b >= 0x80 && b < 0xA0 ? QChar(kHigh[b - 0x80]) : QChar(char16_t(b)));
    }
    return out;
}

QString FromCp1252(const QByteArray& bytes) { return FromCp1252(bytes.constData(), bytes.size()); }

QByteArray ToCp1252(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.append(char(u));
            continue;
        }
        char byte = '?';
        for (int i = 0; i < 32; ++i) {
            if (kHigh[i] == u) {
                byte = char(0x80 + i);
                break;
            }
        }
        out.append(byte);
    }
    return out;
}

void SetLanguage(char language) { gLanguage = language == 'd' ? 'd' : 'f'; }
char Language() { return gLanguage; }

QString Tr(const char* german, const char* french) {
    return QString::fromUtf8(French() ? french : german);
}

QString Tx(int id) {
    for (const TextEntry& e : kTexts)
        if (e.id == id) return Tr(e.german, e.french);
    return {};
}

QString CostCentreLabel(int index) {
    if (index < 0 || index > 15) return {};
    if (index == 15) return Tr("Andere", "Autres");
    return QString::fromLatin1(kCostCentres[index]);
}

QString ProgramFolder() { return gProgramFolder; }
void SetProgramFolder(const QString& folder) {
    gProgramFolder = folder;
    while (gProgramFolder.size() > 1 && gProgramFolder.endsWith('/')) gProgramFolder.chop(1);
}
QString ProgramFile(const QString& name) { return gProgramFolder + '/' + name; }

QString DataFolder(const QString& dataPath) {
    const QString dir = QFileInfo(dataPath).absolutePath();
    return dir.endsWith('/') ? dir : dir + '/';
}

QString BaseName(const QString& dataPath) {
    const QString name = QFileInfo(dataPath).fileName();
    const qsizetype dot = name.lastIndexOf('.');
    return dot < 0 ? name : name.left(dot);
}

QString WithExtension(const QString& dataPath, const QString& ext) {
    const qsizetype slash = dataPath.lastIndexOf('/');
    const qsizetype dot = dataPath.lastIndexOf('.');
    return (dot > slash ? dataPath.left(dot) : dataPath) + ext;
}

QString EngineOutput(const QString& dataPath, const QString& ext) {
    if (dataPath.size() >= 4 && dataPath.right(4).compare(".dat", Qt::CaseInsensitive) == 0)
        return dataPath.left(dataPath.size() - 4) + ext;
    return dataPath + ext;
}

QString WithTrailingSeparator(const QString& folder) {
    if (folder.isEmpty() || folder.endsWith('/') || folder.endsWith('\\')) return folder;
    return folder + '/';
}

QColor WinColor(int value) {
    const auto v = static_cast<unsigned>(value);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

QByteArray ReadBytes(const QString& path, bool* ok) {
    QFile f(path);
    const bool opened = f.open(QIODevice::ReadOnly);
    if (ok) *ok = opened;
    return opened ? f.readAll() : QByteArray();
}

QStringList ReadLines(const QString& path, bool* ok) {
    QStringList lines;
    const QByteArray bytes = ReadBytes(path, ok);
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0) end = bytes.size();
        qsizetype stop = end;
        if (stop > start && bytes[stop - 1] == '\r') --stop;
        lines.append(FromCp1252(bytes.constData() + start, stop - start));
        start = end + 1;
    }
    return lines;
}

bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write(bytes) == bytes.size();
}

QString GroupDigits(qint64 value) {
    QString digits = QString::number(value < 0 ? -value : value);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3) digits.insert(i, '\'');
    return value < 0 ? '-' + digits : digits;
}

}  // namespace kv5
