// kv5: the desktop program. Checks a delivery file with the engine library and shows the
// results; see TMainForm.
#include <QApplication>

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
    form.show();
    return app.exec();
}
