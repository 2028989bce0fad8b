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
<p>KorVan prüft Lieferungen der Medizinischen Statistik der Krankenhäuser (BFS-Dateien, <i>*.dat</i>) auf
ihre Plausibilität. Öffnen Sie eine Datei mit <b>Datei &gt; Öffnen...</b> (F3) oder der ersten Schaltfläche
der Werkzeugleiste; das Programm prüft sie und zeigt die Ergebnisse in sechs Registern.</p>
<h2>Register</h2>
<ul>
<li><a href="register/r_ueber.html">Übersicht</a> &ndash; Datei, Lieferungen, Meldungen nach Hauptkostenstellen</li>
<li><a href="register/r_indik.html">Indikatoren</a> &ndash; Kennzahlen der Lieferung</li>
<li><a href="register/r_meldu.html">Meldungen</a> &ndash; alle Meldungen der Prüfung mit Anzahl und Anteil</li>
<li><a href="register/r_liste.html">Liste</a> &ndash; die Fälle, gefiltert nach Meldungen</li>
<li><a href="register/r_recor.html">Datensatz</a> &ndash; ein Fall mit allen Feldern und seinen Meldungen</li>
<li><a href="register/r_codie.html">Codierung</a> &ndash; Diagnosen und Behandlungen eines Falls</li>
</ul>
<h2>Weitere Themen</h2>
<ul>
<li><a href="filter.html">Filter</a> &ndash; von einer Meldung zu den Fällen und zurück</li>
<li><a href="pdf.html">PDF-Bericht</a> &ndash; die Ergebnisse als PDF-Datei</li>
<li><a href="einstell.html">Einstellungen</a> &ndash; Sprache, Ordner, Programme und Farben</li>
<li><a href="hilfe.html">Hilfefenster</a> &ndash; Blättern, Verweise, Dateien anzeigen</li>
<li><a href="faq.html">Häufige Fragen</a></li>
</ul>
<h2>Ablauf einer Prüfung</h2>
<ol>
<li>Das Programm prüft zuerst die Form der Datei: sie muss mit der Zeile MX beginnen und ihre Zeilen mit
CR LF beenden. Eine Datei, die diese Form nicht hat, wird nicht geprüft; eine Seite erklärt den Grund.</li>
<li>Die Prüfbibliothek prüft jede Zeile und jeden Fall mit den Regeln des Releases im Programmordner.</li>
<li>Die Ergebnisse erscheinen in den Registern; die Statuszeile meldet <i>Prüfung beendet.</i></li>
</ol>
<p>Das Programm lässt sich auch ohne Fenster starten: <code>kv5 -pdf=12345EWH -quit DATEI.dat</code> prüft die
Datei, schreibt den PDF-Bericht neben die Datei und beendet sich (siehe <a href="pdf.html">PDF-Bericht</a>).</p>"""),

"register/intro.html": ("KorVan 5", """<h1>KorVan 5</h1>
<p>Plausibilisierung der Medizinischen Statistik der Krankenhäuser.</p>
<p>Öffnen Sie eine Lieferung mit <b>Datei &gt; Öffnen...</b> (F3) oder der ersten Schaltfläche der
Werkzeugleiste. Nach der Prüfung zeigen die Register Übersicht, Indikatoren, Meldungen, Liste, Datensatz und
Codierung die Ergebnisse.</p>
<p>Rechts steht die Hilfe zum gewählten Register; die Schaltflächen der Werkzeugleiste blenden sie aus und
ein. <b>Hilfe</b> (F1) öffnet das <a href="../Index.htm">Inhaltsverzeichnis</a>.</p>"""),

"register/r_ueber.html": ("Übersicht", """<h2>Register Übersicht</h2>
<p>Die Übersicht fasst die Prüfung zusammen:</p>
<ul>
<li><b>Datei</b>: Name, Pfad, Datum und Grösse der geprüften Datei.</li>
<li><b>Lieferungsmeldung</b>: je Zeile MX die BUR-Nummer mit dem Namen des Betriebs, die Gemeinde, die
Meldungsperiode und die Lieferungsnummer.</li>
<li><b>Anzahl Datensätze</b> je Datentyp (Minimal-, Neugeborenen-, Psychiatrie-, Patientengruppen- und
kantonaler Datensatz).</li>
<li><b>Meldungen nach Hauptkostenstellen</b>: Fehler, Warnungen und Hinweise je Hauptkostenstelle (nur bei
einer Datei mit einer Lieferung). Eine Hauptkostenstelle ohne Fälle erhält keine Spalte.</li>
<li><b>Behandlungsart</b> und <b>DRG-Status</b> der Fälle je Hauptkostenstelle.</li>
</ul>
<p>Leere Zellen bedeuten 0. Mit der rechten Maustaste und <b>Browser...</b> öffnen Sie die gespeicherte Seite
im Browser der <a href="../einstell.html">Einstellungen</a>.</p>"""),

"register/r_indik.html": ("Indikatoren", """<h2>Register Indikatoren</h2>
<p>Kennzahlen der Lieferung je Hauptkostenstelle: Fälle, Patienten, Durchschnittsalter, Anteile der Fälle mit
Fehlern, Warnungen und Hinweisen, verwendete Codes, meldepflichtige Krankheiten, DRG-Status und weitere.
Eine Zeile mit Bezugswert zeigt neben dem Wert den Anteil am Bezug.</p>
<p>Ein unterstrichener Wert ist ein Verweis: ein Klick zeigt die betroffenen Fälle im Register
<a href="r_liste.html">Liste</a> (Filter <b>M</b>, siehe <a href="../filter.html">Filter</a>).</p>
<p>Die Indikatoren werden aus der Datei <i>kv5_indic.txt</i> im Programmordner berechnet.</p>"""),

"register/r_meldu.html": ("Meldungen", """<h2>Register Meldungen</h2>
<p>Die Liste zeigt jede Meldung der Prüfung, häufigste zuerst, in fünf Spalten:</p>
<table>
<tr><td><b>Anzahl</b></td><td>wie oft die Meldung vorkommt</td></tr>
<tr><td><b>%</b></td><td>Anzahl im Verhältnis zur Zahl der Fälle, mit zwei Dezimalen, höchstens 100</td></tr>
<tr><td><b>Typ</b></td><td>E Fehler, W Warnung, H Hinweis, C Korrektur</td></tr>
<tr><td><b>Text</b></td><td>der Text der Meldung</td></tr>
<tr><td><b>Test</b></td><td>der Name der Meldung</td></tr>
</table>
<p>Die <b>Meldungsfilter</b> oben wählen die Typen: Fehler (E), Warnungen (W), Hinweise (H), Fehler und
Warnungen (EW, nach dem Öffnen gewählt), Fehler, Warnungen und Hinweise (EWH) und, im Korrekturmodus, die
Korrekturen.</p>
<p>Ein <b>Doppelklick</b> auf eine Meldung zeigt im Register <a href="r_liste.html">Liste</a> die Fälle mit
dieser Meldung. <b>Ctrl+C</b> kopiert die ganze Liste (Zellen durch Tabulatoren getrennt) in die
Zwischenablage, etwa für eine Tabellenkalkulation. Mehr unter <a href="../filter.html">Filter</a>.</p>"""),

"register/r_liste.html": ("Liste", """<h2>Register Liste</h2>
<p>Eine Zeile je Fall: die Zeilennummer in der Datei, die Datensätze des Falls (MB und ,MD ,MK ,MN ,MP) und
ausgewählte Merkmale wie Geschlecht, Alter, Austritt, Hauptdiagnose und Hauptbehandlung. Lange Werte werden
gekürzt mit &quot;...&quot; gezeigt. Die Spalten stehen in der Datei <i>kv5listCH.txt</i> (LU, GR) im
Programmordner.</p>
<p>Die <b>Datensatzfilter</b> zeigen alle Fälle, die Fälle mit Fehlern, mit Warnungen, mit Hinweisen, mit
Fehlern oder Warnungen (nach dem Öffnen gewählt), mit Fehlern, Warnungen oder Hinweisen, oder die Fälle der
Meldung, die Sie in den Meldungen oder Indikatoren gewählt haben (<b>M</b>). Der Zähler nennt die Anzahl der
gezeigten Fälle. Siehe <a href="../filter.html">Filter</a>.</p>
<p>Ein <b>Doppelklick</b> zeigt den Fall im Register <a href="r_recor.html">Datensatz</a>. <b>Ctrl+C</b>
kopiert die Liste.</p>"""),

"register/r_recor.html": ("Datensatz", """<h2>Register Datensatz</h2>
<p>Links stehen alle Felder des gewählten Falls, nach Datensätzen und Gruppen geordnet, mit Bezeichnung, Wert
und Bedeutung: Datumswerte lesbar (15.03.2016 14), Codes mit ihrem Text, Wertelisten mit dem Sinn des
Werts.</p>
<p>Rechts oben stehen die Meldungen des Falls. Das Programm prüft den Fall dazu neu mit <i>korvan5</i>. Ein
Klick auf eine Meldung zeigt darunter ihre Beschreibung und markiert links die Felder, die zu der Meldung
gehören.</p>
<p>Die Schaltfläche <b>Datensatz</b> erzeugt den <a href="../pdf.html">PDF-Bericht</a>; mit der rechten Maustaste
und <b>Browser...</b> öffnen Sie die gespeicherte Seite im Browser.</p>"""),

"register/r_codie.html": ("Codierung", """<h2>Register Codierung</h2>
<p>Die Diagnosen (ICD-10-GM) und Behandlungen (CHOP) des Falls aus dem Register Datensatz, je mit Code, Text,
Zusatz (Seitigkeit, Datum, Beginn) und den Einschränkungen des Codes (Geschlecht, Alter, nur als
Nebendiagnose).</p>
<p>Die Seite wird neu erstellt, wenn Sie in der Liste einen anderen Fall gewählt haben.</p>"""),

"filter.html": ("Filter", """<h1>Filter</h1>
<p>Die Filter verbinden die Meldungen mit den Fällen.</p>
<h2>Meldungsfilter (Register Meldungen)</h2>
<table>
<tr><td><b>E</b></td><td>Fehler anzeigen</td></tr>
<tr><td><b>W</b></td><td>Warnungen anzeigen</td></tr>
<tr><td><b>H</b></td><td>Hinweise anzeigen</td></tr>
<tr><td><b>EW</b></td><td>Fehler und Warnungen anzeigen</td></tr>
<tr><td><b>EWH</b></td><td>Fehler, Warnungen und Hinweise anzeigen</td></tr>
<tr><td><b>C</b></td><td>Korrekturen (nur im Korrekturmodus)</td></tr>
</table>
<h2>Datensatzfilter (Register Liste)</h2>
<table>
<tr><td><b>Alle</b></td><td>alle Fälle</td></tr>
<tr><td><b>E, W, H</b></td><td>Fälle mit Fehlern, Warnungen oder Hinweisen</td></tr>
<tr><td><b>EW, EWH</b></td><td>Fälle mit einer der Meldungsarten</td></tr>
<tr><td><b>M</b></td><td>Fälle der gewählten Meldung</td></tr>
<tr><td><b>C</b></td><td>Fälle mit Korrekturen (nur im Korrekturmodus)</td></tr>
</table>
<h2>Von der Meldung zum Fall</h2>
<ol>
<li>Doppelklicken Sie im Register Meldungen auf eine Meldung (oder klicken Sie im Register Indikatoren auf
einen Verweis).</li>
<li>Das Register Liste zeigt die Fälle mit dieser Meldung; der Filter <b>M</b> ist gewählt.</li>
<li>Doppelklicken Sie auf einen Fall: das Register Datensatz zeigt ihn mit seinen Meldungen.</li>
</ol>
<p>Wechseln Sie nach einem Meldungsfilter zum Register Liste, wählt das Programm den passenden
Datensatzfilter; umgekehrt wählt es nach einem Datensatzfilter E, W oder H den passenden Meldungsfilter.</p>"""),

"pdf.html": ("PDF-Bericht", """<h1>PDF-Bericht</h1>
<p>Die Schaltfläche <b>PDF</b> der Werkzeugleiste öffnet das Fenster <i>PDF erzeugen</i>. Wählen Sie die
Teile des Berichts:</p>
<table>
<tr><td><b>Übersicht</b></td><td>die Übersicht der Prüfung (Querformat)</td></tr>
<tr><td><b>Indikatoren</b></td><td>die Kennzahlen je Hauptkostenstelle (Querformat)</td></tr>
<tr><td><b>Meldungen</b></td><td>die Meldungsliste mit dem gewählten Meldungsfilter, Fehler fett (Querformat)</td></tr>
<tr><td><b>Liste</b></td><td>die Fälle der Liste mit dem gewählten Datensatzfilter (Querformat)</td></tr>
<tr><td><b>Datensatz</b></td><td>jeder Fall der Liste auf einer eigenen Seite mit seinen Feldern und Meldungen
(Hochformat)</td></tr>
</table>
<p>Übersicht, Indikatoren und Meldungen sind vorgewählt. <b>OK</b> schreibt die Datei neben die geprüfte Datei
(gleicher Name, Endung <i>.pdf</i>) und öffnet sie mit dem Programm der Einstellung <i>pdfreader</i> oder,
wenn keines eingetragen ist, mit dem Standardprogramm des Systems.</p>
<p>Jede Seite nennt oben das Programm, das Datum und die Seitenzahl, unten den Betrieb (BUR-Nummer und Name)
und den Dateinamen. Titelzeilen und jede zweite Zeile sind mit den Farben <i>pdftitbg</i> und
<i>pdfoddbg</i> der Einstellungen hinterlegt.</p>
<h2>Ohne Fenster</h2>
<p>Die Startoption <code>-pdf=</code> schreibt den Bericht nach der Prüfung ohne Nachfrage; die Ziffern 1 bis 5
wählen die Teile (1 Übersicht ... 5 Datensatz), die Buchstaben H, W, E, EW oder EWH den Meldungsfilter. Der
Bericht wird dann nicht geöffnet. Beispiel: <code>kv5 -pdf=35EWH -quit DATEI.dat</code> schreibt Meldungen und
Datensätze mit allen Meldungsarten und beendet das Programm.</p>"""),

"einstell.html": ("Einstellungen", """<h1>Einstellungen</h1>
<p><b>Extras &gt; Einstellungen</b> öffnet das Fenster der Einstellungen:</p>
<ul>
<li><b>Sprache</b>: deutsch oder francais. Starten Sie das Programm neu, damit alle Texte wechseln.</li>
<li><b>Erweitert</b> zeigt weitere Felder: <b>Nach Beenden löschen</b> (HTML-Dateien, Log-Dateien) und die
<b>Pfade</b> für temporäre Dateien, HTML-Dateien und Log-Dateien. Mit <b>Temporärer Pfad relativ zum
Dateiverzeichnis</b> gelten die Pfade vom Ordner der geprüften Datei aus; leere Pfade bedeuten diesen Ordner.</li>
</ul>
<p><b>Speichern</b> schreibt die Werte in die Datei <i>kv5.ini</i> im Programmordner.</p>
<h2>Die Datei kv5.ini</h2>
<p>Abschnitt <b>[KV5]</b>:</p>
<table>
<tr><td><b>language</b></td><td>d deutsch, f französisch</td></tr>
<tr><td><b>schema</b></td><td>CH, oder LU bzw. GR für die kantonalen Datensätze von Luzern und Graubünden</td></tr>
<tr><td><b>autocorr</b></td><td>1 schaltet den Korrekturmodus ein (korrigierte Datei <i>_corr.dat</i>)</td></tr>
<tr><td><b>pdfreader</b></td><td>Programm für den PDF-Bericht; leer: Standardprogramm</td></tr>
<tr><td><b>browser</b></td><td>Programm für gespeicherte Seiten und Web-Verweise der Hilfe; leer: Standardprogramm</td></tr>
<tr><td><b>editor</b></td><td>Programm von <b>Extras &gt; Editor</b>; leer: Standardprogramm</td></tr>
<tr><td><b>temppath, htmlpath, logpath</b></td><td>die drei Ordner</td></tr>
<tr><td><b>temppathrelativtodata</b></td><td>1: die Ordner gelten vom Datenordner aus</td></tr>
<tr><td><b>delhtml, dellog</b></td><td>1: Seiten bzw. Log nach dem Beenden löschen</td></tr>
</table>
<p>Abschnitt <b>[GRIDCOLORS]</b>: die Farben der Listen (Titel, gerade und ungerade Zeilen, Auswahl), des
Hintergrunds (<i>bg</i>) und des PDF-Berichts (<i>pdftitbg</i>, <i>pdfoddbg</i>), als Windows-Farbwerte
(Blau&times;65536 + Grün&times;256 + Rot).</p>"""),

"faq.html": ('Häufige Fragen', '<h1>Häufige Fragen</h1>\n<h2>Die Datei wird nicht geprüft: "ASCII DOS (CR/LF) wird erwartet"</h2>\n<p>Die Lieferung muss Zeilen mit CR LF beenden und mit der Zeile MX beginnen. Speichern Sie die Datei\naus Ihrem System im DOS-Format (Windows-1252).</p>\n<h2>Wo finde ich das Meldungslog?</h2>\n<p>Neben der geprüften Datei, mit der Endung .log. Es wird nach dem Beenden gelöscht, wenn die Einstellung\n"Log-Dateien" unter "Nach Beenden löschen" gesetzt ist.</p>'),
"hilfe.html": ("Hilfefenster", """<h1>Hilfefenster</h1>
<p><b>Hilfe</b> (F1) öffnet dieses Fenster. <b>Zurück</b> und <b>Vorwärts</b> blättern in den zuletzt
gezeigten Seiten (höchstens 100), <b>Index</b> zeigt das Inhaltsverzeichnis, <b>Schliessen</b> schliesst das
Fenster. Verweise auf Web-Seiten (http) und E-Mail-Adressen öffnet das System.</p>
<p>Ziehen Sie eine Datei auf das Fenster, um sie anzusehen: HTML-Seiten (.htm, .html), Textdateien (.txt)
und Bilder (.bmp, .gif, .jpg, .jpeg, .png).</p>
<p>Die Hilfe rechts im Hauptfenster zeigt das Thema des gewählten Registers.</p>"""),
},
}

PAGES["f"] = {
"Index.htm": ("Aide KorVan 5", """<h1>KorVan 5 &ndash; Aide</h1>
<p>KorVan contrôle la plausibilité des livraisons de la statistique médicale des hôpitaux (fichiers OFS,
<i>*.dat</i>). Ouvrez un fichier avec <b>Fichier &gt; Ouvrir...</b> (F3) ou le premier bouton de la barre
d'outils; le programme le contrôle et présente les résultats dans six onglets.</p>
<h2>Onglets</h2>
<ul>
<li><a href="register/r_ueber.html">Survol</a> &ndash; fichier, livraisons, messages par centre de prise en charge</li>
<li><a href="register/r_indik.html">Indicateurs</a> &ndash; chiffres clés de la livraison</li>
<li><a href="register/r_meldu.html">Messages</a> &ndash; tous les messages du contrôle avec nombre et part</li>
<li><a href="register/r_liste.html">Liste</a> &ndash; les cas, filtrés par messages</li>
<li><a href="register/r_recor.html">Enregistrement</a> &ndash; un cas avec toutes ses variables et ses messages</li>
<li><a href="register/r_codie.html">Codage</a> &ndash; diagnostics et traitements d'un cas</li>
</ul>
<h2>Autres sujets</h2>
<ul>
<li><a href="filter.html">Filtres</a> &ndash; d'un message aux cas et retour</li>
<li><a href="pdf.html">Rapport PDF</a> &ndash; les résultats dans un fichier PDF</li>
<li><a href="einstell.html">Options</a> &ndash; langue, répertoires, programmes et couleurs</li>
<li><a href="hilfe.html">Fenêtre d'aide</a> &ndash; naviguer, liens, afficher des fichiers</li>
<li><a href="faq.html">Questions fréquentes</a></li>
</ul>
<h2>Déroulement d'un contrôle</h2>
<ol>
<li>Le programme contrôle d'abord la forme du fichier: il doit commencer par la ligne MX et ses lignes doivent
se terminer par CR LF. Un fichier d'une autre forme n'est pas contrôlé; une page en explique la raison.</li>
<li>La bibliothèque de contrôle teste chaque ligne et chaque cas avec les règles du release dans le répertoire
du programme.</li>
<li>Les résultats apparaissent dans les onglets; la barre d'état indique <i>Test terminé.</i></li>
</ol>
<p>Le programme peut aussi être lancé sans fenêtre: <code>kv5 -pdf=12345EWH -quit FICHIER.dat</code> contrôle
le fichier, écrit le rapport PDF à côté du fichier et se termine (voir <a href="pdf.html">Rapport PDF</a>).</p>"""),

"register/intro.html": ("KorVan 5", """<h1>KorVan 5</h1>
<p>Plausibilisation de la statistique médicale des hôpitaux.</p>
<p>Ouvrez une livraison avec <b>Fichier &gt; Ouvrir...</b> (F3) ou le premier bouton de la barre d'outils.
Après le contrôle, les onglets Survol, Indicateurs, Messages, Liste, Enregistrement et Codage présentent les
résultats.</p>
<p>A droite s'affiche l'aide de l'onglet choisi; les boutons de la barre d'outils la masquent et l'affichent.
<b>Aide</b> (F1) ouvre le <a href="../Index.htm">sommaire</a>.</p>"""),

"register/r_ueber.html": ("Survol", """<h2>Onglet Survol</h2>
<p>Le survol résume le contrôle:</p>
<ul>
<li><b>Fichier</b>: nom, répertoire, date et taille du fichier contrôlé.</li>
<li><b>Livraison</b>: pour chaque ligne MX le numéro REE avec le nom de l'établissement, la commune, la
période de relevé et le numéro de livraison.</li>
<li><b>Nombre d'enregistrements</b> par type (enregistrements, suppléments nouveau-nés, psychiatriques, par
groupes de patients et cantonaux).</li>
<li><b>Messages par centre de prise en charge</b>: erreurs, avertissements et indications par centre (seulement
pour un fichier d'une seule livraison). Un centre sans cas n'a pas de colonne.</li>
<li><b>Type de prise en charge</b> et <b>statut DRG</b> des cas par centre de prise en charge.</li>
</ul>
<p>Une cellule vide signifie 0. Le bouton droit de la souris et <b>Browser...</b> ouvrent la page enregistrée
dans le navigateur des <a href="../einstell.html">options</a>.</p>"""),

"register/r_indik.html": ("Indicateurs", """<h2>Onglet Indicateurs</h2>
<p>Chiffres clés de la livraison par centre de prise en charge: cas, patients, âge moyen, parts des cas avec
erreurs, avertissements et indications, codes utilisés, maladies à déclaration obligatoire, statut DRG et
d'autres. Une ligne avec une valeur de référence indique à côté de la valeur sa part de la référence.</p>
<p>Une valeur soulignée est un lien: un clic affiche les cas concernés dans l'onglet
<a href="r_liste.html">Liste</a> (filtre <b>M</b>, voir <a href="../filter.html">Filtres</a>).</p>
<p>Les indicateurs sont calculés d'après le fichier <i>kv5_indic.txt</i> du répertoire du programme.</p>"""),

"register/r_meldu.html": ("Messages", """<h2>Onglet Messages</h2>
<p>La liste présente chaque message du contrôle, les plus fréquents en premier, en cinq colonnes:</p>
<table>
<tr><td><b>Nombre</b></td><td>combien de fois le message apparaît</td></tr>
<tr><td><b>%</b></td><td>le nombre rapporté au nombre de cas, avec deux décimales, au plus 100</td></tr>
<tr><td><b>Type</b></td><td>E erreur, W avertissement, H indication, C correction</td></tr>
<tr><td><b>Texte</b></td><td>le texte du message</td></tr>
<tr><td><b>Test</b></td><td>le nom du message</td></tr>
</table>
<p>Les <b>filtres des messages</b> choisissent les types: erreurs (E), avertissements (W), indications (H),
erreurs et avertissements (EW, choisi après l'ouverture), erreurs, avertissements et indications (EWH) et, en
mode correction, les corrections.</p>
<p>Un <b>double clic</b> sur un message affiche dans l'onglet <a href="r_liste.html">Liste</a> les cas de ce
message. <b>Ctrl+C</b> copie toute la liste (cellules séparées par des tabulateurs) dans le presse-papiers,
par exemple pour un tableur. Voir aussi <a href="../filter.html">Filtres</a>.</p>"""),

"register/r_liste.html": ("Liste", """<h2>Onglet Liste</h2>
<p>Une ligne par cas: le numéro de ligne dans le fichier, les enregistrements du cas (MB et ,MD ,MK ,MN ,MP)
et quelques variables comme le sexe, l'âge, la sortie, le diagnostic principal et le traitement principal. Les
valeurs longues sont raccourcies avec &quot;...&quot;. Les colonnes sont définies dans le fichier
<i>kv5listCH.txt</i> (LU, GR) du répertoire du programme.</p>
<p>Les <b>filtres des enregistrements</b> présentent tous les cas, les cas avec erreurs, avec avertissements,
avec indications, avec erreurs ou avertissements (choisi après l'ouverture), avec erreurs, avertissements ou
indications, ou les cas du message choisi dans les messages ou les indicateurs (<b>M</b>). Le compteur indique
le nombre de cas affichés. Voir <a href="../filter.html">Filtres</a>.</p>
<p>Un <b>double clic</b> affiche le cas dans l'onglet <a href="r_recor.html">Enregistrement</a>.
<b>Ctrl+C</b> copie la liste.</p>"""),

"register/r_recor.html": ("Enregistrement", """<h2>Onglet Enregistrement</h2>
<p>A gauche, toutes les variables du cas choisi, classées par enregistrements et par groupes, avec désignation,
valeur et sens: dates lisibles (15.03.2016 14), codes avec leur texte, listes de valeurs avec le sens de la
valeur.</p>
<p>En haut à droite, les messages du cas. Le programme contrôle pour cela le cas à nouveau avec
<i>korvan5</i>. Un clic sur un message affiche en dessous sa description et marque à gauche les variables
concernées.</p>
<p>Le bouton <b>Enregistrement</b> crée le <a href="../pdf.html">rapport PDF</a>; le bouton droit de la souris
et <b>Browser...</b> ouvrent la page enregistrée dans le navigateur.</p>"""),

"register/r_codie.html": ("Codage", """<h2>Onglet Codage</h2>
<p>Les diagnostics (CIM-10-GM) et traitements (CHOP) du cas de l'onglet Enregistrement, chacun avec son code,
son texte, ses compléments (latéralité, date, début) et les restrictions du code (sexe, âge, seulement comme
diagnostic secondaire).</p>
<p>La page est recalculée lorsque vous avez choisi un autre cas dans la liste.</p>"""),

"filter.html": ("Filtres", """<h1>Filtres</h1>
<p>Les filtres relient les messages aux cas.</p>
<h2>Filtres des messages (onglet Messages)</h2>
<table>
<tr><td><b>E</b></td><td>Afficher les erreurs</td></tr>
<tr><td><b>W</b></td><td>Afficher les avertissements</td></tr>
<tr><td><b>H</b></td><td>Afficher les indications</td></tr>
<tr><td><b>EW</b></td><td>Afficher les erreurs et les avertissements</td></tr>
<tr><td><b>EWH</b></td><td>Afficher les erreurs, les avertissements et les indications</td></tr>
<tr><td><b>C</b></td><td>Corrections (seulement en mode correction)</td></tr>
</table>
<h2>Filtres des enregistrements (onglet Liste)</h2>
<table>
<tr><td><b>Tous</b></td><td>tous les cas</td></tr>
<tr><td><b>E, W, H</b></td><td>cas avec erreurs, avertissements ou indications</td></tr>
<tr><td><b>EW, EWH</b></td><td>cas avec l'un des types de messages</td></tr>
<tr><td><b>M</b></td><td>cas du message choisi</td></tr>
<tr><td><b>C</b></td><td>cas avec des corrections (seulement en mode correction)</td></tr>
</table>
<h2>Du message au cas</h2>
<ol>
<li>Double-cliquez sur un message dans l'onglet Messages (ou cliquez sur un lien dans l'onglet
Indicateurs).</li>
<li>L'onglet Liste présente les cas de ce message; le filtre <b>M</b> est choisi.</li>
<li>Double-cliquez sur un cas: l'onglet Enregistrement l'affiche avec ses messages.</li>
</ol>
<p>Si vous passez à l'onglet Liste après un filtre des messages, le programme choisit le filtre des
enregistrements correspondant; inversement, après un filtre des enregistrements E, W ou H, il choisit le
filtre des messages correspondant.</p>"""),

"pdf.html": ("Rapport PDF", """<h1>Rapport PDF</h1>
<p>Le bouton <b>PDF</b> de la barre d'outils ouvre la fenêtre de création du PDF. Choisissez les parties du
rapport:</p>
<table>
<tr><td><b>Survol</b></td><td>le survol du contrôle (format paysage)</td></tr>
<tr><td><b>Indicateurs</b></td><td>les chiffres clés par centre de prise en charge (paysage)</td></tr>
<tr><td><b>Messages</b></td><td>la liste des messages avec le filtre choisi, erreurs en gras (paysage)</td></tr>
<tr><td><b>Liste</b></td><td>les cas de la liste avec le filtre choisi (paysage)</td></tr>
<tr><td><b>Enregistrement</b></td><td>chaque cas de la liste sur sa propre page avec ses variables et ses
messages (format portrait)</td></tr>
</table>
<p>Survol, indicateurs et messages sont cochés d'avance. <b>OK</b> écrit le fichier à côté du fichier contrôlé
(même nom, extension <i>.pdf</i>) et l'ouvre avec le programme de l'option <i>pdfreader</i> ou, si aucun
n'est indiqué, avec le programme standard du système.</p>
<p>Chaque page indique en haut le programme, la date et le numéro de page, en bas l'établissement (numéro REE et
nom) et le nom du fichier. Les lignes de titre et une ligne sur deux sont colorées avec les couleurs
<i>pdftitbg</i> et <i>pdfoddbg</i> des options.</p>
<h2>Sans fenêtre</h2>
<p>L'option de démarrage <code>-pdf=</code> écrit le rapport après le contrôle sans rien demander; les chiffres
1 à 5 choisissent les parties (1 survol ... 5 enregistrement), les lettres H, W, E, EW ou EWH le filtre des
messages. Le rapport n'est alors pas ouvert. Exemple: <code>kv5 -pdf=35EWH -quit FICHIER.dat</code> écrit
les messages et les enregistrements avec tous les types de messages et termine le programme.</p>"""),

"einstell.html": ("Options", """<h1>Options</h1>
<p><b>Outils &gt; Options</b> ouvre la fenêtre des options:</p>
<ul>
<li><b>Langue</b>: deutsch ou francais. Redémarrez le programme pour que tous les textes changent.</li>
<li><b>Plus d'options</b> affiche d'autres champs: <b>Supprimer après quitter</b> (fichiers HTML, fichier LOG)
et les <b>chemins</b> des fichiers temporaires, des fichiers HTML et des fichiers LOG. Avec <b>Chemin
temporaire relatif au répertoire des fichiers</b>, les chemins partent du répertoire du fichier contrôlé; un
chemin vide désigne ce répertoire.</li>
</ul>
<p><b>Enregistrer</b> écrit les valeurs dans le fichier <i>kv5.ini</i> du répertoire du programme.</p>
<h2>Le fichier kv5.ini</h2>
<p>Section <b>[KV5]</b>:</p>
<table>
<tr><td><b>language</b></td><td>d allemand, f français</td></tr>
<tr><td><b>schema</b></td><td>CH, ou LU ou GR pour les suppléments cantonaux de Lucerne et des Grisons</td></tr>
<tr><td><b>autocorr</b></td><td>1 active le mode correction (fichier corrigé <i>_corr.dat</i>)</td></tr>
<tr><td><b>pdfreader</b></td><td>programme du rapport PDF; vide: programme standard</td></tr>
<tr><td><b>browser</b></td><td>programme des pages enregistrées et des liens web de l'aide; vide: programme standard</td></tr>
<tr><td><b>editor</b></td><td>programme de <b>Outils &gt; Editeur</b>; vide: programme standard</td></tr>
<tr><td><b>temppath, htmlpath, logpath</b></td><td>les trois répertoires</td></tr>
<tr><td><b>temppathrelativtodata</b></td><td>1: les répertoires partent du répertoire des données</td></tr>
<tr><td><b>delhtml, dellog</b></td><td>1: supprimer les pages ou le log après usage</td></tr>
</table>
<p>Section <b>[GRIDCOLORS]</b>: les couleurs des listes (titre, lignes paires et impaires, sélection), du fond
(<i>bg</i>) et du rapport PDF (<i>pdftitbg</i>, <i>pdfoddbg</i>), en valeurs de couleur Windows
(bleu&times;65536 + vert&times;256 + rouge).</p>"""),

"faq.html": ('Questions fréquentes', '<h1>Questions fréquentes</h1>\n<h2>Le fichier n\'est pas contrôlé: "ASCII DOS (CR/LF) est indispensable"</h2>\n<p>Les lignes de la livraison doivent se terminer par CR LF et la première ligne doit être la ligne MX.\nEnregistrez le fichier au format DOS (Windows-1252).</p>\n<h2>Où se trouve le log des messages?</h2>\n<p>A côté du fichier contrôlé, avec l\'extension .log. Il est supprimé après usage si l\'option "Fichier LOG"\nsous "Supprimer après quitter" est cochée.</p>'),
"hilfe.html": ("Fenêtre d'aide", """<h1>Fenêtre d'aide</h1>
<p><b>Aide</b> (F1) ouvre cette fenêtre. <b>Retour</b> et <b>Avancer</b> parcourent les dernières pages
affichées (au plus 100), <b>Index</b> affiche le sommaire, <b>Fermer</b> ferme la fenêtre. Les liens vers des
pages web (http) et des adresses e-mail sont ouverts par le système.</p>
<p>Glissez un fichier sur la fenêtre pour l'afficher: pages HTML (.htm, .html), fichiers texte (.txt) et
images (.bmp, .gif, .jpg, .jpeg, .png).</p>
<p>L'aide à droite de la fenêtre principale présente le sujet de l'onglet choisi.</p>"""),
}

if __name__ == "__main__":
    for lang, pages in PAGES.items():
        for name, (title, body) in pages.items():
            path = os.path.join("help", "help" + lang, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            css = "../../../style.css" if "/" in name else "../../style.css"
            with open(path, "wb") as f:
                f.write((HEAD % (title, css) + body + "\n" + TAIL).encode("cp1252"))
