// The program's entry, apart from the start-up procedure itself so that the procedure can run
// on fakes: the Qt platform services, the global objects and the main window for one run.
#include "shell/basMain.h"

#include "base/CIni.h"
#include "base/StringTable.h"
#include "base/ui/EditionTexts.h"
#include "platform/Clock.h"
#include "platform/SerialPort.h"
#include "platform/SettingsStore.h"
#include "platform/SpecialFolders.h"
#include "platform/Trash.h"
#include "platform/qt/QtHelp.h"
#include "platform/qt/QtMessageBox.h"
#include "platform/qt/QtPrinter.h"
#include "shell/Services.h"
#include "shell/frmMain.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

int KolvarMain(int argc, char* argv[], const QString& edition) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kolvar"));
    if (!StringTable::loadEdition(edition))
        return 1;
    // A missing translation leaves Qt's own texts in English; the program still works.
    EditionTexts::installQtTranslations(edition);

    DialogOwner dialogOwner;
    QtMessageBox messageBox(dialogOwner);
    messageBox.setButtonTexts(EditionTexts::buttonTexts());
    QtTrash trash;
    QtSpecialFolders specialFolders;
    QtFileDialogs fileDialogs(dialogOwner, specialFolders.documents());
    QtSettingsStore settings(QStringLiteral("Kolvar"));
    QtHelp help;
    QtBrowser browser;
    QtClock clock;
    QtPrinter printer;

    // COM numbers pinned by the installation ("Settings.ini", section "Ports"), the rest mapped
    // onto the serial devices present.
    const CIni ini(messageBox);
    const QString settingsIni =
        QDir(specialFolders.programFolder()).filePath(QStringLiteral("Settings.ini"));
    const auto pinned = ComPortMap::pinnedFrom([&](const QString& key) {
        return ini.GetIniString(QStringLiteral("Ports"), key, QString(), settingsIni, 256);
    });
    QtSerialPort serialPort(ComPortMap::detect(pinned));

    PlatformServices platform;
    platform.messageBox = &messageBox;
    platform.fileDialogs = &fileDialogs;
    platform.trash = &trash;
    platform.specialFolders = &specialFolders;
    platform.settings = &settings;
    platform.help = &help;
    platform.browser = &browser;
    platform.clock = &clock;
    platform.serialPort = &serialPort;
    platform.printer = &printer;
    Services globals(platform);
    ServicesScope scope(globals);

    // The main window is the application's main window before it loads: the port probe during
    // the load already reports to it.
    frmMain main(globals);
    globals.setMainWindow(&main);
    dialogOwner.setMainWindow(&main);
    main.Load();
    main.show();
    QTimer::singleShot(0, &main, [&main] { Main(main); });
    return app.exec();
}
