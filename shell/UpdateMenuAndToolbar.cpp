/*
 * Works out which menu items and toolbar buttons are enabled. MeterMenuInput::from reads the meter
 * object, ComputeMenuState applies one meter rule and then the document count, and
 * WhileDocumentBusy or WhileMeterBusy switch further entries off on that result.
 */
#include "shell/UpdateMenuAndToolbar.h"

#include "meter/CDevice.h"

MeterMenuInput MeterMenuInput::from(const CDevice& device) {
    MeterMenuInput in;
    in.online = device.Online();
    // An empty model name asks about the meter online.
    in.turbidimeter = device.IsClavo55(QString());
    in.supportsPH = device.SupportsPH();
    in.supportsTurbidity = device.SupportsTurbidity();
    return in;
}

MenuState ComputeMenuState(const MeterMenuInput& meter, int numDocs, bool fDocumentStays) {
    MenuState s; // everything enabled, then the first meter rule that applies
    if (!meter.online) {
        s.import = s.btnImport = false;
    } else if (meter.turbidimeter) {
        s.calProtPH = s.programs = s.btnUsrProgs = false;
    } else {
        if (!meter.supportsPH)
            s.calProtPH = false;
        if (!meter.supportsTurbidity)
            s.calProtTurb = false;
    }

    // With fDocumentStays false and one document open, 1 < 2 turns save, print, import and export
    // off.
    const int threshold = fDocumentStays ? 1 : 2;
    if (numDocs < threshold)
        s.btnSave = s.btnPrint = s.btnImport = s.btnExport = false;
    return s;
}

MenuState WhileDocumentBusy(MenuState s) {
    s.btnSave = s.btnPrint = s.btnExport = false;
    return s;
}

MenuState WhileMeterBusy(MenuState s) {
    s.import = s.btnImport = false;
    s.calProtPH = s.calProtTurb = false;
    s.programs = s.btnUsrProgs = false;
    s.deviceSearch = false;
    s.fileNew = s.fileOpen = s.fileClose = false;
    return s;
}
