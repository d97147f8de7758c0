#pragma once
// What a window of a subsystem gets from the program when it is made: the platform's boxes and
// dialogs, the clock, the program folder (Grafics/, Settings.ini), the stop that every wait window
// runs when it unloads, and whether a meter dialogue holds the serial link. The shell fills it;
// the windows below the shell never reach for a global.
#include <QString>
#include <functional>

class CIni;
class IClock;
class IFileDialogs;
class IMessageBox;

struct WindowServices {
    IMessageBox& messageBox;
    IFileDialogs& fileDialogs;
    IClock& clock;
    const CIni& ini;
    QString programFolder;
    // Clears the go-on flags of the serial exchange, the meter search and the program update.
    std::function<void()> stopMeterOperations;
    std::function<bool()> linkBusy;
};
