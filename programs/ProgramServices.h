#pragma once
// What the shell hands the program console and the program editor beside the window services:
// the program store, the meter and the user, the calibration statistics, and the help viewer for
// the F1 key of these modal windows.
#include <functional>

class CCalibration;
class IProgramSession;
class IProgramStore;

struct ProgramServices {
    IProgramStore& store;
    IProgramSession& session;
    const CCalibration& calibration;
    // Shows the help topic of a context id.
    std::function<void(int contextId)> showHelp;
};
