#include "shell/Services.h"

#include "base/CConfig.h"
#include "base/CIni.h"
#include "base/CLogin.h"
#include "calrecords/CCalProtocol.h"
#include "datasets/CImportMVal.h"
#include "meter/CCommunication.h"
#include "meter/CDevice.h"
#include "meter/SerialLink.h"
#include "platform/SpecialFolders.h"
#include "programs/CCalibration.h"
#include "programs/CMath.h"
#include "programs/CUsrDefProg.h"

#include "datasets/CExportExcel.h"
#include "datasets/CMeasVal.h"
#include "datasets/CPrint.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QtGlobal>

namespace {
Services* g_services = nullptr;

// The record walks of the export and the printout yield to the window system; a yield every few
// hundredths of a second keeps the windows alive without paying for one per record.
YieldFn windowYield() {
    return [timer = std::make_shared<QElapsedTimer>()] {
        if (!timer->isValid() || timer->elapsed() >= 40) {
            QCoreApplication::processEvents();
            timer->start();
        }
    };
}
} // namespace

Services::Services(const PlatformServices& platform) : m_platform(platform) {}

Services::~Services() {
    ReleaseObjects();
}

QString Services::programFolder() const {
    return m_platform.specialFolders->programFolder();
}

void Services::CreateObjects(CCommunication::StatusSink statusSink) {
    if (ObjectsCreated())
        return;
    IMessageBox& box = *m_platform.messageBox;
    auto made = [this](const char* name) { m_log << QStringLiteral("+") + QLatin1String(name); };

    m_link = std::make_unique<SerialLink>(*m_platform.serialPort, *m_platform.clock, box);
    made("SerialLink");
    // The file's table header follows the meter object's family rule (an empty name is the meter
    // online); CDevice comes later, so the rule looks it up when a file is written.
    m_measVal = std::make_unique<CMeasVal>(box, [this](const QString& name) {
        return m_device ? m_device->IsClavo55(name) : MeterModels::isClavo55(name);
    });
    made("CMeasVal");
    m_communication = std::make_unique<CCommunication>(*m_link, std::move(statusSink));
    made("CCommunication");
    m_importMVal = std::make_unique<CImportMVal>(*m_link, *m_communication);
    made("CImportMVal");
    // The layout of a model name follows the meter object (an empty name is the meter online).
    auto layout = [this](const QString& name) {
        TableConfig cfg;
        if (m_device)
            m_device->GetTableConfig(cfg, name);
        else
            cfg = DefaultTableLayout(name);
        return cfg;
    };
    m_exportExcel = std::make_unique<CExportExcel>(box, layout, windowYield());
    made("CExportExcel");
    m_device = std::make_unique<CDevice>(*m_link, *m_communication, box);
    made("CDevice");
    m_login = std::make_unique<CLogin>();
    made("CLogin");
    m_config = std::make_unique<CConfig>(*m_platform.specialFolders, box);
    made("CConfig");
    // The store yields while it takes the program list apart, so that the wait window's Cancel
    // can act.
    m_usrDefProg = std::make_unique<CUsrDefProg>(*m_link, *m_communication, *m_device, *m_config,
                                                 *m_platform.trash, box,
                                                 [] { QCoreApplication::processEvents(); });
    made("CUsrDefProg");
    m_calProtocol = std::make_unique<CCalProtocol>(*m_link, *m_communication, *m_device, *m_login,
                                                   *m_config, box);
    made("CCalProtocol");
    m_math = std::make_unique<CMath>(box);
    made("CMath");
    m_calibration = std::make_unique<CCalibration>(box);
    made("CCalibration");
    m_print =
        std::make_unique<CPrint>(m_platform.printer, box, *m_platform.clock, layout, windowYield());
    made("CPrint");
    m_ini = std::make_unique<CIni>(box);
    made("CIni");
}

void Services::ReleaseObjects() {
    if (!ObjectsCreated())
        return;
    auto release = [this](auto& ptr, const char* name) {
        ptr.reset();
        m_log << QStringLiteral("-") + QLatin1String(name);
    };
    release(m_ini, "CIni");
    release(m_print, "CPrint");
    release(m_calibration, "CCalibration");
    release(m_math, "CMath");
    release(m_calProtocol, "CCalProtocol");
    release(m_usrDefProg, "CUsrDefProg");
    release(m_config, "CConfig");
    release(m_login, "CLogin");
    release(m_device, "CDevice");
    release(m_exportExcel, "CExportExcel");
    release(m_importMVal, "CImportMVal");
    release(m_communication, "CCommunication");
    release(m_measVal, "CMeasVal");
    release(m_link, "SerialLink");
}

WindowServices Services::windowServices() {
    return WindowServices{messageBox(),
                          fileDialogs(),
                          clock(),
                          ini(),
                          programFolder(),
                          [this] { StopMeterOperations(); },
                          [this] { return link().isBusy(); }};
}

void Services::StopMeterOperations() {
    if (!ObjectsCreated())
        return;
    m_link->COMStop();
    m_communication->StopScan();
    m_usrDefProg->StopUpdate();
}

Services& services() {
    if (!g_services)
        qFatal("no Services installed");
    return *g_services;
}

bool servicesInstalled() {
    return g_services != nullptr;
}

ServicesScope::ServicesScope(Services& s) : m_previous(g_services) {
    g_services = &s;
}

ServicesScope::~ServicesScope() {
    g_services = m_previous;
}
