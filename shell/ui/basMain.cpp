/*
 * Starts the application for one edition: its strings load first, and if that fails the program
 * returns 1 before any window is shown.
 */
#include "shell/ui/basMain.h"

#include "shell/StringTable.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int KolvarMain(int argc, char* argv[], const QString& edition) {
    QApplication app(argc, argv);
    if (!StringTable::loadEdition(edition))
        return 1;
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Kolvar"));
    // The main window only shows a label with one text from the loaded string table.
    w.setCentralWidget(new QLabel(LoadResString(1107)));
    w.show();
    return app.exec();
}
