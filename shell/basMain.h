#pragma once
// The start-up procedure and the two Login commands shared by the main window's menus.
#include <QString>

class frmMain;

// The program's entry: brings up the edition given ("eng", "ger", "fre", "spa").
int KolvarMain(int argc, char* argv[], const QString& edition);

// What follows the main window's load: the login, the optional meter search, the user name in the
// status bar and the menu state. A login that is not confirmed ends the program through File >
// Exit. Runs with the Services installed and the main window loaded and shown.
void Main(frmMain& main);

// The meter search: the wait window, the identification and its messages. The menu form also
// clears the meter panels first and replaces the data-set windows after.
void MeterSearch(frmMain& main, bool menuForm);

// Login > Change user: an input box; an empty answer or Cancel changes nothing.
void ChangeUser(frmMain& main);
