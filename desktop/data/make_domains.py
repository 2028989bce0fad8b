#!/usr/bin/env python3
"""Writes kv5_dom.txt (Windows-1252): "[domain]" lines, then "key=German|French" lines.
Run it from this folder after changing a domain; the file it writes is kept in the repository."""

CANTONS = "AG AI AR BE BL BS FR GE GL GR JU LU NE NW OW SG SH SO SZ TG TI UR VD VS ZH ZG".split()
CANTON_NAMES = {
    "AG": ("Aargau", "Argovie"), "AI": ("Appenzell Innerrhoden", "Appenzell Rhodes-Intérieures"),
    "AR": ("Appenzell Ausserrhoden", "Appenzell Rhodes-Extérieures"), "BE": ("Bern", "Berne"),
    "BL": ("Basel-Landschaft", "Bâle-Campagne"), "BS": ("Basel-Stadt", "Bâle-Ville"),
    "FR": ("Freiburg", "Fribourg"), "GE": ("Genf", "Genève"), "GL": ("Glarus", "Glaris"),
    "GR": ("Graubünden", "Grisons"), "JU": ("Jura", "Jura"), "LU": ("Luzern", "Lucerne"),
    "NE": ("Neuenburg", "Neuchâtel"), "NW": ("Nidwalden", "Nidwald"), "OW": ("Obwalden", "Obwald"),
    "SG": ("St. Gallen", "Saint-Gall"), "SH": ("Schaffhausen", "Schaffhouse"),
    "SO": ("Solothurn", "Soleure"), "SZ": ("Schwyz", "Schwytz"), "TG": ("Thurgau", "Thurgovie"),
    "TI": ("Tessin", "Tessin"), "UR": ("Uri", "Uri"), "VD": ("Waadt", "Vaud"), "VS": ("Wallis", "Valais"),
    "ZH": ("Zürich", "Zurich"), "ZG": ("Zug", "Zoug"),
}
UNKNOWN = ("unbekannt", "inconnu")

D = {
    "Kanton": [(k,) + CANTON_NAMES[k] for k in CANTONS],
    "Fallkategorie": [("A", "Austritt während der Erhebungsperiode", "Sortie pendant la période de relevé"),
                      ("B", "Patient am Ende der Periode im Spital", "Patient hospitalisé à la fin de la période"),
                      ("C", "Austritt aus einem Fall vor der Periode", "Sortie d'un cas antérieur à la période")],
    "JaNein": [("0", "nein", "non"), ("1", "ja", "oui")],
    "EinsZwei": [("1", "ja", "oui"), ("2", "nein", "non")],
    "Geschlecht": [("1", "männlich", "masculin"), ("2", "weiblich", "féminin")],
    "AufenthaltVor": [("1", "Zuhause", "Domicile"), ("2", "Zuhause mit Spitex", "Domicile avec aide et soins à domicile"),
                      ("3", "Krankenheim, Pflegeheim", "EMS, home médicalisé"), ("4", "Altersheim, andere sozialmed. Institution", "Home pour personnes âgées, autre institution socio-médicale"),
                      ("5", "Psychiatrische Klinik", "Clinique psychiatrique"), ("6", "anderes Krankenhaus", "Autre hôpital"),
                      ("7", "Strafvollzugsanstalt", "Etablissement pénitentiaire"), ("8", "andere", "Autre"), ("9",) + UNKNOWN],
    "Eintrittsart": [("1", "Notfall", "Urgence"), ("2", "angemeldet, geplant", "Annoncé, planifié"),
                     ("3", "Geburt", "Naissance"), ("4", "interner Übertritt", "Transfert interne"),
                     ("5", "Verlegung innert 24 Stunden", "Transfert en 24 heures"), ("8", "andere", "Autre"), ("9",) + UNKNOWN],
    "Instanz": [("1", "selbst, Angehörige", "Le patient lui-même, les proches"), ("2", "Rettungsdienst", "Service de sauvetage"),
                ("3", "Arzt", "Médecin"), ("4", "nichtmedizinischer Therapeut", "Thérapeute non médical"),
                ("5", "sozialmedizinischer Dienst", "Service socio-médical"), ("6", "Justizbehörden", "Autorités judiciaires"),
                ("8", "andere", "Autre"), ("9",) + UNKNOWN],
    "Behandlungsart": [("1", "ambulant", "ambulatoire"), ("2", "teilstationär", "semi-hospitalier"),
                       ("3", "stationär", "hospitalier"), ("9",) + UNKNOWN],
    "Klasse": [("1", "allgemein", "commune"), ("2", "halbprivat", "demi-privée"), ("3", "privat", "privée"), ("9",) + UNKNOWN],
    "Hauptkostenstelle": [(k, k + " " + de, k + " " + fr) for k, de, fr in [
        ("M000", "Medizinische Fachbereiche", "Disciplines médicales"), ("M050", "Intensivmedizin", "Soins intensifs"),
        ("M100", "Innere Medizin", "Médecine interne"), ("M200", "Chirurgie", "Chirurgie"),
        ("M300", "Gynäkologie und Geburtshilfe", "Gynécologie et obstétrique"), ("M400", "Pädiatrie", "Pédiatrie"),
        ("M500", "Psychiatrie und Psychotherapie", "Psychiatrie et psychothérapie"), ("M600", "Ophthalmologie", "Ophtalmologie"),
        ("M700", "Oto-Rhino-Laryngologie", "Oto-rhino-laryngologie"), ("M800", "Dermatologie und Venerologie", "Dermatologie et vénérologie"),
        ("M850", "Medizinische Radiologie", "Radiologie médicale"), ("M900", "Geriatrie", "Gériatrie"),
        ("M950", "Physikalische Medizin und Rehabilitation", "Médecine physique et réadaptation"),
        ("M990", "Andere Tätigkeitsbereiche", "Autres domaines d'activité")]],
    "Kostentraeger": [("1", "Krankenversicherung", "Assurance-maladie"), ("2", "Invalidenversicherung", "Assurance-invalidité"),
                      ("3", "Militärversicherung", "Assurance militaire"), ("4", "Unfallversicherung", "Assurance-accidents"),
                      ("5", "Selbstzahler", "Patient lui-même"), ("8", "andere", "Autre"), ("9",) + UNKNOWN],
    "Entscheid": [("1", "auf Initiative des Behandelnden", "Sur l'initiative du traitant"), ("2", "auf Initiative des Patienten", "Sur l'initiative du patient"),
                  ("3", "auf Initiative einer Drittperson", "Sur l'initiative d'un tiers"), ("4", "interner Übertritt", "Transfert interne"),
                  ("5", "gestorben", "Décédé"), ("8", "andere", "Autre"), ("9",) + UNKNOWN],
    "AufenthaltNach": [("0", "gestorben", "Décédé"), ("1", "Zuhause", "Domicile"), ("2", "Krankenheim, Pflegeheim", "EMS, home médicalisé"),
                       ("3", "Altersheim, andere sozialmed. Institution", "Home pour personnes âgées, autre institution"),
                       ("4", "Psychiatrische Klinik", "Clinique psychiatrique"), ("5", "Rehabilitationsklinik", "Clinique de réadaptation"),
                       ("6", "anderes Krankenhaus", "Autre hôpital"), ("7", "Strafvollzugsanstalt", "Etablissement pénitentiaire"),
                       ("8", "andere", "Autre"), ("9",) + UNKNOWN],
    "BehandlungNach": [("0", "keine", "Aucune"), ("1", "geheilt, keine Behandlung", "Guéri, pas de traitement"),
                       ("2", "ambulante Behandlung", "Traitement ambulatoire"), ("3", "ambulante Pflege", "Soins ambulatoires"),
                       ("4", "stationäre Behandlung oder Pflege", "Traitement ou soins hospitaliers"), ("5", "Rehabilitation", "Réadaptation"),
                       ("8", "andere", "Autre"), ("9",) + UNKNOWN],
    "Anzahl": [(str(i), str(i), str(i)) for i in range(1, 10)],
    "Missbildung": [("0", "keine", "aucune"), ("1", "vorhanden", "présente"), ("9",) + UNKNOWN],
    "Zivilstand": [("1", "ledig", "célibataire"), ("2", "verheiratet", "marié"), ("3", "verwitwet", "veuf"),
                   ("4", "geschieden", "divorcé"), ("5", "getrennt", "séparé"), ("9",) + UNKNOWN],
    "AusbildungPsy": [("1", "keine Ausbildung", "aucune formation"), ("2", "obligatorische Schule", "scolarité obligatoire"),
                      ("3", "Berufslehre", "apprentissage"), ("4", "Maturität", "maturité"), ("5", "höhere Berufsbildung", "formation professionnelle supérieure"),
                      ("6", "Hochschule", "haute école"), ("9",) + UNKNOWN],
    "Freiwilligkeit": [("1", "freiwillig", "volontaire"), ("2", "fürsorgerische Unterbringung", "placement à des fins d'assistance"), ("9",) + UNKNOWN],
    "BehandlungPsy": [(str(i), "Behandlungsbereich %d" % i, "Domaine de traitement %d" % i) for i in range(1, 13)],
    "Seitigkeit": [("0", "beidseitig", "bilatéral"), ("1", "rechts", "droite"), ("2", "links", "gauche"), ("3", "unbekannt", "inconnue")],
    "POA": [("0", "nein", "non"), ("1", "ja", "oui"), ("9",) + UNKNOWN],
    "Behandlungsort": [("0", "im Haus", "à l'interne"), ("1", "extern", "à l'externe")],
    "ScoreArt": [("S", "SAPS", "SAPS"), ("P", "PRISM", "PRISM"), ("C", "CRIB", "CRIB")],
    "Unterbrechung": [("1", "Urlaub", "congé"), ("2", "Verlegung", "transfert"), ("3", "Wiedereintritt", "réadmission"), ("9",) + UNKNOWN],
    "DRGStatus": [("0", "nicht DRG-relevant", "non pertinent pour les DRG"), ("1", "DRG-relevant", "pertinent pour les DRG")],
    # Properties of the catalogue entries, shown on the coding page.
    "KodeTypICD": [("1", "Primärkode", "code primaire"), ("2", "Sternkode (*)", "code astérisque (*)"),
                   ("3", "Ausrufezeichenkode (!)", "code point d'exclamation (!)"), ("4", "Kreuzkode (†)", "code dague (†)")],
    "KodeTypCHOP": [("1", "kodierbar", "codable"), ("2", "Gruppentitel, nicht kodierbar", "titre de groupe, non codable"),
                    ("3", "gestrichen", "supprimé")],
    "AGEGRP": [("a", "unter 1 Jahr", "moins d'un an"), ("b", "1. Lebenstag bis 1 Jahr", "du 1er jour de vie à 1 an"),
               ("c", "1. Lebenstag bis 9 Jahre", "du 1er jour de vie à 9 ans"), ("d", "1. Lebenstag bis 18 Jahre", "du 1er jour de vie à 18 ans"),
               ("e", "ab 28 Tagen", "dès 28 jours"), ("f", "ab 1 Jahr", "dès 1 an"), ("g", "8 bis 19 Jahre", "de 8 à 19 ans"),
               ("h", "12 bis 55 Jahre", "de 12 à 55 ans"), ("j", "ab 15 Jahren", "dès 15 ans"), ("k", "ab 30 Jahren", "dès 30 ans")],
}

def detail(keys, base_de, base_fr):
    return [(k, "%s %s" % (base_de, k), "%s %s" % (base_fr, k)) for k in keys]

D["AufenthaltVorPsy"] = detail("1 2 3 4 5 6 7 8 9 11 12 21 22 30 40 41 50 60 70 81 82 90".split(), "Aufenthalt vor Eintritt", "Séjour avant l'admission")
D["InstanzPsy"] = detail("11 12 20 31 32 33 34 35 36 37 38 39 40 50 60 81 82 83 84 90".split(), "Einweisende Instanz", "Instance d'admission")
D["EntscheidPsy"] = detail("11 12 20 30 40 51 52 80 90".split(), "Entscheid für Austritt", "Décision de sortie")
D["AufenthaltNachPsy"] = detail("00 11 12 20 31 32 40 50 60 70 81 82 90".split(), "Aufenthalt nach Austritt", "Séjour après la sortie")
D["BehandlungNachPsy"] = detail("00 10 21 22 23 24 25 26 27 28 30 41 42 43 51 52 53 81 82 90".split(), "Behandlung nach Austritt", "Prise en charge après la sortie")

if __name__ == "__main__":
    out = []
    for name, entries in D.items():
        out.append("[%s]" % name)
        out += ["%s=%s|%s" % e for e in entries]
        out.append("")
    with open("kv5_dom.txt", "wb") as f:
        f.write("\r\n".join(out).encode("cp1252"))
