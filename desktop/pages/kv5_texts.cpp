/*
 * Holds the bilingual text table as a static array sorted by id and answers each lookup by binary
 * search, taking the German or the French column from the language letter. A second fixed array
 * gives the codes of the cost-centre columns, wrapped by CostCentreLabel with fixed words for the
 * total and for the remaining group. Text depends on kTexts staying in ascending id order, because
 * it uses lower_bound. An id that has no entry, such as one of the gaps, gives an empty string
 * rather than the text of a neighbouring id.
 */
#include "kv5_texts.h"

#include <algorithm>
#include <iterator>

namespace kv5::pages {
namespace {

// One row of the table: the id callers pass and a UTF-16 string literal for each language. The
// literals have static lifetime and end in a null character, so QString::fromUtf16 can read them
// without a length.
struct TextEntry {
    int id;
    const char16_t* german;
    const char16_t* french;
};

// Ids 53, 54 and 89 are not used.
const TextEntry kTexts[] = {
    {0, u"Plausibilisierung", u"Plausibilisation"},
    {1, u"Zeile", u"Ligne"},
    {2, u"Übersicht wird erstellt...", u"Le Survol est calculé..."},
    {3, u"Indikatoren werden berechnet...", u"Les indicateurs sont calculés..."},
    {4, u"Meldungslog wird ausgewertet...", u"Les messages sont calculés..."},
    {5, u"Prüfung beendet.", u"Test terminé."},
    {6, u"Datei", u"Fichier"},
    {7, u"Dateiname ", u"Nom du fichier "},
    {8, u"Pfad ", u"Répertoire "},
    {9, u"Dateidatum", u"Date du fichier"},
    {10, u"Dateigrösse", u"Taille du fichier"},
    {11, u"Meldungen", u"Messages"},
    {12, u"Anzahl Datensätze in", u"Nombre d'enregistrements dans"},
    {13, u"Lieferungsmeldung", u"Livraison"},
    {14, u"Datentyp", u"Type"},
    {15, u"Name", u"Nom"},
    {16, u"Anzahl", u"Nombre"},
    {17, u"Minimaldatensatz", u"Enregistrements"},
    {18, u"Neugeborenendatensatz", u"Suppléments nouveau-nés"},
    {19, u"Psychiatriedatensatz", u"Suppléments psychiatriques"},
    {20, u"Kantonaler Datensatz", u"Suppléments cantonaux"},
    {21, u"Meldungen nach Hauptkostenstellen", u"Messages par centre de prise en charge"},
    {22, u"Fälle", u"Cas"},
    {23, u"Strukturfehler", u"erreurs de structure"},
    {24, u"Hinweise", u"Indications"},
    {25, u"Hinweis", u"Indication"},
    {26, u"Indikator", u"Indicateur"},
    {27, u"Warnungen", u"Avertissements"},
    {28, u"Warnung", u"Avertissement"},
    {29, u"Fehler", u"Erreurs"},
    {30, u"Fehler", u"Erreur"},
    {31, u"_Datensatz.htm", u"_Enregistrement.htm"},
    {32, u"_Uebersicht.htm", u"_Survol.htm"},
    {33, u"_Indikatoren.htm", u"_Indicateurs.htm"},
    {34, u"_Meldungen.htm", u"_Messages.htm"},
    {35, u"_Codierung.htm", u"_Codage.htm"},
    {36, u"Name", u"Nom"},
    {37, u"Text", u"Texte"},
    {38, u"Wert", u"Valeur"},
    {39, u"Bedeutung", u"Sens"},
    {40, u"Stunden", u"heures"},
    {41, u"Alle Datensätze", u"Tous les enregistrements"},
    {42, u"Datensätze mit Fehlern", u"Enregistrements avec erreurs"},
    {43, u"Datensätze mit Warnungen", u"Enregistrements avec avertissements"},
    {44, u"Datensätze mit Hinweisen", u"Enregistrements avec indications"},
    {45, u"Datensätze mit Meldung: ", u"Enregistrements avec message: "},
    {46, u"Übersicht", u"Survol"},
    {47, u"Indikatoren", u"Indicateurs"},
    {48, u"Meldungen", u"Messages"},
    {49, u"Liste", u"Liste"},
    {50, u"Datensatz", u"Enregistrement"},
    {51, u"Codierung", u"Codage"},
    {52, u"Verschlüsselt", u"Crypté"},
    {55, u"Plausibilisieren...", u"Plausibiliser..."},
    {56, u"Meldungen berechnen...", u"Calculer les messages..."},
    {57, u" Datensätze", u" Enregistrements"},
    {58, u"BUR-Nummer", u"Numéro REE"},
    {59, u"Betrieb", u"Etablissement"},
    {60, u"Gemeinde-Nr", u"No de commune"},
    {61, u"Meldungsperiode von", u"Début de période de relevé"},
    {62, u"Meldungsperiode bis", u"Fin de période de relevé"},
    {63, u"Lieferungsnummer", u"Numéro de livraison"},
    {64, u"Datensätze mit Fehlern, Warnungen", u"Enregistrements avec erreurs, avertissements"},
    {65, u"Datensätze mit Fehlern, Warnungen, Hinweisen",
     u"Enregistrements avec erreurs, avertissements, indications"},
    {66, u"Plausibilisierungskonzept", u"Conception de plausibilité"},
    {67, u"Wochen", u"semaines"},
    {68, u"Tage", u"jours"},
    {69, u"Jahre", u"ans"},
    {70, u"Korrekturen", u"Corrections"},
    {71, u"Meldungen zur Lieferung MX und", u"Messages concernant la livraison MX et"},
    {72, u"ungültiger Standort", u"Site non valable"},
    {73, u"mit teuren Medikamenten", u"avec médicaments chers"},
    {74, u"mit DRG Status 0", u"avec statut DRG 0"},
    {75, u"mit DRG Status 1", u"avec statut DRG 1"},
    {76, u"DRG-Status fehlend", u"sans statut DRG"},
    {77, u"stationär", u"Hospitalisation"},
    {78, u"teilstationär (obsolet)", u"Semi-hospitalisation (obsolète)"},
    {79, u"ambulant", u"Ambulatoire"},
    {80, u"Anzahl Fälle", u"Nombre de cas"},
    {81, u"mit Fehlern", u"avec erreurs"},
    {82, u"mit Warnungen", u"avec avertissements"},
    {83, u"mit Hinweisen", u"avec indications"},
    {84, u"Nr.", u"No."},
    {85, u"Standort", u"Site"},
    {86, u"Behandlungsart von Fällen nach Hauptkostenstelle",
     u"Type de prise en charge par centre de prise en charge"},
    {87, u"DRG-Status von stationären Austritten nach Hauptkostenstelle",
     u"Statut DRG des sorties hospitalisées par centre de prise en charge"},
    {88, u"mit meldepflichtigen Krankheiten", u"Maladies avec déclaration obligatoire"},
    {90, u"Patientengruppendatensatz", u"Suppléments par groupes de patients"},
};

// The fourteen main-cost-centre codes in column order. CostCentreLabel reads entry index-1, so
// index 1 gives "M000", index 3 gives "M100" and index 14 gives "M990".
const char* const kCostCentreCodes[] = {"M000", "M050", "M100", "M200", "M300", "M400", "M500",
                                        "M600", "M700", "M800", "M850", "M900", "M950", "M990"};

}  // namespace

// lower_bound returns the first entry whose id is not below the key. For id 53 that is the entry
// with id 55, so the id check below turns the gap into an empty string. Every letter other than
// 'd' selects the French column, so 'f' and an unknown letter give the same text.
QString Text(int id, char language) {
    auto it = std::lower_bound(std::begin(kTexts), std::end(kTexts), id,
                               [](const TextEntry& e, int key) { return e.id < key; });
    // Ends here both for an id above the last one, where the search runs past the end, and for a
    // gap in the ids.
    if (it == std::end(kTexts) || it->id != id) return QString();
    return QString::fromUtf16(IsFrench(language) ? it->french : it->german);
}

// Index 0 is the total, 1 to 14 are the codes and 15 is the remaining group. Any other index,
// whether negative or 16 and up, gives an empty string, and this also keeps the array read within
// bounds.
QString CostCentreLabel(int index, char language) {
    if (index == 0) return QStringLiteral("Total");
    if (index >= 1 && index <= 14) return QString::fromLatin1(kCostCentreCodes[index - 1]);
    // The only label that depends on the language; "Total" and the codes are the same in both
    // languages.
    if (index == 15) return IsFrench(language) ? QStringLiteral("Autres") : QStringLiteral("Andere");
    return QString();
}

}  // namespace kv5::pages
