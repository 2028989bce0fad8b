/*
 * Reads and writes the program's settings file and offers a dialog that changes part of it.
 * TIniFile reads the file once into a list of lines; reads search that list, writes edit it in
 * place, and Save writes every line back, so lines it does not touch survive. TSettings::Read
 * fills its fields from a temporary TIniFile and takes defaults for missing keys. TSettings::Save
 * reopens the file, changes only the keys the dialog edits and writes it back. SettingsFile picks
 * the path both work on, and TFormSettings edits a TSettings by reference until its Save button
 * calls TSettings::Save.
 */
#include "kv5_settings.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "kv5_global.h"

using kv5::Tr;

// ---------------------------------------------------------------------------------------------
// TIniFile

TIniFile::TIniFile(const QString& path) : path_(path) { lines_ = kv5::ReadLines(path, &exists_); }

namespace {
// The bracketed name, trimmed, or "" for a line that is not a section header; for example "  [ KV5
// ] " gives "KV5".
QString SectionName(const QString& line) {
    const QString t = line.trimmed();
    if (t.startsWith('[') && t.endsWith(']')) return t.mid(1, t.size() - 2).trimmed();
    return {};
}
// The same test as SectionName without the name, so an empty header "[]" still counts as a section
// line and ends the section before it.
bool IsSection(const QString& line) {
    const QString t = line.trimmed();
    return t.startsWith('[') && t.endsWith(']');
}
}  // namespace

// One pass from the top. The next header after the wanted section stops the scan, so only the
// first section of that name is searched. end starts just after the header and moves past each
// non-blank line. For "[KV5]", "a=1", "", "[X]" it ends at 2, so a new key goes before the blank
// line.
int TIniFile::Find(const QString& section, const QString& key, int* sectionEnd) const {
    bool inSection = false;
    int end = -1;
    for (int i = 0; i < lines_.size(); ++i) {
        const QString& line = lines_[i];
        if (IsSection(line)) {
            if (inSection) break;
            inSection = SectionName(line).compare(section, Qt::CaseInsensitive) == 0;
            if (inSection) end = i + 1;
            continue;
        }
        if (!inSection) continue;
        if (!line.trimmed().isEmpty()) end = i + 1;
        // A key needs at least one character before the first '='. Lines without '=' and lines
        // starting with it never match, and the key part is compared trimmed.
        const qsizetype eq = line.indexOf('=');
        if (eq > 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0) {
            if (sectionEnd) *sectionEnd = end;
            return i;
        }
    }
    // This stays -1 only when the section never appeared, which tells WriteString to append a new
    // section.
    if (sectionEnd) *sectionEnd = end;
    return -1;
}

bool TIniFile::HasKey(const QString& section, const QString& key) const {
    return Find(section, key, nullptr) >= 0;
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
    const int i = Find(section, key, nullptr);
    if (i < 0) return def;
    // Everything after the first '=', trimmed, with one surrounding pair of equal quotes removed;
    // for example "\"C:\\tmp\"" gives C:\tmp. A lone quote character stays because of the size
    // check.
    QString value = lines_[i].mid(lines_[i].indexOf('=') + 1).trimmed();
    if (value.size() >= 2 && ((value.startsWith('"') && value.endsWith('"')) ||
                              (value.startsWith('\'') && value.endsWith('\''))))
        value = value.mid(1, value.size() - 2);
    return value;
}

// "$" and "0x" prefixes read as hexadecimal and anything else as decimal. For example "$E0C8B4"
// gives 14731444. An empty or unparsable text, such as "abc", gives def.
int TIniFile::ReadInteger(const QString& section, const QString& key, int def) const {
    QString text = ReadString(section, key, QString());
    if (text.isEmpty()) return def;
    bool ok = false;
    int value = 0;
    if (text.startsWith('$')) value = int(text.mid(1).toUInt(&ok, 16));
    else if (text.startsWith("0x", Qt::CaseInsensitive)) value = int(text.mid(2).toUInt(&ok, 16));
    else value = text.toInt(&ok);
    return ok ? value : def;
}

// WriteString only edits lines_. Nothing reaches the disk until Save. Values are written without
// quotes, so a value that starts and ends with the same quote reads back without them.
void TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    int sectionEnd = -1;
    const int i = Find(section, key, &sectionEnd);
    const QString line = key + '=' + value;
    if (i >= 0) {
        // The key keeps its spelling.
        lines_[i] = lines_[i].left(lines_[i].indexOf('=')).trimmed() + '=' + value;
    } else if (sectionEnd >= 0) {
        // The section exists without the key: the key goes right after the section's last
        // non-blank line, ahead of any blank lines that separate it from the next section.
        lines_.insert(sectionEnd, line);
    } else {
        // The section is missing: it is appended at the end, after a blank line unless the file
        // already ends with one.
        if (!lines_.isEmpty() && !lines_.last().trimmed().isEmpty()) lines_.append(QString());
        lines_.append('[' + section + ']');
        lines_.append(line);
    }
}

// Every line, the last one included, ends in CR LF, and the text is converted with ToCp1252. The
// whole file is rewritten even when it did not exist at construction. The result of WriteBytes is
// the only failure signal.
bool TIniFile::Save() const {
    QByteArray bytes;
    for (const QString& line : lines_) {
        bytes += kv5::ToCp1252(line);
        bytes += "\r\n";
    }
    return kv5::WriteBytes(path_, bytes);
}

// ---------------------------------------------------------------------------------------------
// TSettings

namespace {
const char kKV5[] = "KV5";
const char kColors[] = "GRIDCOLORS";

// The member pointer lets Read fill each TGridColors field from this one table in a single loop.
struct ColorKey {
    const char* key;
    int TGridColors::*member;
    int fallback;  // used when the key is missing (see Read)
};
// Windows colour values 0x00BBGGRR.
const ColorKey kColorKeys[] = {
    {"pdftitbg", &TGridColors::pdftitbg, 0xE0C8B4}, {"pdfoddbg", &TGridColors::pdfoddbg, 0xF5EDE6},
    {"bg", &TGridColors::bg, 0xFFFFFF},             {"oddbg", &TGridColors::oddbg, 0xF5EDE6},
    {"oddfg", &TGridColors::oddfg, 0x000000},       {"evenbg", &TGridColors::evenbg, 0xFFFFFF},
    {"evenfg", &TGridColors::evenfg, 0x000000},     {"selectbg", &TGridColors::selectbg, 0x8B5A2E},
    {"selectfg", &TGridColors::selectfg, 0xFFFFFF}, {"tit1bg", &TGridColors::tit1bg, 0x6E4A2C},
    {"tit1fg", &TGridColors::tit1fg, 0xFFFFFF},     {"tit2bg", &TGridColors::tit2bg, 0xE0C8B4},
    {"tit2fg", &TGridColors::tit2fg, 0x000000},
};
}  // namespace

// The schema is compared exactly, unlike INI keys: "lu" gives 1.
int TSettings::MkVariant() const {
    if (schema == "LU") return 2;
    if (schema == "GR") return 3;
    return 1;
}

QString TSettings::MkOption() const {
    if (schema == "LU") return "-MKLU";
    if (schema == "GR") return "-MKGR";
    return {};
}

// The correction suffix keeps its surrounding spaces, so the title ends in a space.
QString TSettings::EditionTitle(bool correction) const {
    QString title;
    if (schema == "LU") title = QString("KorVan 5 MK-LU ") + kv5::kVersion;
    else if (schema == "GR") title = QString("KorVan 5 MK-GR ") + kv5::kVersion;
    else title = QString("KorVan 5 ") + kv5::kVersion;
    if (correction) title += " (corr) ";
    return title;
}

// The raw texts are kept for Save and for the dialog, so the separator added for use is never
// written back to the file.
void TSettings::SetFolders(const QString& temp, const QString& log, const QString& html) {
    temppathRaw = temp;
    logpathRaw = log;
    htmlpathRaw = html;
    temppath = kv5::WithTrailingSeparator(temp);
    logpath = kv5::WithTrailingSeparator(log);
    htmlpath = kv5::WithTrailingSeparator(html);
}

// The program folder's writability is tested on the folder itself. An empty configuration location
// makes the three-argument overload return the program folder's file.
QString SettingsFile(const QString& programFolder) {
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return SettingsFile(programFolder, QFileInfo(programFolder).isWritable(),
                        config.isEmpty() ? QString() : config + "/korvan5");
}

// Order of choice: the program folder's file when it is writable or no config folder is known;
// else an existing user copy; else the program folder's file when the folder cannot be made. When
// the installed file is missing, the user path is returned for a file that does not exist yet, so
// Read gives the defaults and the first Save creates it.
QString SettingsFile(const QString& programFolder, bool programFolderWritable, const QString& configFolder) {
    const QString defaults = programFolder + "/kv5.ini";
    if (programFolderWritable || configFolder.isEmpty()) return defaults;
    const QString own = configFolder + "/kv5.ini";
    if (QFileInfo::exists(own)) return own;
    if (!QDir().mkpath(configFolder)) return defaults;
    if (QFileInfo::exists(defaults)) {
        if (!QFile::copy(defaults, own)) return defaults;
        // The installed file may be read-only; the user's copy is theirs to change.
        QFile::setPermissions(own, QFile::permissions(own) | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    return own;
}

// A missing file leaves TIniFile without lines, so every key takes the default given here.
// autocorr is read as an integer and so also accepts hexadecimal. The three flags stay strings,
// and the rest of the code treats only "1" as on.
void TSettings::Read(const QString& iniPath) {
    const TIniFile ini(iniPath);
    language = ini.ReadString(kKV5, "language", "d");
    schema = ini.ReadString(kKV5, "schema", "CH");
    autocorr = ini.ReadInteger(kKV5, "autocorr", 0);
    pdfreader = ini.ReadString(kKV5, "pdfreader", "");
    browser = ini.ReadString(kKV5, "browser", "");
    // No editor named: the desktop's default application opens the file.
    editor = ini.ReadString(kKV5, "editor", "");
    SetFolders(ini.ReadString(kKV5, "temppath", ""), ini.ReadString(kKV5, "logpath", ""),
               ini.ReadString(kKV5, "htmlpath", ""));
    temppathrelativtodata = ini.ReadString(kKV5, "temppathrelativtodata", "1");
    delhtml = ini.ReadString(kKV5, "delhtml", "1");
    dellog = ini.ReadString(kKV5, "dellog", "1");
    // A colour key that is missing takes a readable colour: all grids black on black would
    // hide every text.
    for (const ColorKey& c : kColorKeys) colors.*c.member = ini.ReadInteger(kColors, c.key, c.fallback);
}

// The file is read again from disk, so the keys this method does not write, such as schema, editor
// and the colours, keep whatever the file holds at this moment. The language is stored as one
// character, so any value not starting with 'd' is saved as "f". The flags are normalised to "1"
// or "0".
bool TSettings::Save(const QString& iniPath) const {
    TIniFile ini(iniPath);
    ini.WriteString(kKV5, "language", QString(QChar(LanguageChar())));
    ini.WriteString(kKV5, "delhtml", delhtml == "1" ? "1" : "0");
    ini.WriteString(kKV5, "dellog", dellog == "1" ? "1" : "0");
    ini.WriteString(kKV5, "temppathrelativtodata", temppathrelativtodata == "1" ? "1" : "0");
    ini.WriteString(kKV5, "logpath", logpathRaw);
    ini.WriteString(kKV5, "temppath", temppathRaw);
    ini.WriteString(kKV5, "htmlpath", htmlpathRaw);
    return ini.Save();
}

// ---------------------------------------------------------------------------------------------
// TFormSettings

TFormSettings::TFormSettings(TSettings& settings, const QString& iniPath, QWidget* parent)
    : QDialog(parent), settings_(settings), iniPath_(iniPath) {
    setModal(true);
    auto* layout = new QVBoxLayout(this);

    GrpLanguage = new QGroupBox(this);
    auto* langLayout = new QHBoxLayout(GrpLanguage);
    RbGerman = new QRadioButton("deutsch", GrpLanguage);
    RbFrench = new QRadioButton("francais", GrpLanguage);
    langLayout->addWidget(RbGerman);
    langLayout->addWidget(RbFrench);
    layout->addWidget(GrpLanguage);
    LblLanguageNote = new QLabel(this);
    LblLanguageNote->setWordWrap(true);
    LblLanguageNote->setVisible(false);
    layout->addWidget(LblLanguageNote);

    GrpDelete = new QGroupBox(this);
    auto* delLayout = new QVBoxLayout(GrpDelete);
    CbDelHtml = new QCheckBox(GrpDelete);
    CbDelLog = new QCheckBox(GrpDelete);
    delLayout->addWidget(CbDelHtml);
    delLayout->addWidget(CbDelLog);
    layout->addWidget(GrpDelete);

    GrpPaths = new QGroupBox(this);
    auto* pathLayout = new QGridLayout(GrpPaths);
    CbRelative = new QCheckBox(GrpPaths);
    LblTemp = new QLabel(GrpPaths);
    LblHtml = new QLabel(GrpPaths);
    LblLog = new QLabel(GrpPaths);
    EdTemp = new QLineEdit(GrpPaths);
    EdHtml = new QLineEdit(GrpPaths);
    EdLog = new QLineEdit(GrpPaths);
    pathLayout->addWidget(CbRelative, 0, 0, 1, 2);
    pathLayout->addWidget(LblTemp, 1, 0);
    pathLayout->addWidget(EdTemp, 1, 1);
    pathLayout->addWidget(LblHtml, 2, 0);
    pathLayout->addWidget(EdHtml, 2, 1);
    pathLayout->addWidget(LblLog, 3, 0);
    pathLayout->addWidget(EdLog, 3, 1);
    layout->addWidget(GrpPaths);

    auto* buttons = new QHBoxLayout;
    BtnMore = new QPushButton(this);
    BtnSave = new QPushButton(this);
    BtnCancel = new QPushButton(this);
    buttons->addWidget(BtnMore);
    buttons->addStretch();
    buttons->addWidget(BtnSave);
    buttons->addWidget(BtnCancel);
    layout->addLayout(buttons);
    BtnSave->setDefault(true);

    connect(BtnMore, &QPushButton::clicked, this, &TFormSettings::BtnMoreClick);
    connect(BtnSave, &QPushButton::clicked, this, &TFormSettings::BtnSaveClick);
    // Cancel only rejects. The settings are copied from the controls only in BtnSaveClick, so
    // closing this way changes nothing.
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Opening: captions, the current values; the delete and path groups stay hidden.
    SetCaptions();
    (settings_.LanguageChar() == 'd' ? RbGerman : RbFrench)->setChecked(true);
    CbDelHtml->setChecked(settings_.delhtml == "1");
    CbDelLog->setChecked(settings_.dellog == "1");
    CbRelative->setChecked(settings_.temppathrelativtodata == "1");
    EdTemp->setText(settings_.temppathRaw);
    EdHtml->setText(settings_.htmlpathRaw);
    EdLog->setText(settings_.logpathRaw);
    GrpDelete->setVisible(false);
    GrpPaths->setVisible(false);
    // Connected after the radio button is set, so showing the current language does not reveal the
    // restart note. Both buttons share one group and are exclusive, so RbGerman's toggled signal
    // fires for either choice.
    connect(RbGerman, &QRadioButton::toggled, this, &TFormSettings::LanguageClick);
}

// Called only from the constructor, so the captions keep the language the dialog opened in even
// when the other language is picked.
void TFormSettings::SetCaptions() {
    setWindowTitle(Tr("Einstellungen", "Options"));
    BtnSave->setText(Tr("&Speichern", "&Enregistrer"));
    BtnCancel->setText(Tr("&Abbrechen", "&Abandonner"));
    BtnMore->setText(Tr("&Erweitert", "&Plus d'options"));
    GrpLanguage->setTitle(Tr("Sprache ", "Langue "));
    GrpDelete->setTitle(Tr("Nach Beenden löschen ", "Supprimer après quitter "));
    CbDelHtml->setText(Tr("HTML-Dateien", "Fichiers HTML"));
    CbDelLog->setText(Tr("Log-Dateien", "Fichier LOG"));
    CbRelative->setText(Tr("Temporärer Pfad relativ zum Dateiverzeichnis",
                           "Chemin temporaire relatif au répertoire des fichiers"));
    GrpPaths->setTitle(Tr("Pfade ", "Chemins "));
    LblTemp->setText(Tr("Temporäre Dateien", "Fichiers temporaires"));
    LblHtml->setText(Tr("HTML-Dateien", "Fichiers HTML"));
    LblLog->setText(Tr("Log-Dateien", "Fichiers LOG"));
    LblLanguageNote->setText(
        Tr("Starten Sie das Programm neu, damit die Spracheinstellungen ändern.",
           "Redémarrez le programme pour que les paramètres concernant la langue changent."));
}

// One-way: the button hides itself, and both groups stay visible until the dialog closes.
void TFormSettings::BtnMoreClick() {
    GrpDelete->setVisible(true);
    GrpPaths->setVisible(true);
    BtnMore->setVisible(false);
}

void TFormSettings::LanguageClick() { LblLanguageNote->setVisible(true); }

// The controls are copied into settings_ first because TSettings::Save writes from those fields.
// SetFolders takes temp, log, html, which differs from the order of the edits on the form.
void TFormSettings::BtnSaveClick() {
    settings_.language = RbGerman->isChecked() ? "d" : "f";
    settings_.delhtml = CbDelHtml->isChecked() ? "1" : "0";
    settings_.dellog = CbDelLog->isChecked() ? "1" : "0";
    settings_.temppathrelativtodata = CbRelative->isChecked() ? "1" : "0";
    settings_.SetFolders(EdTemp->text(), EdLog->text(), EdHtml->text());
    // The running program takes the settings either way; a program folder that cannot be
    // written is said, or they would be lost at the next start without a word.
    if (!settings_.Save(iniPath_))
        QMessageBox::warning(this, windowTitle(),
                             iniPath_ + ": " + Tr("Die Einstellungen konnten nicht gespeichert werden.",
                                                  "Les options n'ont pas pu être enregistrées."));
    // Applied and announced even when saving failed, so the running program uses the chosen
    // language either way.
    kv5::SetLanguage(settings_.LanguageChar());
    emit LanguageChanged();
    accept();
}
