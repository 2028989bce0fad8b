// kv5.ini: reading with defaults, writing back what the settings dialog changes, the dialog.
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "DesktopTestSupport.h"
#include "kv5_global.h"
#include "kv5_settings.h"

using namespace kv5test;

class TestSettings : public QObject {
    Q_OBJECT
private slots:
    // Several tests below end with the global language set to French, so it is reset to German
    // before each test.
    void init() { kv5::SetLanguage('d'); }

    // A language value is reduced to its first letter: francais gives 'f'. Schema GR maps to
    // variant 3 and the option -MKGR.
    void ReadsEveryKey() {
        QTemporaryDir dir;
        const QString ini = dir.path() + "/kv5.ini";
        WriteFile(ini,
                  "[KV5]\r\nlanguage=francais\r\nschema=GR\r\nautocorr=1\r\npdfreader=okular\r\n"
                  "browser=firefox\r\neditor=kate\r\ntemppath=tmp\r\nlogpath=/var/log/kv5/\r\n"
                  "htmlpath=C:\\html\\\r\ntemppathrelativtodata=0\r\ndelhtml=0\r\ndellog=0\r\n"
                  "[GRIDCOLORS]\r\nbg=255\r\ntit1fg=65280\r\nselectbg=$FF0000\r\n");
        TSettings s;
        s.Read(ini);
        QCOMPARE(s.LanguageChar(), 'f');
        QCOMPARE(s.schema, QString("GR"));
        QCOMPARE(s.MkVariant(), 3);
        QCOMPARE(s.MkOption(), QString("-MKGR"));
        QCOMPARE(s.autocorr, 1);
        QCOMPARE(s.pdfreader, QString("okular"));
        QCOMPARE(s.browser, QString("firefox"));
        QCOMPARE(s.editor, QString("kate"));
        // A trailing separator is added on reading, unless one is there.
        QCOMPARE(s.temppath, QString("tmp/"));
        QCOMPARE(s.logpath, QString("/var/log/kv5/"));
        QCOMPARE(s.htmlpath, QString("C:\\html\\"));
        QCOMPARE(s.temppathRaw, QString("tmp"));
        QCOMPARE(s.temppathrelativtodata, QString("0"));
        QCOMPARE(s.delhtml, QString("0"));
        QCOMPARE(s.dellog, QString("0"));
        // Colours are Windows colour values with red in the low byte. So 255 is red and 65280
        // (0x00FF00) is green. $FF0000, a hexadecimal value with a $ prefix, is blue.
        QCOMPARE(kv5::WinColor(s.colors.bg), QColor(255, 0, 0));
        QCOMPARE(kv5::WinColor(s.colors.tit1fg), QColor(0, 255, 0));
        QCOMPARE(kv5::WinColor(s.colors.selectbg), QColor(0, 0, 255));
        // With automatic correction the edition title ends in " (corr) "; otherwise it ends in the
        // version.
        QVERIFY(s.EditionTitle(true).endsWith(" (corr) "));
        QVERIFY(s.EditionTitle(false).endsWith(kv5::kVersion));
    }

    // Keys outside section KV5 are ignored, so language=f under [OTHER] leaves the German default.
    void DefaultsWithoutSection() {
        QTemporaryDir dir;
        const QString ini = dir.path() + "/kv5.ini";
        WriteFile(ini, "[OTHER]\r\nlanguage=f\r\n");
        TSettings s;
        s.Read(ini);
        QCOMPARE(s.LanguageChar(), 'd');
        QCOMPARE(s.schema, QString("CH"));
        QCOMPARE(s.autocorr, 0);
        QCOMPARE(s.MkVariant(), 1);
        // With no editor configured, the value stays empty rather than naming a default program.
        QCOMPARE(s.editor, QString());  // the desktop's default application opens the file
        QCOMPARE(s.temppath, QString());
        QCOMPARE(s.temppathrelativtodata, QString("1"));
        QCOMPARE(s.delhtml, QString("1"));
        QCOMPARE(s.dellog, QString("1"));
        // Missing colours are readable ones, not black on black.
        QVERIFY(s.colors.bg != s.colors.evenfg);
        // A settings file that does not exist gives the same defaults as an empty one.
        TSettings missing;
        missing.Read(dir.path() + "/none.ini");
        QCOMPARE(missing.schema, QString("CH"));
    }

    void OtherSchemasAreTheAutomaticVariant() {
        TSettings s;
        // Matching is exact and case-sensitive: lower-case lu, other cantons such as ZH, and an
        // empty schema all give variant 1 with no option.
        for (const char* schema : {"CH", "ZH", "lu", ""}) {
            s.schema = schema;
            QCOMPARE(s.MkVariant(), 1);
            QCOMPARE(s.MkOption(), QString());
        }
        s.schema = "LU";
        QCOMPARE(s.MkVariant(), 2);
        QCOMPARE(s.MkOption(), QString("-MKLU"));
    }

    // Save edits the existing file in place: unchanged lines, comments and other sections survive
    // as they were.
    void SaveWritesTheDialogKeysAndKeepsTheRest() {
        QTemporaryDir dir;
        const QString ini = dir.path() + "/kv5.ini";
        // The file starts with a comment line before the section, spells Language with a capital
        // L, and has a blank line before GRIDCOLORS. These are the cases the save must preserve.
        WriteFile(ini, "; kept\r\n[KV5]\r\nschema=LU\r\nLanguage=d\r\nbrowser=firefox\r\n\r\n"
                       "[GRIDCOLORS]\r\nbg=255\r\n");
        TSettings s;
        s.Read(ini);
        s.language = "f";
        s.delhtml = "0";
        s.dellog = "1";
        s.temppathrelativtodata = "0";
        // SetFolders takes the temporary, log and HTML folders in that order and stores them as
        // typed. The trailing separator is added only when the file is read again.
        s.SetFolders("tmp", "logs/", "");
        QVERIFY(s.Save(ini));
        // The saved file is Windows-1252, so it is decoded as such before searching for keys.
        const QString text = kv5::FromCp1252(ReadFile(ini));
        QVERIFY(text.startsWith("; kept\r\n[KV5]\r\n"));
        // An existing key keeps its place and its letter case.
        QVERIFY(text.contains("Language=f\r\n"));
        QVERIFY(!text.contains("language=d"));
        // Folders as typed: no separator added.
        QVERIFY(text.contains("temppath=tmp\r\n"));
        QVERIFY(text.contains("logpath=logs/\r\n"));
        QVERIFY(text.contains("htmlpath=\r\n"));
        QVERIFY(text.contains("delhtml=0\r\n"));
        QVERIFY(text.contains("dellog=1\r\n"));
        QVERIFY(text.contains("temppathrelativtodata=0\r\n"));
        QVERIFY(text.contains("[GRIDCOLORS]\r\nbg=255\r\n"));
        // New keys land in section KV5, before the next section.
        QVERIFY(text.indexOf("delhtml=0") < text.indexOf("[GRIDCOLORS]"));
        // Reading the saved file again shows the separator added in memory (tmp/) while the raw
        // value stays tmp.
        TSettings again;
        again.Read(ini);
        QCOMPARE(again.LanguageChar(), 'f');
        QCOMPARE(again.schema, QString("LU"));
        QCOMPARE(again.browser, QString("firefox"));
        QCOMPARE(again.temppath, QString("tmp/"));
        QCOMPARE(again.temppathRaw, QString("tmp"));
        QCOMPARE(again.logpath, QString("logs/"));
        QCOMPARE(again.delhtml, QString("0"));
    }

    // With no file to keep, Save creates one; the folders read back with a separator added.
    void SaveCreatesAMissingFile() {
        QTemporaryDir dir;
        const QString ini = dir.path() + "/kv5.ini";
        TSettings s;
        s.SetFolders("a", "b", "c");
        QVERIFY(s.Save(ini));
        TSettings again;
        again.Read(ini);
        QCOMPARE(again.temppath, QString("a/"));
        QCOMPARE(again.logpath, QString("b/"));
        QCOMPARE(again.htmlpath, QString("c/"));
    }

    void NonAsciiValuesAreWindows1252() {
        QTemporaryDir dir;
        const QString ini = dir.path() + "/kv5.ini";
        TSettings s;
        // The folder name holds a non-ASCII letter so the encoding of the saved file shows.
        s.SetFolders(QString::fromUtf8("Dateien/Prüfung"), "", "");
        QVERIFY(s.Save(ini));
        // ü must be written as the single byte 0xFC, not as UTF-8.
        QVERIFY(ReadFile(ini).contains("temppath=Dateien/Pr\xFC" "fung\r\n"));
        TSettings again;
        again.Read(ini);
        QCOMPARE(again.temppath, QString::fromUtf8("Dateien/Prüfung/"));
    }

    void DialogCaptionsAndMoreButton_data() {
        QTest::addColumn<char>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("save");
        QTest::addColumn<QString>("relative");
        QTest::newRow("German") << 'd' << "Einstellungen" << "&Speichern"
                                << QString::fromUtf8("Temporärer Pfad relativ zum Dateiverzeichnis");
        QTest::newRow("French") << 'f' << "Options" << "&Enregistrer"
                                << QString::fromUtf8("Chemin temporaire relatif au répertoire des fichiers");
    }
    // The dialog's captions follow the global language, so it is set before the dialog is built.
    void DialogCaptionsAndMoreButton() {
        QFETCH(char, language);
        QFETCH(QString, title);
        QFETCH(QString, save);
        QFETCH(QString, relative);
        kv5::SetLanguage(language);
        TSettings s;
        // The settings' own language value is the single letter, matching the radio button the
        // dialog checks.
        s.language = QString(QChar(language));
        s.SetFolders("tmp", "", "html/");
        TFormSettings dialog(s, QString());
        QCOMPARE(dialog.windowTitle(), title);
        QCOMPARE(dialog.BtnSave->text(), save);
        QCOMPARE(dialog.CbRelative->text(), relative);
        QCOMPARE(dialog.RbGerman->isChecked(), language == 'd');
        QCOMPARE(dialog.EdTemp->text(), QString("tmp"));
        QCOMPARE(dialog.EdHtml->text(), QString("html/"));
        // isVisible is only true for shown widgets, so the dialog must be shown first. It opens
        // collapsed, without the delete and path groups or the language note.
        dialog.show();
        QVERIFY(!dialog.GrpDelete->isVisible());
        QVERIFY(!dialog.GrpPaths->isVisible());
        QVERIFY(!dialog.LblLanguageNote->isVisible());
        // The More button expands the dialog and then hides itself.
        QTest::mouseClick(dialog.BtnMore, Qt::LeftButton);
        QVERIFY(dialog.GrpDelete->isVisible());
        QVERIFY(dialog.GrpPaths->isVisible());
        QVERIFY(!dialog.BtnMore->isVisible());
        (language == 'd' ? dialog.RbFrench : dialog.RbGerman)->click();
        QVERIFY(dialog.LblLanguageNote->isVisible());
    }

    void DialogSaveAndCancel() {
        QTemporaryDir dir;
        const QString ini = dir.path() + "/kv5.ini";
        WriteFile(ini, "[KV5]\r\nlanguage=d\r\n");
        TSettings s;
        s.Read(ini);
        {
            TFormSettings dialog(s, ini);
            dialog.CbDelLog->setChecked(false);
            dialog.EdLog->setText("logs");
            QTest::mouseClick(dialog.BtnCancel, Qt::LeftButton);
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
        }
        // Cancel changes neither the settings in memory nor the file.
        QCOMPARE(s.dellog, QString("1"));
        QVERIFY(!ReadFile(ini).contains("dellog"));
        TFormSettings dialog(s, ini);
        bool recaptioned = false;
        // The dialog is expected to emit LanguageChanged when saving with a new language.
        connect(&dialog, &TFormSettings::LanguageChanged, this, [&] { recaptioned = true; });
        dialog.RbFrench->setChecked(true);
        dialog.CbDelLog->setChecked(false);
        dialog.CbRelative->setChecked(false);
        dialog.EdLog->setText("logs");
        QTest::mouseClick(dialog.BtnSave, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(recaptioned);
        // Saving also switches the global language; init resets it for the next test.
        QCOMPARE(kv5::Language(), 'f');
        // In memory the log path gains its separator, while the file keeps logs as typed.
        QCOMPARE(s.logpath, QString("logs/"));
        TSettings again;
        again.Read(ini);
        QCOMPARE(again.LanguageChar(), 'f');
        QCOMPARE(again.dellog, QString("0"));
        // Settings the dialog did not touch keep their defaults after saving.
        QCOMPARE(again.delhtml, QString("1"));
        QCOMPARE(again.temppathrelativtodata, QString("0"));
        QCOMPARE(again.logpathRaw, QString("logs"));
    }

    // A settings file that cannot be written: the dialog says so, the running program still
    // takes the settings.
    void SaveThatFailsIsReported() {
        QTemporaryDir dir;
        const QString ini = dir.path() + "/kv5.ini";
        // A folder with the file's name makes every write to it fail. Read still works and gives
        // defaults.
        QVERIFY(QDir().mkpath(ini));  // a folder in the place of the file
        TSettings s;
        s.Read(ini);
        TFormSettings dialog(s, ini);
        QString warning;
        // The click below blocks while the message box runs its own event loop. This zero-delay
        // timer fires inside that loop, records the text and closes the box. If no box appears,
        // warning stays empty and the comparison fails.
        QTimer::singleShot(0, &dialog, [&warning] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                warning = box->text();
                box->accept();
            }
        });
        dialog.RbFrench->setChecked(true);
        QTest::mouseClick(dialog.BtnSave, Qt::LeftButton);
        // The warning is in German although French was chosen; the global language is French
        // afterwards.
        QCOMPARE(warning, ini + ": Die Einstellungen konnten nicht gespeichert werden.");
        // A failed write still accepts the dialog, so the running program uses the new settings.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(kv5::Language(), 'f');
    }

    // A program folder of one's own keeps its kv5.ini; nothing goes to the configuration folder.
    void WritableProgramFolderKeepsItsSettings() {
        QTemporaryDir program, config;
        WriteFile(program.path() + "/kv5.ini", "[KV5]\r\nlanguage=f\r\n");
        // SettingsFile takes the program folder, whether it is writable, and the configuration
        // folder. A writable folder gives its own kv5.ini, and the configuration folder is not
        // even created.
        QCOMPARE(SettingsFile(program.path(), true, config.path() + "/korvan5"), program.path() + "/kv5.ini");
        QVERIFY(!QFileInfo::exists(config.path() + "/korvan5"));
    }

    // An installed program folder: the user's own copy starts from the installed defaults, takes
    // the user's changes, and is kept from then on; the defaults stay as installed.
    void ReadOnlyProgramFolderGivesEachUserTheirOwnCopy() {
        QTemporaryDir program, config;
        const QString defaults = program.path() + "/kv5.ini";
        const QByteArray installed = "[KV5]\r\nlanguage=d\r\nschema=LU\r\n\r\n[GRIDCOLORS]\r\nbg=255\r\n";
        WriteFile(defaults, installed);
        // Read-only permissions stand in for an installed, non-writable program folder.
        QFile::setPermissions(defaults, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        const QString folder = config.path() + "/korvan5";
        // The first call creates the user's copy in the configuration folder, byte for byte equal
        // to the installed file.
        const QString own = SettingsFile(program.path(), false, folder);
        QCOMPARE(own, folder + "/kv5.ini");
        QCOMPARE(ReadFile(own), installed);

        TSettings s;
        s.Read(own);
        QCOMPARE(s.schema, QString("LU"));
        s.language = "f";
        QVERIFY(s.Save(own));
        // A later call returns the existing copy, keeping the user's changes instead of copying
        // the defaults again.
        QCOMPARE(SettingsFile(program.path(), false, folder), own);
        TSettings again;
        again.Read(own);
        QCOMPARE(again.LanguageChar(), 'f');
        QCOMPARE(again.schema, QString("LU"));
        // Saving the user's copy leaves the installed defaults untouched.
        QCOMPARE(ReadFile(defaults), installed);
    }

    // Without a usable configuration folder the installed file is read as it is.
    void NoConfigurationFolderReadsTheInstalledFile() {
        QTemporaryDir program, config;
        WriteFile(program.path() + "/kv5.ini", "[KV5]\r\n");
        // A file where the configuration folder should be makes it unusable, as does an empty path
        // below. Both fall back to the installed file.
        WriteFile(config.path() + "/korvan5", "a file in the place of the folder");
        QCOMPARE(SettingsFile(program.path(), false, config.path() + "/korvan5"), program.path() + "/kv5.ini");
        QCOMPARE(SettingsFile(program.path(), false, QString()), program.path() + "/kv5.ini");
    }
};

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
