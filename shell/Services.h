#pragma once
// The program's global service objects, one of each for the whole run, and the platform services
// they and the windows use. The main window creates the objects while it loads (CreateObjects) and
// releases them when it unloads, in reverse order. Windows reach the set through services(); logic
// classes get what they use through their constructors. A test installs its own set, built on
// fakes, with ServicesScope.
#include "base/WindowServices.h"
#include "meter/CCommunication.h"

#include <QStringList>
#include <memory>

class IMessageBox;
class IFileDialogs;
class ITrash;
class ISpecialFolders;
class ISettingsStore;
class IHelp;
class IBrowser;
class IClock;
class ISerialPort;
class IPrinter;
class MainHost;

class SerialLink;
class CMeasVal;
class CImportMVal;
class CExportExcel;
class CDevice;
class CLogin;
class CConfig;
class CPrint;
class CIni;
class CUsrDefProg;
class CCalProtocol;
class CMath;
class CCalibration;

// The platform layer; not owned. Every pointer must be set except printer, which the printing
// commands check.
struct PlatformServices {
    IMessageBox* messageBox = nullptr;
    IFileDialogs* fileDialogs = nullptr;
    ITrash* trash = nullptr;
    ISpecialFolders* specialFolders = nullptr;
    ISettingsStore* settings = nullptr;
    IHelp* help = nullptr;
    IBrowser* browser = nullptr;
    IClock* clock = nullptr;
    ISerialPort* serialPort = nullptr;
    IPrinter* printer = nullptr;
};

class Services {
public:
    explicit Services(const PlatformServices& platform);
    ~Services();
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    // Platform.
    IMessageBox& messageBox() const { return *m_platform.messageBox; }
    IFileDialogs& fileDialogs() const { return *m_platform.fileDialogs; }
    ITrash& trash() const { return *m_platform.trash; }
    ISpecialFolders& specialFolders() const { return *m_platform.specialFolders; }
    ISettingsStore& settings() const { return *m_platform.settings; }
    IHelp& help() const { return *m_platform.help; }
    IBrowser& browser() const { return *m_platform.browser; }
    IClock& clock() const { return *m_platform.clock; }
    ISerialPort& serialPort() const { return *m_platform.serialPort; }
    IPrinter* printer() const { return m_platform.printer; }
    QString programFolder() const;

    // The application's one main window. Set by the start-up before the main window loads: the
    // port probe during the load already reports to it.
    MainHost* mainWindow() const { return m_mainWindow; }
    void setMainWindow(MainHost* host) { m_mainWindow = host; }

    // Creates the global objects in their order; the probe of the serial ports runs here and
    // reports each port to `statusSink`. Calling it again while they exist does nothing.
    void CreateObjects(CCommunication::StatusSink statusSink = {});
    // Releases them in the reverse order. Safe to call twice.
    void ReleaseObjects();
    bool ObjectsCreated() const { return bool(m_link); }
    // The cancel of every running meter operation (the wait window's unload): stops the serial
    // exchange, the meter search and the program update.
    void StopMeterOperations();
    // What the windows of the subsystems are handed when they are made.
    WindowServices windowServices();

    // "+CDevice" for each creation and "-CDevice" for each release, in order.
    const QStringList& Log() const { return m_log; }

    // The global objects; valid between CreateObjects and ReleaseObjects.
    SerialLink& link() const { return *m_link; }
    CMeasVal& measVal() const { return *m_measVal; }
    CImportMVal& importMVal() const { return *m_importMVal; }
    CExportExcel& exportExcel() const { return *m_exportExcel; }
    CDevice& device() const { return *m_device; }
    CCommunication& communication() const { return *m_communication; }
    CLogin& login() const { return *m_login; }
    CConfig& config() const { return *m_config; }
    CUsrDefProg& usrDefProg() const { return *m_usrDefProg; }
    CCalProtocol& calProtocol() const { return *m_calProtocol; }
    CMath& math() const { return *m_math; }
    CCalibration& calibration() const { return *m_calibration; }
    CPrint& print() const { return *m_print; }
    CIni& ini() const { return *m_ini; }

private:
    PlatformServices m_platform;
    MainHost* m_mainWindow = nullptr;
    QStringList m_log;

    // The serial link is the main window's port control: it comes before everything that talks
    // to the meter.
    std::unique_ptr<SerialLink> m_link;
    // 1. The file-system object: Qt's file classes need no instance.
    std::unique_ptr<CMeasVal> m_measVal; // 2
    // CCommunication (6 in the classic order) is created here, ahead of CImportMVal and CDevice,
    // because both are handed it when they are made. It still probes the ports during the load.
    std::unique_ptr<CCommunication> m_communication; // 6
    std::unique_ptr<CImportMVal> m_importMVal;       // 3
    std::unique_ptr<CExportExcel> m_exportExcel;     // 4
    std::unique_ptr<CDevice> m_device;               // 5
    std::unique_ptr<CLogin> m_login;                 // 7
    std::unique_ptr<CConfig> m_config;               // 8
    // 9 CUsrDefProg and 10 CCalProtocol read CConfig.WorkDir when they are made: after CConfig.
    std::unique_ptr<CUsrDefProg> m_usrDefProg;   // 9
    std::unique_ptr<CCalProtocol> m_calProtocol; // 10
    // 11 CMath, 12 CCalibration: the program store's arithmetic and statistics.
    std::unique_ptr<CMath> m_math;               // 11
    std::unique_ptr<CCalibration> m_calibration; // 12
    std::unique_ptr<CPrint> m_print;             // 13
    std::unique_ptr<CIni> m_ini;                 // 14
};

// The installed set. The application installs one for its run; a test installs its own.
Services& services();
bool servicesInstalled();

// Installs a set for the scope's lifetime and puts the previous one back after.
class ServicesScope {
public:
    explicit ServicesScope(Services& s);
    ~ServicesScope();
    ServicesScope(const ServicesScope&) = delete;
    ServicesScope& operator=(const ServicesScope&) = delete;

private:
    Services* m_previous;
};
