#pragma once
// The enabled state of the meter-dependent commands: the record and program menus of the main
// window and of every data-set window, the data-set windows' Import, and the toolbar buttons.
// ComputeMenuState is the whole rule; the main window applies its result to the widgets.
class CDevice;

// What the rule reads about the meter.
struct MeterMenuInput {
    bool online = false;           // CDevice.Online
    bool turbidimeter = false;     // IsClavo55 of the meter online
    bool supportsPH = true;        // SupportsPH
    bool supportsTurbidity = true; // SupportsTurbidity

    static MeterMenuInput from(const CDevice& device);
};

struct MenuState {
    // Menus, in the main window and in every data-set window alike.
    bool import = true;      // mnuImport (data-set windows only)
    bool calProtPH = true;   // mnuCalProtPH
    bool calProtTurb = true; // mnuCalProtTurb
    bool programs = true;    // mnuPrograms
    // Only a running meter dialogue turns these off: the search, and the commands that would close
    // the data-set window a read-out is filling (New, Open, the window's own Close).
    bool deviceSearch = true; // mnuDeviceSearch
    bool fileNew = true;      // mnuFileNew, button "New"
    bool fileOpen = true;     // mnuFileOpen, button "Open"
    bool fileClose = true;    // mnuFileClose (data-set windows only)
    // Toolbar buttons by key.
    bool btnUsrProgs = true;
    bool btnSave = true;
    bool btnPrint = true;
    bool btnImport = true;
    bool btnExport = true;

    bool operator==(const MenuState&) const = default;
};

// fDocumentStays is False only when a data-set window asks while it unloads: it is still counted
// in numDocs then, so the buttons that need a data-set window go off below 2 instead of below 1.
MenuState ComputeMenuState(const MeterMenuInput& meter, int numDocs, bool fDocumentStays);

// While a meter dialogue holds the link no second one may start: the commands that talk to the
// meter (Search meter, Import, the record reads, Programs) are off, and so are those that would
// close the data-set window under a running read-out (New, Open, Close); the wait window's Cancel
// is the one control that acts on the running dialogue. Applied over the last computed state for
// the dialogue's length; the state itself comes back unchanged afterwards.
MenuState WhileMeterBusy(MenuState state);

// While a data-set window's command runs (it yields to the window system), the window refuses its
// other commands: the toolbar buttons that reach them (Save, Print, Export) are off meanwhile; the
// window turns off its own Save, Save As and Export.
MenuState WhileDocumentBusy(MenuState state);
