#pragma once
// What the data-set window's commands need from the rest of the program: the stamp of an import
// (meter and user), the read-out, the table layout, the measured-value file, the worksheet export
// and the printer. DocumentFlow works through this interface so that its decisions can be tested
// without a meter, a disk or a printer; DocumentServices is the program's own wiring.
#include "datasets/MValsRecord.h"
#include "meter/MeterModels.h"

#include <QByteArray>
#include <QString>

class IDocumentServices {
public:
    virtual ~IDocumentServices() = default;

    // The identified meter and the logged-in user, as an import stamps them.
    virtual QString deviceName() const = 0;
    virtual QString serialNumber() const = 0;
    virtual QString userName() const = 0;

    // The read-out of the meter's stored data sets: true with the whole answer.
    virtual bool getMVals(QByteArray& mvals) = 0;
    // The layout of the family of the model name (empty: the meter online); the column count or 0.
    virtual int getTableConfig(TableConfig& cfg, const QString& deviceName) const = 0;

    // The measured-value file: true when written; 0, -1, -2, -3 or -4 when read.
    virtual bool saveFile(const MValsRecord& rec, const QString& path) = 0;
    virtual int openFile(MValsRecord& rec, const QString& path) = 0;

    virtual bool exportXls(const MValsRecord& rec, const QString& path) = 0;

    virtual bool printerAvailable() = 0;
    virtual QString printerName() = 0;
    virtual bool printMVals(const MValsRecord& rec) = 0;
};

class CDevice;
class CExportExcel;
class CImportMVal;
class CLogin;
class CMeasVal;
class CPrint;

// The program's own services: the global objects of the read-out, the measured-value file, the
// export, the printer, the meter and the login.
class DocumentServices : public IDocumentServices {
public:
    DocumentServices(CImportMVal& importMVal, CMeasVal& measVal, CExportExcel& exportExcel,
                     CPrint& print, const CDevice& device, const CLogin& login);

    QString deviceName() const override;
    QString serialNumber() const override;
    QString userName() const override;
    bool getMVals(QByteArray& mvals) override;
    int getTableConfig(TableConfig& cfg, const QString& deviceName) const override;
    bool saveFile(const MValsRecord& rec, const QString& path) override;
    int openFile(MValsRecord& rec, const QString& path) override;
    bool exportXls(const MValsRecord& rec, const QString& path) override;
    bool printerAvailable() override;
    QString printerName() override;
    bool printMVals(const MValsRecord& rec) override;

private:
    CImportMVal& m_importMVal;
    CMeasVal& m_measVal;
    CExportExcel& m_exportExcel;
    CPrint& m_print;
    const CDevice& m_device;
    const CLogin& m_login;
};
