#!/usr/bin/env python3
"""Writes the help folders help/helpd (German) and help/helpf (French) in Windows-1252.
Run it from this folder after changing a page; the pages it writes are kept in the repository."""
import os

HEAD = ('<html><head><meta http-equiv="Content-Type" content="text/html; charset=windows-1252">'
        '<title>%s</title><link rel="stylesheet" href="%s"></head><body>\n')
TAIL = "</body></html>\n"

PAGES = {
"d": {
"Index.htm": ("KorVan 5 Hilfe", """<h1>KorVan 5 &ndash; Hilfe</h1>
<p>KorVan prüft Lieferungen der Medizinischen Statistik der Krankenhäuser auf ihre Plausibilität.
Öffnen Sie eine BFS-Datei (*.dat) mit <b>Datei &gt; Öffnen</b> (F3); das Programm prüft sie und zeigt
die Ergebnisse in sechs Registern.</p>
<ul>
<li><a href="register/r_ueber.html">Übersicht</a></li>
<li><a href="register/r_indik.html">Indikatoren</a></li>
<li><a href="register/r_meldu.html">Meldungen</a></li>
<li><a href="register/r_liste.html">Liste</a></li>
<li><a href="register/r_recor.html">Datensatz</a></li>
<li><a href="register/r_codie.html">Codierung</a></li>
</ul>
<h2>Einstellungen</h2>
<p>Unter <b>Extras &gt; Einstellungen</b> wählen Sie die Sprache, ob die erzeugten HTML- und Log-Dateien nach
dem Beenden gelöscht werden, und die Ordner für temporäre Dateien, HTML-Seiten und Logs. Weitere Werte
(Schema LU/GR, automatische Korrektur, Programme für PDF, Browser und Editor, Farben) stehen in der Datei
kv5.ini im Programmordner.</p>"""),
"faq.html": ("Häufige Fragen", """<h1>Häufige Fragen</h1>
<h2>Die Datei wird nicht geprüft: "ASCII DOS (CR/LF) wird erwartet"</h2>
<p>Die Lieferung muss Zeilen mit CR LF beenden und mit der Zeile MX beginnen. Speichern Sie die Datei
aus Ihrem System im DOS-Format (Windows-1252).</p>
<h2>Wo finde ich das Meldungslog?</h2>
<p>Neben der geprüften Datei, mit der Endung .log. Es wird nach dem Beenden gelöscht, wenn die Einstellung
"Log-Dateien" unter "Nach Beenden löschen" gesetzt ist.</p>"""),
"register/intro.html": ("KorVan 5", """<h1>KorVan 5</h1>
<p>Plausibilisierung der Medizinischen Statistik der Krankenhäuser.</p>
<p>Öffnen Sie eine Lieferung mit <b>Datei &gt; Öffnen...</b> (F3) oder der ersten Schaltfläche der
Werkzeugleiste. Nach der Prüfung zeigen die Register Übersicht, Indikatoren, Meldungen, Liste, Datensatz und
Codierung die Ergebnisse.</p>"""),
"register/r_ueber.html": ("Übersicht", """<h2>Übersicht</h2>
<p>Die Übersicht zeigt die geprüfte Datei (Betrieb, Pfad, Datum, Grösse) und je Lieferung (Zeile MX) die Anzahl
der Datensätze, die Meldungen nach Hauptkostenstellen sowie Behandlungsart und DRG-Status der Fälle.</p>
<p>Mit der rechten Maustaste und <b>Browser...</b> öffnen Sie die gespeicherte Seite im Browser.</p>"""),
"register/r_indik.html": ("Indikatoren", """<h2>Indikatoren</h2>
<p>Kennzahlen der Lieferung: Fälle, Patienten, Durchschnittsalter, Anteile der Fälle mit Fehlern, Warnungen und
Hinweisen. Ein Klick auf einen Verweis zeigt die betroffenen Datensätze im Register Liste.</p>"""),
"register/r_meldu.html": ("Meldungen", """<h2>Meldungen</h2>
<p>Die Liste zeigt jede Meldung der Prüfung mit ihrer Anzahl, dem Anteil an den Fällen (in Prozent, höchstens
100), dem Typ (E Fehler, W Warnung, H Hinweis), dem Text und der Meldungsnummer, häufigste zuerst.</p>
<p>Die Meldungsfilter wählen die Typen: E, W, H, EW (Fehler und Warnungen) und EWH. Ein Doppelklick auf eine
Meldung zeigt im Register Liste die Datensätze mit dieser Meldung. Ctrl+C kopiert die Liste.</p>"""),
"register/r_liste.html": ("Liste", """<h2>Liste</h2>
<p>Ein Datensatz je Fall mit Zeilennummer, den Datensatztypen des Falls (MB, MN, MP, MD, MK) und ausgewählten
Merkmalen. Die Datensatzfilter zeigen alle Fälle, die Fälle mit Fehlern, Warnungen oder Hinweisen oder die
Fälle der in den Meldungen gewählten Meldung (M). Ein Doppelklick zeigt den Fall im Register Datensatz.</p>"""),
"register/r_recor.html": ("Datensatz", """<h2>Datensatz</h2>
<p>Alle Felder des gewählten Falls mit Bezeichnung, Wert und Bedeutung. Rechts stehen die Meldungen des Falls,
neu geprüft mit korvan5; ein Klick auf eine Meldung zeigt ihre Beschreibung und markiert die betroffenen
Felder.</p>"""),
"register/r_codie.html": ("Codierung", """<h2>Codierung</h2>
<p>Die Diagnosen (ICD) und Behandlungen (CHOP) des gewählten Falls mit ihren Texten, Seitigkeit, Typ und
Einschränkungen.</p>"""),
},
"f": {
"Index.htm": ("Aide KorVan 5", """<h1>KorVan 5 &ndash; Aide</h1>
<p>KorVan contrôle la plausibilité des livraisons de la statistique médicale des hôpitaux. Ouvrez un fichier
OFS (*.dat) avec <b>Fichier &gt; Ouvrir</b> (F3); le programme le contrôle et présente les résultats dans
six onglets.</p>
<ul>
<li><a href="register/r_ueber.html">Survol</a></li>
<li><a href="register/r_indik.html">Indicateurs</a></li>
<li><a href="register/r_meldu.html">Messages</a></li>
<li><a href="register/r_liste.html">Liste</a></li>
<li><a href="register/r_recor.html">Enregistrement</a></li>
<li><a href="register/r_codie.html">Codage</a></li>
</ul>
<h2>Options</h2>
<p>Sous <b>Outils &gt; Options</b> vous choisissez la langue, la suppression des fichiers HTML et LOG après
usage et les répertoires des fichiers temporaires, des pages HTML et des logs. Les autres valeurs (schéma
LU/GR, correction automatique, programmes PDF, navigateur et éditeur, couleurs) se trouvent dans le fichier
kv5.ini du répertoire du programme.</p>"""),
"faq.html": ("Questions fréquentes", """<h1>Questions fréquentes</h1>
<h2>Le fichier n'est pas contrôlé: "ASCII DOS (CR/LF) est indispensable"</h2>
<p>Les lignes de la livraison doivent se terminer par CR LF et la première ligne doit être la ligne MX.
Enregistrez le fichier au format DOS (Windows-1252).</p>
<h2>Où se trouve le log des messages?</h2>
<p>A côté du fichier contrôlé, avec l'extension .log. Il est supprimé après usage si l'option "Fichier LOG"
sous "Supprimer après quitter" est cochée.</p>"""),
"register/intro.html": ("KorVan 5", """<h1>KorVan 5</h1>
<p>Plausibilisation de la statistique médicale des hôpitaux.</p>
<p>Ouvrez une livraison avec <b>Fichier &gt; Ouvrir...</b> (F3) ou le premier bouton de la barre d'outils.
Après le contrôle, les onglets Survol, Indicateurs, Messages, Liste, Enregistrement et Codage présentent les
résultats.</p>"""),
"register/r_ueber.html": ("Survol", """<h2>Survol</h2>
<p>Le survol présente le fichier contrôlé (établissement, répertoire, date, taille) et, pour chaque livraison
(ligne MX), le nombre d'enregistrements, les messages par centre de prise en charge, le type de prise en charge
et le statut DRG des cas.</p>
<p>Le bouton droit de la souris et <b>Browser...</b> ouvrent la page enregistrée dans le navigateur.</p>"""),
"register/r_indik.html": ("Indicateurs", """<h2>Indicateurs</h2>
<p>Chiffres clés de la livraison: cas, patients, âge moyen, parts des cas avec erreurs, avertissements et
indications. Un clic sur un renvoi affiche les enregistrements concernés dans l'onglet Liste.</p>"""),
"register/r_meldu.html": ("Messages", """<h2>Messages</h2>
<p>La liste présente chaque message du contrôle avec son nombre, sa part des cas (en pour cent, au plus 100),
son type (E erreur, W avertissement, H indication), son texte et son numéro, les plus fréquents en premier.</p>
<p>Les filtres choisissent les types: E, W, H, EW (erreurs et avertissements) et EWH. Un double clic sur un
message affiche dans l'onglet Liste les enregistrements de ce message. Ctrl+C copie la liste.</p>"""),
"register/r_liste.html": ("Liste", """<h2>Liste</h2>
<p>Un enregistrement par cas avec le numéro de ligne, les types d'enregistrement du cas (MB, MN, MP, MD, MK)
et quelques variables. Les filtres présentent tous les cas, les cas avec erreurs, avertissements ou indications
ou les cas du message choisi dans les messages (M). Un double clic affiche le cas dans l'onglet
Enregistrement.</p>"""),
"register/r_recor.html": ("Enregistrement", """<h2>Enregistrement</h2>
<p>Toutes les variables du cas choisi avec désignation, valeur et sens. A droite, les messages du cas,
contrôlé à nouveau avec korvan5; un clic sur un message affiche sa description et marque les variables
concernées.</p>"""),
"register/r_codie.html": ("Codage", """<h2>Codage</h2>
<p>Les diagnostics (CIM) et traitements (CHOP) du cas choisi avec leurs textes, latéralité, type et
restrictions.</p>"""),
},
}

if __name__ == "__main__":
    for lang, pages in PAGES.items():
        for name, (title, body) in pages.items():
            path = os.path.join("help", "help" + lang, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            css = "../../../style.css" if "/" in name else "../../style.css"
            with open(path, "wb") as f:
                f.write((HEAD % (title, css) + body + "\n" + TAIL).encode("cp1252"))
