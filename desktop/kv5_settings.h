#pragma once
// The settings file "kv5.ini" and the settings dialog.
#include <QDialog>
#include <QString>
#include <QStringList>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// A Windows-style settings file: "[section]" lines and "key=value" lines. Section and key
// names compare without letter case; writing a key keeps every other line of the file.
class TIniFile {
public:
    explicit TIniFile(const QString& path);
    bool Exists() const { return exists_; }
    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    int ReadInteger(const QString& section, const QString& key, int def) const;
    bool HasKey(const QString& section, const QString& key) const;
    void WriteString(const QString& section, const QString& key, const QString& value);
    bool Save() const;

private:
    // Index of the key's line in the section, or -1; sectionEnd receives the line after the
    // section's last line (-1 when the section is missing).
    int Find(const QString& section, const QString& key, int* sectionEnd) const;
    QString path_;
    QStringList lines_;
    bool exists_ = false;
};

// The settings file the program works with. A program folder the user may write to (one of
// their own, such as a build's) keeps its "kv5.ini". An installed program folder is read-only to
// its users: each of them then has "kv5.ini" in configFolder (by default the user's configuration
// folder with "korvan5"), made from the program folder's file when it is missing. When that copy
// cannot be made, the program folder's file is read as it is.
QString SettingsFile(const QString& programFolder);
QString SettingsFile(const QString& programFolder, bool programFolderWritable, const QString& configFolder);

// Grid colours (Windows colour values).
struct TGridColors {
    int pdftitbg, pdfoddbg, bg, oddbg, oddfg, evenbg, evenfg, selectbg, selectfg, tit1bg, tit1fg,
        tit2bg, tit2fg;
};

struct TSettings {
    // Section "KV5".
    QString language = "d";
    QString schema = "CH";
    int autocorr = 0;
    QString pdfreader, browser, editor;
    // The three folders as stored, and as used (with a trailing separator when not empty).
    QString temppathRaw, logpathRaw, htmlpathRaw;
    QString temppath, logpath, htmlpath;
    QString temppathrelativtodata = "1";
    QString delhtml = "1";
    QString dellog = "1";
    TGridColors colors{};

    char LanguageChar() const { return !language.isEmpty() && language[0] == 'd' ? 'd' : 'f'; }
    // 2 for "LU", 3 for "GR", 1 for any other schema.
    int MkVariant() const;
    // Option of the command-line program for the schema: "-MKLU", "-MKGR" or "".
    QString MkOption() const;
    // The window title of the edition, " (corr) " appended in correction mode.
    QString EditionTitle(bool correction) const;

    // Reads the file (missing file or keys give the defaults).
    void Read(const QString& iniPath);
    // Writes the keys the settings dialog changes to section "KV5".
    bool Save(const QString& iniPath) const;
    // Sets the folders from the texts as typed.
    void SetFolders(const QString& temp, const QString& log, const QString& html);
};

// The settings dialog: language, deletion after use and the three folders.
class TFormSettings : public QDialog {
    Q_OBJECT
public:
    TFormSettings(TSettings& settings, const QString& iniPath, QWidget* parent = nullptr);

    // Controls, for the tests.
    QPushButton* BtnSave;
    QPushButton* BtnCancel;
    QPushButton* BtnMore;
    QGroupBox* GrpLanguage;
    QRadioButton* RbGerman;
    QRadioButton* RbFrench;
    QGroupBox* GrpDelete;
    QCheckBox* CbDelHtml;
    QCheckBox* CbDelLog;
    QCheckBox* CbRelative;
    QGroupBox* GrpPaths;
    QLineEdit* EdTemp;
    QLineEdit* EdHtml;
    QLineEdit* EdLog;
    QLabel* LblTemp;
    QLabel* LblHtml;
    QLabel* LblLog;
    QLabel* LblLanguageNote;

signals:
    // After a save: the main window re-captions itself in the language chosen.
    void LanguageChanged();

private slots:
    void BtnMoreClick();
    void BtnSaveClick();
    void LanguageClick();

private:
    void SetCaptions();
    TSettings& settings_;
    QString iniPath_;
};
