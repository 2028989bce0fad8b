// The page's texts in German and French. Where the desktop program shows the same thing, the
// text is the desktop program's (its text ids in the comments).
(function (global) {
  'use strict';
  const T = {
    title: ['korvan5 \u2013 Plausibilisierung im Browser', 'korvan5 \u2013 Plausibilisation dans le navigateur'],
    privacy: ['Die Lieferung bleibt auf diesem Rechner: sie wird im Browser gepr\u00fcft, nichts wird an einen Server gesendet.',
      'La livraison reste sur cet ordinateur : elle est contr\u00f4l\u00e9e dans le navigateur, rien n\u2019est envoy\u00e9 \u00e0 un serveur.'],
    release: ['Parameter-Release', 'Release des param\u00e8tres'],
    sampleRelease: ['Beispiel-Release (mitgeliefert, nur zum Ausprobieren)', 'Release d\u2019exemple (fournie, seulement pour essayer)'],
    loadFolder: ['Release-Ordner w\u00e4hlen\u2026', 'Choisir le dossier de la release\u2026'],
    loadFiles: ['Release-Dateien w\u00e4hlen\u2026', 'Choisir les fichiers de la release\u2026'],
    useSample: ['Beispiel-Release verwenden', 'Utiliser la release d\u2019exemple'],
    releaseFiles: ['Release aus einzeln gew\u00e4hlten Dateien', 'Release de fichiers choisis un \u00e0 un'],
    releaseMissing: ['Diese Dateien fehlen: ', 'Ces fichiers manquent : '],
    releaseLoaded: ['geladen am', 'charg\u00e9e le'],
    delivery: ['Lieferungsdatei hierher ziehen oder w\u00e4hlen', 'D\u00e9poser ou choisir le fichier de livraison'],
    mkVariant: ['Kantonaler Datensatz', 'Suppl\u00e9ments cantonaux'],  // 20
    mkAuto: ['automatisch', 'automatique'],
    correction: ['Korrekturmodus', 'Mode correction'],
    checking: ['Plausibilisieren...', 'Plausibiliser...'],  // 55
    done: ['Pr\u00fcfung beendet.', 'Test termin\u00e9.'],  // 5
    failed: ['Die Pr\u00fcfung ist gescheitert: ', 'Le contr\u00f4le a \u00e9chou\u00e9 : '],
    checkedWith: ['Gepr\u00fcft mit', 'Contr\u00f4l\u00e9 avec'],
    seconds: ['s', 's'],
    cases: ['F\u00e4lle', 'Cas'],  // 22
    errors: ['Fehler', 'Erreurs'],  // 29
    warnings: ['Warnungen', 'Avertissements'],  // 27
    hints: ['Hinweise', 'Indications'],  // 24
    corrections: ['Korrekturen', 'Corrections'],  // 70
    downloads: ['Herunterladen', 'T\u00e9l\u00e9charger'],
    downloadLog: ['Meldungslog', 'Journal des messages'],
    downloadList: ['Meldungsliste', 'Liste des messages'],
    downloadStatistics: ['Statistikdatei', 'Fichier statistique'],
    downloadCorrected: ['Korrigierte Lieferung', 'Livraison corrig\u00e9e'],
    tabOverview: ['\u00dcbersicht', 'Survol'],  // 46
    tabMessages: ['Meldungen', 'Messages'],  // 48
    tabList: ['Liste', 'Liste'],  // 49
    tabRecord: ['Datensatz', 'Enregistrement'],  // 50
    messageFilter: ['Meldungsfilter', 'Filtre des messages'],
    recordFilter: ['Datensatzfilter', 'Filtre des enregistrements'],
    count: ['Anzahl', 'Nombre'],
    type: ['Typ', 'Type'],
    text: ['Text', 'Texte'],  // 37
    line: ['Zeile', 'Ligne'],  // 1
    records: [' Datens\u00e4tze', ' Enregistrements'],  // 57
    allRecords: ['Alle Datens\u00e4tze', 'Tous les enregistrements'],  // 41
    recordsE: ['Datens\u00e4tze mit Fehlern', 'Enregistrements avec erreurs'],  // 42
    recordsW: ['Datens\u00e4tze mit Warnungen', 'Enregistrements avec avertissements'],  // 43
    recordsH: ['Datens\u00e4tze mit Hinweisen', 'Enregistrements avec indications'],  // 44
    recordsEW: ['Datens\u00e4tze mit Fehlern, Warnungen', 'Enregistrements avec erreurs, avertissements'],  // 64
    recordsEWH: ['Datens\u00e4tze mit Fehlern, Warnungen, Hinweisen', 'Enregistrements avec erreurs, avertissements, indications'],  // 65
    recordsMessage: ['Datens\u00e4tze mit Meldung: ', 'Enregistrements avec message: '],  // 45
    previous: ['Zur\u00fcck', 'Pr\u00e9c\u00e9dent'],
    next: ['Weiter', 'Suivant'],
    value: ['Wert', 'Valeur'],  // 38
    meaning: ['Bedeutung', 'Sens'],  // 39
    name: ['Name', 'Nom'],  // 36
    caseMessages: ['Meldungen des Falls', 'Messages du cas'],
    noRecord: ['Doppelklick auf einen Datensatz der Liste zeigt ihn hier.', 'Un double-clic sur un enregistrement de la liste l\u2019affiche ici.'],
    noMessage: ['Doppelklick auf eine Meldung zeigt ihre Datens\u00e4tze in der Liste.', 'Un double-clic sur un message affiche ses enregistrements dans la liste.'],
    notChecked: ['Noch keine Lieferung gepr\u00fcft.', 'Aucune livraison contr\u00f4l\u00e9e.'],
    file: ['Datei', 'Fichier'],  // 6
    fileName: ['Dateiname', 'Nom du fichier'],  // 7
    fileDate: ['Dateidatum', 'Date du fichier'],  // 9
    fileSize: ['Dateigr\u00f6sse', 'Taille du fichier'],  // 10
    burNumber: ['BUR-Nummer', 'Num\u00e9ro REE'],  // 58
    establishment: ['Betrieb', 'Etablissement'],  // 59
    commune: ['Gemeinde-Nr', 'No de commune'],  // 60
    periodFrom: ['Meldungsperiode von', 'D\u00e9but de p\u00e9riode de relev\u00e9'],  // 61
    periodTo: ['Meldungsperiode bis', 'Fin de p\u00e9riode de relev\u00e9'],  // 62
    deliveryNumber: ['Lieferungsnummer', 'Num\u00e9ro de livraison'],  // 63
    byCostCentre: ['Meldungen nach Hauptkostenstellen', 'Messages par centre de prise en charge'],  // 21
    caseCount: ['Anzahl F\u00e4lle', 'Nombre de cas'],  // 80
    withErrors: ['mit Fehlern', 'avec erreurs'],  // 81
    withWarnings: ['mit Warnungen', 'avec avertissements'],  // 82
    withHints: ['mit Hinweisen', 'avec indications'],  // 83
    recordsIn: ['Anzahl Datens\u00e4tze in', 'Nombre d\u2019enregistrements dans'],  // 12
    mb: ['Minimaldatensatz', 'Enregistrements'],  // 17
    mn: ['Neugeborenendatensatz', 'Suppl\u00e9ments nouveau-n\u00e9s'],  // 18
    mp: ['Psychiatriedatensatz', 'Suppl\u00e9ments psychiatriques'],  // 19
    mk: ['Kantonaler Datensatz', 'Suppl\u00e9ments cantonaux'],  // 20
    md: ['Patientengruppendatensatz', 'Suppl\u00e9ments par groupes de patients'],  // 90
    medication: ['mit teuren Medikamenten', 'avec m\u00e9dicaments chers'],  // 73
    drg0: ['mit DRG Status 0', 'avec statut DRG 0'],  // 74
    drg1: ['mit DRG Status 1', 'avec statut DRG 1'],  // 75
    drgMissing: ['DRG-Status fehlend', 'sans statut DRG'],  // 76
    stationary: ['station\u00e4r', 'Hospitalisation'],  // 77
    semiStationary: ['teilstation\u00e4r (obsolet)', 'Semi-hospitalisation (obsol\u00e8te)'],  // 78
    ambulant: ['ambulant', 'Ambulatoire'],  // 79
    treatmentByCostCentre: ['Behandlungsart von F\u00e4llen nach Hauptkostenstelle', 'Type de prise en charge par centre de prise en charge'],  // 86
    drgByCostCentre: ['DRG-Status von station\u00e4ren Austritten nach Hauptkostenstelle', 'Statut DRG des sorties hospitalis\u00e9es par centre de prise en charge'],  // 87
    deliveryMessages: ['Meldungen zur Lieferung MX und', 'Messages concernant la livraison MX et'],  // 71
    messagesWord: ['Meldungen', 'Messages'],  // 11
    other: ['Andere', 'Autres'],
    error: ['Fehler', 'Erreur'],  // 30
    warning: ['Warnung', 'Avertissement'],  // 28
    hint: ['Hinweis', 'Indication'],  // 25
    memory: ['Speicher der Pr\u00fcfung', 'M\u00e9moire du contr\u00f4le'],
  };
  const COST_CENTRES = ['Total', 'M000', 'M050', 'M100', 'M200', 'M300', 'M400', 'M500', 'M600', 'M700',
    'M800', 'M850', 'M900', 'M950', 'M990', null];

  function text(key, language) {
    const entry = T[key];
    if (!entry) return key;
    return entry[language === 'd' ? 0 : 1];
  }
  function costCentre(index, language) {
    return COST_CENTRES[index] || text('other', language);
  }
  global.Kv5Texts = { text, costCentre };
})(self);
