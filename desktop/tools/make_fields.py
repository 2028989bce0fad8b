#!/usr/bin/env python3
"""Writes the field-description files of the desktop program (Windows-1252):

  kv5_fields_<SCHEMA>.txt      minimal dataset with 10 diagnoses and 10 treatments
  kv5_fields_<SCHEMA>_c30.txt  minimal dataset with 30 diagnoses and 30 treatments

for the schemas CH, LU and GR (they differ in the cantonal dataset MK). A line describes a field:
name|short name|record position|group size|(free)|type|domain|label de|label fr|list title de|list title fr
A line "/code|heading de|heading fr" puts a heading before the next field. The variable names
and labels are those of the release's field definitions (params/tables/fields.tsv) at the same
record and position; this file adds what only the desktop program uses: short names, groups,
headings, the display types with the domains of kv5_dom.txt and the list titles, and the
record-list columns kv5list<SCHEMA>.txt. The build runs it: make_fields.py OUTPUT_FOLDER.
"""
import os
import sys

RELEASE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "params", "tables", "fields.tsv")

def release_fields(path=RELEASE):
    """Record type -> list of (name, German label, French label) by position."""
    records = {}
    current = None
    with open(path, encoding="utf-8") as f:
        next(f)
        for line in f:
            cols = line.rstrip("\r\n").split("\t")
            if cols[0] == "R":
                current = records.setdefault(cols[1], [])
            elif cols[0] == "F" and current is not None:
                current.append((cols[1], cols[4] if len(cols) > 4 else "", cols[5] if len(cols) > 5 else ""))
    return records

def with_release_names(rows, release):
    """The rows with the names and labels of the release at their positions."""
    out = []
    pos = 0
    for r in rows:
        if isinstance(r, dict):
            r = dict(r)
            if pos < len(release):
                name, de, fr = release[pos]
                r["name"] = name
                if de:
                    r["de"] = de[0].upper() + de[1:]
                if fr:
                    r["fr"] = fr[0].upper() + fr[1:]
            pos += 1
        out.append(r)
    return out

_RELEASE = release_fields()

def layout(rec, slots=30, schema="GR"):
    """The rows of a record type as written, with the release's names."""
    rows = {"MX": MX, "MN": MN, "MP": MP}.get(rec)
    if rec == "MB":
        rows, key = mb(slots), ("MB" if slots == 30 else "MB50")
    elif rec == "MD":
        rows, key = md(), "MD"
    elif rec == "MK":
        rows, key = mk(schema), "MK"
    else:
        key = rec
    return with_release_names(rows, _RELEASE.get(key, []))


def F(name, short, typ="", dom="", de="", fr="", lde="", lfr="", group=0):
    return dict(name=name, short=short, type=typ, dom=dom, de=de, fr=fr, lde=lde, lfr=lfr, group=group)

def H(code, de, fr):
    return ("/", code, de, fr)

YN = ("COMBO", "JaNein")

MX = [
    H("0", "Lieferung", "Livraison"),
    F("V0001", "Satz", de="Satzart", fr="Type d'enregistrement"),
    F("V0002", "BUR", "LOOKUP", "BUR", "BUR-Nummer des Betriebs", "Numéro REE de l'établissement"),
    F("V0003", "Kurz", de="Kurzbezeichnung", fr="Désignation abrégée"),
    F("V0004", "Datum", "DATE", de="Erstellungsdatum", fr="Date de création"),
    F("V0005", "Nr", de="Lieferungsnummer", fr="Numéro de livraison"),
    F("V0006", "Von", "DATE", de="Beginn der Erhebungsperiode", fr="Début de la période de relevé"),
    F("V0007", "Bis", "DATE", de="Ende der Erhebungsperiode", fr="Fin de la période de relevé"),
    F("V0008", "Zeilen", de="Anzahl Zeilen der Lieferung", fr="Nombre de lignes de la livraison"),
    F("V0009", "Schlüssel", de="Öffentlicher Schlüssel", fr="Clé publique"),
]

def mb(slots):
    rows = [
        H("0.1", "Identifikation", "Identification"),
        F("V0101", "Satz", de="Satzart", fr="Type d'enregistrement"),
        F("V0102", "BUR", "LOOKUP", "BUR", "BUR-Nummer des Betriebs", "Numéro REE de l'établissement", "Betrieb", "Etabl."),
        F("V0103", "Standort", de="Standort", fr="Site", lde="Standort", lfr="Site"),
        F("V0104", "Kanton", "COMBO", "Kanton", "Kanton", "Canton", "Kanton", "Canton"),
        F("V0201", "AVK", de="Anonymer Verbindungskode", fr="Code de liaison anonyme"),
        F("V0301", "Kat.", "COMBO", "Fallkategorie", "Fallkategorie", "Catégorie du cas", "Kat.", "Cat."),
        F("V0302", "MN", *YN, "Neugeborenendatensatz vorhanden", "Supplément nouveau-né présent"),
        F("V0303", "MP", *YN, "Psychiatriedatensatz vorhanden", "Supplément psychiatrique présent"),
        F("V0304", "MD", *YN, "Patientengruppendatensatz vorhanden", "Supplément groupes de patients présent"),
        F("V0305", "MK", *YN, "Kantonaler Datensatz vorhanden", "Supplément cantonal présent"),
        H("1.1", "Soziodemographische Merkmale", "Caractéristiques sociodémographiques"),
        F("V1101", "Geschl.", "COMBO", "Geschlecht", "Geschlecht", "Sexe", "Geschlecht", "Sexe"),
        F("V1102", "Geb.", "DATE", de="Geburtsdatum", fr="Date de naissance"),
        F("V1103", "Alter", de="Alter bei Eintritt", fr="Age à l'admission", lde="Alter", lfr="Age"),
        F("V1104", "Wohnort", "LOOKUP", "PLZ;REGIO;WREGIO;LREGIO;NATIO", "Wohnort", "Domicile", "Wohnort", "Domicile"),
        F("V1105", "Nation", "LOOKUP", "NATIO;WREGIO", "Nationalität", "Nationalité"),
        H("1.2", "Eintrittsmerkmale", "Caractéristiques de l'admission"),
        F("V1201", "Eintritt", "DATE", de="Eintrittsdatum und -stunde", fr="Date et heure d'admission", lde="Eintritt", lfr="Admission"),
        F("V1202", "Aufenth.", "COMBO", "AufenthaltVor", "Aufenthaltsort vor dem Eintritt", "Séjour avant l'admission"),
        F("V1203", "Art", "COMBO", "Eintrittsart", "Eintrittsart", "Mode d'admission"),
        F("V1204", "Instanz", "COMBO", "Instanz", "Einweisende Instanz", "Instance d'admission"),
        H("1.3", "Behandlung", "Traitement"),
        F("V1301", "Beh.art", "COMBO", "Behandlungsart", "Behandlungsart", "Type de traitement", "Beh.art", "Type"),
        F("V1302", "Klasse", "COMBO", "Klasse", "Klasse", "Classe"),
        F("V1303", "IPS", de="Aufenthalt in der Intensivmedizin", fr="Séjour en soins intensifs"),
        F("V1304", "Urlaub", de="Administrativer Urlaub", fr="Congé administratif"),
        H("1.4", "Kostenstelle und Kostenträger", "Centre de prise en charge et payeur"),
        F("V1401", "HKST", "COMBO", "Hauptkostenstelle", "Hauptkostenstelle", "Centre de prise en charge principal", "HKST", "CPC"),
        F("V1402", "Träger", "COMBO", "Kostentraeger", "Hauptkostenträger", "Payeur principal"),
        H("1.5", "Austrittsmerkmale", "Caractéristiques de la sortie"),
        F("V1501", "Austritt", "DATE", de="Austrittsdatum und -stunde", fr="Date et heure de sortie", lde="Austritt", lfr="Sortie"),
        F("V1502", "Entscheid", "COMBO", "Entscheid", "Entscheid für Austritt", "Décision de sortie"),
        F("V1503", "Aufenth.", "COMBO", "AufenthaltNach", "Aufenthalt nach Austritt", "Séjour après la sortie"),
        F("V1504", "Beh.nach", "COMBO", "BehandlungNach", "Behandlung nach Austritt", "Prise en charge après la sortie"),
        H("1.6", "Diagnosen", "Diagnostics"),
        F("V1601", "HD", "LOOKUP", "ICD", "Hauptdiagnose", "Diagnostic principal", "Hauptdiagnose", "Diag. princ."),
        F("V1602", "Zusatz", "LOOKUP", "ICD", "Zusatz zur Hauptdiagnose", "Complément au diagnostic principal", group=slots - 1),
    ]
    for n in range(3, slots + 1):
        rows.append(F("V16%02d" % n, "ND%d" % (n - 2), "LOOKUP", "ICD", "%d. Nebendiagnose" % (n - 2),
                      "%de diagnostic supplémentaire" % (n - 2), group=slots - n + 1))
    rows += [
        H("1.7", "Behandlungen", "Traitements"),
        F("V1701", "HB", "LOOKUP", "CHOP", "Hauptbehandlung", "Traitement principal", "Hauptbehandlung", "Trait. princ."),
        F("V1702", "Beginn", "DATE", de="Beginn der Hauptbehandlung", fr="Début du traitement principal"),
    ]
    for n in range(3, slots + 2):
        rows.append(F("V17%02d" % n, "B%d" % (n - 2), "LOOKUP", "CHOP", "%d. weitere Behandlung" % (n - 2),
                      "%de autre traitement" % (n - 2), group=slots + 2 - n))
    return rows

MN = [
    H("2.1", "Geburt", "Naissance"),
    F("V2100", "Satz", de="Satzart", fr="Type d'enregistrement"),
    F("V2103", "Zeit", de="Geburtszeit", fr="Heure de naissance"),
    F("V2104", "Frei", de="Freies Feld", fr="Champ libre"),
    H("2.2", "Neugeborenes", "Nouveau-né"),
    F("V2201", "Lebend", *YN, "Lebendgeburt", "Né vivant"),
    F("V2202", "Mehrl.", "COMBO", "Anzahl", "Mehrlingsgeburt: Anzahl Kinder", "Naissance multiple: nombre d'enfants"),
    F("V2203", "Rang", "COMBO", "Anzahl", "Geburtsrang", "Rang de naissance"),
    F("V2204", "Gewicht", de="Geburtsgewicht", fr="Poids à la naissance"),
    F("V2205", "Länge", de="Körperlänge", fr="Taille"),
    F("V2206", "Missb.", "COMBO", "Missbildung", "Kongenitale Missbildung", "Malformation congénitale"),
    F("V2207", "Verl.", *YN, "Verlegung in eine andere Klinik", "Transfert dans une autre clinique"),
    H("2.3", "Schwangerschaft", "Grossesse"),
    F("V2301", "Datum", "DATE", de="Datum der letzten Menstruation", fr="Date des dernières règles"),
    F("V2302", "SSW", de="Gestationsalter", fr="Age gestationnel"),
    F("V2303", "SSW2", de="Gestationsalter nach Ultraschall", fr="Age gestationnel selon l'échographie"),
    F("V2304", "Schw.", de="Anzahl frühere Schwangerschaften", fr="Nombre de grossesses antérieures"),
    F("V2305", "Lebend", de="Anzahl frühere Lebendgeburten", fr="Nombre de naissances vivantes antérieures"),
    F("V2306", "Tot", de="Anzahl frühere Totgeburten", fr="Nombre de mort-nés antérieurs"),
    F("V2307", "Abort", de="Anzahl frühere Aborte", fr="Nombre d'avortements antérieurs"),
    F("V2308", "Mutter", *YN, "Mutter im Spital hospitalisiert", "Mère hospitalisée"),
]

MP = [
    H("3.1", "Psychiatrie: Eintritt", "Psychiatrie: admission"),
    F("V3100", "Satz", de="Satzart", fr="Type d'enregistrement"),
    F("V3101", "Zivil", "COMBO", "Zivilstand", "Zivilstand", "Etat civil"),
    F("V3102", "AufEin", "COMBO", "AufenthaltVorPsy", "Aufenthaltsort vor Eintritt (Detail)", "Séjour avant l'admission (détail)"),
]
for i, (de, fr) in enumerate([
        ("allein", "seul"), ("mit Partner", "avec partenaire"), ("mit Eltern", "avec les parents"),
        ("mit Kindern", "avec enfants"), ("mit anderen Verwandten", "avec d'autres parents"),
        ("mit Bekannten", "avec des connaissances"), ("in Institution", "en institution"),
        ("obdachlos", "sans domicile"), ("unbekannt", "inconnu")], start=3):
    MP.append(F("V31%02d" % i, "Wohn%d" % (i - 2), *YN, "Wohnsituation: " + de, "Situation de logement: " + fr))
MP += [
    H("3.2", "Psychiatrie: Behandlung", "Psychiatrie: traitement"),
    F("V3201", "Ausb.", "COMBO", "AusbildungPsy", "Höchste abgeschlossene Ausbildung", "Formation achevée la plus élevée"),
    F("V3202", "EinInst", "COMBO", "InstanzPsy", "Einweisende Instanz (Detail)", "Instance d'admission (détail)"),
    F("V3203", "FU", "COMBO", "Freiwilligkeit", "Fürsorgerische Unterbringung", "Placement à des fins d'assistance"),
    F("V3204", "Status", "COMBO", "EinsZwei", "Behandlungsstatus", "Statut du traitement"),
    F("V3205", "Dauer", de="Behandlungsdauer vor Eintritt (Tage)", fr="Durée du traitement avant l'admission (jours)"),
    H("3.3", "Psychiatrie: Massnahmen", "Psychiatrie: mesures"),
    F("V3301", "BehPsy", "COMBO", "BehandlungPsy", "Behandlungsbereich", "Domaine de traitement"),
]
for i in range(2, 14):
    MP.append(F("V33%02d" % i, "M%d" % (i - 1), *YN, "Massnahme %d" % (i - 1), "Mesure %d" % (i - 1)))
MP += [
    H("3.4", "Psychiatrie: Austritt", "Psychiatrie: sortie"),
    F("V3401", "AusEnt", "COMBO", "EntscheidPsy", "Entscheid für Austritt (Detail)", "Décision de sortie (détail)"),
    F("V3402", "AusAuf", "COMBO", "AufenthaltNachPsy", "Aufenthalt nach Austritt (Detail)", "Séjour après la sortie (détail)"),
    F("V3403", "AusBeh", "COMBO", "BehandlungNachPsy", "Behandlung nach Austritt (Detail)", "Prise en charge après la sortie (détail)"),
]

def md():
    rows = [
        H("4.1", "Patientengruppen: Fall", "Groupes de patients: cas"),
        F("V4100", "Satz", de="Satzart", fr="Type d'enregistrement"),
        F("V4101", "PLZ", "LOOKUP", "PLZ", "Postleitzahl des Wohnorts", "Numéro postal du domicile"),
        F("V4102", "Res.", de="Reserviert", fr="Réservé"),
        H("4.2", "Patientengruppen: Diagnosen", "Groupes de patients: diagnostics"),
    ]
    for s in range(51):
        n = s + 1
        label_de = "Hauptdiagnose" if s == 0 else ("Zusatz zur Hauptdiagnose" if s == 1 else "%d. Nebendiagnose" % (s - 1))
        label_fr = "Diagnostic principal" if s == 0 else ("Complément au diagnostic principal" if s == 1 else "%de diagnostic supplémentaire" % (s - 1))
        group = 0 if s < 2 else 3 * (51 - s)
        rows.append(F("V42%02d0" % n, "D%d" % n, "LOOKUP", "ICD", label_de, label_fr, group=group))
        if s != 1:
            rows.append(F("V42%02d1" % n, "Seite", "COMBO", "Seitigkeit", label_de + ": Seitigkeit", label_fr + ": latéralité"))
            rows.append(F("V42%02d2" % n, "POA", "COMBO", "POA", label_de + ": bei Eintritt vorhanden", label_fr + ": présent à l'admission"))
    rows.append(H("4.3", "Patientengruppen: Behandlungen", "Groupes de patients: traitements"))
    for t in range(100):
        n = "%02d" % (t + 1)
        label_de = "Hauptbehandlung" if t == 0 else "%d. weitere Behandlung" % t
        label_fr = "Traitement principal" if t == 0 else "%de autre traitement" % t
        group = 0 if t == 0 else 5 * (100 - t)
        rows += [
            F("V43%s0" % n, "B%d" % (t + 1), "LOOKUP", "CHOP", label_de, label_fr, group=group),
            F("V43%s1" % n, "Seite", "COMBO", "Seitigkeit", label_de + ": Seitigkeit", label_fr + ": latéralité"),
            F("V43%s2" % n, "Beginn", "DATE", de=label_de + ": Beginn", fr=label_fr + ": début"),
            F("V43%s3" % n, "Ort", "COMBO", "Behandlungsort", label_de + ": Behandlungsort", label_fr + ": lieu du traitement"),
            F("V43%s4" % n, "BUR", de=label_de + ": Betrieb", fr=label_fr + ": établissement"),
        ]
    case = [
        ("V4401", "IPS", "", "", "Stunden Intensivmedizin", "Heures de soins intensifs"),
        ("V4402", "Score", "", "", "Score-Wert", "Valeur du score"),
        ("V4403", "Scoreart", "COMBO", "ScoreArt", "Art des Scores", "Type de score"),
        ("V4404", "Punkte", "", "", "Aufwandpunkte", "Points de charge"),
        ("V4405", "Res.", "", "", "Reserviert", "Réservé"),
        ("V4406", "Res.", "", "", "Reserviert", "Réservé"),
        ("V4407", "Gewicht", "", "", "Aufnahmegewicht (Gramm)", "Poids à l'admission (grammes)"),
        ("V4408", "SSW", "", "", "Gestationsalter bei Geburt (Wochen)", "Age gestationnel à la naissance (semaines)"),
        ("V4409", "Fall-ID", "", "", "Fallschlüssel", "Clé du cas"),
    ]
    rows.append(H("4.4", "Patientengruppen: Falldaten", "Groupes de patients: données du cas"))
    rows += [F(*c[:4], c[4], c[5]) for c in case]
    rows.append(H("4.5", "Unterbrechungen", "Interruptions"))
    k = 10
    for i in range(1, 5):
        rows += [
            F("V44%02d" % k, "U%d von" % i, "DATE", de="Unterbrechung %d: Beginn" % i, fr="Interruption %d: début" % i, group=12 - 3 * (i - 1) if i > 1 else 0),
            F("V44%02d" % (k + 1), "U%d bis" % i, "DATE", de="Unterbrechung %d: Ende" % i, fr="Interruption %d: fin" % i),
            F("V44%02d" % (k + 2), "U%d Art" % i, "COMBO", "Unterbrechung", "Unterbrechung %d: Art" % i, "Interruption %d: type" % i),
        ]
        k += 3
    rows.append(H("4.6", "Patientengruppen: Status", "Groupes de patients: statut"))
    rows += [
        F("V4422", "Wiedereintr.", *YN, "Wiedereintritt", "Réadmission"),
        F("V4423", "DRG-Status", "COMBO", "DRGStatus", "DRG-Status", "Statut DRG", "DRG", "DRG"),
        F("V4424", "MEDI", de="Teure Medikamente", fr="Médicaments chers"),
    ]
    for i in range(13):
        rows.append(F("V44%02d" % (25 + i), "Text%d" % (i + 1), de="Freitext %d" % (i + 1), fr="Texte libre %d" % (i + 1), group=13 - i))
    rows.append(F("V4438", "SSW", de="Gestationsalter (Wochen und Tage)", fr="Age gestationnel (semaines et jours)"))
    for i in range(4):
        rows.append(F("V44%02d" % (39 + i), "Res.", de="Reserviert", fr="Réservé"))
    return rows

def mk(schema):
    rows = [H("5", "Kantonaler Datensatz", "Supplément cantonal"),
            F("V5100", "Satz", de="Satzart", fr="Type d'enregistrement"),
            F("V5101", "Kanton", "COMBO", "Kanton", "Kanton", "Canton")]
    if schema == "LU":
        rows += [F("V5102", "Feld 2", de="Kantonales Merkmal 2", fr="Caractéristique cantonale 2"),
                 F("V5103", "Feld 3", de="Kantonales Merkmal 3", fr="Caractéristique cantonale 3"),
                 F("V5104", "Feld 4", de="Kantonales Merkmal 4", fr="Caractéristique cantonale 4"),
                 F("V5105", "Feld 5", de="Kantonales Merkmal 5", fr="Caractéristique cantonale 5")]
    elif schema == "GR":
        rows += [
            F("V5102", "Nummer", de="Betriebsnummer des Kantons", fr="Numéro cantonal de l'établissement"),
            F("V5103", "Version", de="Formatversion", fr="Version du format"),
            F("V5104", "Fallnr", de="Fallnummer", fr="Numéro du cas"),
            F("V5105", "DRG", de="DRG", fr="DRG"),
            F("V5106", "Version", de="SwissDRG-Version", fr="Version SwissDRG"),
            F("V5107", "CW", de="Kostengewicht", fr="Cost-weight"),
            F("V5108", "Tage", de="Verrechnete Tage", fr="Jours facturés"),
            F("V5109", "VSNR", "LOOKUP", "BAGNR", "Versicherer", "Assureur"),
            F("V5110", "Betrag", de="Rechnungsbetrag", fr="Montant facturé"),
            F("V5111", "Basis", de="Basispreis", fr="Prix de base"),
            F("V5112", "Kode", de="Zusatzkode", fr="Code supplémentaire"),
        ]
        for i in range(13, 30):
            rows.append(F("V51%02d" % i, "Res.", de="Reserviert", fr="Réservé", group=30 - i if i == 13 else 0))
    else:
        for i in range(2, 20):
            rows.append(F("V51%02d" % i, "Feld %d" % i, de="Kantonales Merkmal %d" % i, fr="Caractéristique cantonale %d" % i))
    return rows

def write(path, schema, slots):
    out = ["Name|Kurz|Pos|Gruppe|-|Typ|Domäne|Bezeichnung|Désignation|Listentitel|Titre de liste"]
    for rec in ("MX", "MB", "MN", "MP", "MD", "MK"):
        rows = layout(rec, slots, schema)
        out.append("[%s]" % rec)
        pos = 0
        for r in rows:
            if isinstance(r, tuple):
                out.append("/%s|%s|%s" % r[1:])
                continue
            out.append("|".join([r["name"], r["short"], str(pos), str(r["group"]) if r["group"] else "", "",
                                 r["type"], r["dom"], r["de"], r["fr"], r["lde"], r["lfr"]]))
            pos += 1
    with open(path, "wb") as f:
        f.write(("\r\n".join(out) + "\r\n").encode("cp1252"))

# Columns of the record list, by record and position: category, sex, age, admission, discharge,
# main cost centre, treatment type, main diagnosis, main treatment, DRG status; the cantonal
# editions add the canton of the cantonal dataset (and GR the DRG).
LIST_COLUMNS = [("MB", 5), ("MB", 10), ("MB", 12), ("MB", 15), ("MB", 25), ("MB", 23), ("MB", 19),
                ("MB", 29), ("MB", 59), ("MD", 676)]
LIST_EXTRA = {"CH": [], "LU": [("MK", 1)], "GR": [("MK", 1), ("MK", 5)]}

def write_list(folder, schema):
    names = []
    for rec, pos in LIST_COLUMNS + LIST_EXTRA[schema]:
        rows = [r for r in layout(rec, 30, schema) if isinstance(r, dict)]
        names.append(rows[pos]["name"])
    with open(os.path.join(folder, "kv5list%s.txt" % schema), "wb") as f:
        f.write(("\r\n".join(names) + "\r\n").encode("cp1252"))

if __name__ == "__main__":
    assert len([r for r in mb(30) if isinstance(r, dict)]) == 90
    assert len([r for r in mb(10) if isinstance(r, dict)]) == 50
    assert len([r for r in MN if isinstance(r, dict)]) == 18
    assert len([r for r in MP if isinstance(r, dict)]) == 33
    assert len([r for r in md() if isinstance(r, dict)]) == 696, len([r for r in md() if isinstance(r, dict)])
    assert len([r for r in mk("GR") if isinstance(r, dict)]) == 30
    assert len([r for r in mk("LU") if isinstance(r, dict)]) == 6
    out = sys.argv[1] if len(sys.argv) > 1 else "."
    for schema in ("CH", "LU", "GR"):
        write(os.path.join(out, "kv5_fields_%s.txt" % schema), schema, 10)
        write(os.path.join(out, "kv5_fields_%s_c30.txt" % schema), schema, 30)
        write_list(out, schema)
