// kv5: the desktop program. Checks a delivery file with the engine library and shows the
// results; see TMainForm.
#include <QApplication>
#include <cstdio>

#include "kv5_global.h"
#include "kv5_main.h"

int main(int argc, char* argv[]) {
    // Without a display (a server, a batch run with -pdf= and -quit) the window is drawn offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kv5::SetProgramFolder(QCoreApplication::applicationDirPath());
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    TMainForm form(args);
    // Without a display nobody can open a file or close the window: a call that names no data
    // file (no arguments, or only "-quit" and options with "=") would wait for ever, so it ends.
    if (QGuiApplication::platformName() == "offscreen" && form.Options().dataFile.isEmpty()) {
        const QString text = kv5::Tr("kv5: keine Datendatei angegeben; ohne Bildschirm ist nichts zu tun.\n"
                                     "Aufruf: kv5 [-autocorr] [-pdf=BUCHSTABEN] [-outfile=DATEI] [-quit] Datendatei",
                                     "kv5: aucun fichier de données indiqué; sans écran il n'y a rien à faire.\n"
                                     "Appel: kv5 [-autocorr] [-pdf=LETTRES] [-outfile=FICHIER] [-quit] fichier");
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        return 1;
    }
    form.show();
    return app.exec();
}
