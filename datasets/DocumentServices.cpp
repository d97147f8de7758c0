/*
 * Implements IDocumentServices by forwarding each call to one of the six objects the constructor
 * is given; it keeps them by reference, so they must outlive it. Calls that take an MValsRecord
 * spread its fields into separate arguments, each callee in its own order, the print call putting
 * the text last. Results come back unchanged, so DocumentFlow sees each callee's own flag or code.
 */
#include "datasets/DocumentServices.h"

#include "base/CLogin.h"
#include "datasets/CExportExcel.h"
#include "datasets/CImportMVal.h"
#include "datasets/CMeasVal.h"
#include "datasets/CPrint.h"
#include "meter/CDevice.h"

DocumentServices::DocumentServices(CImportMVal& importMVal, CMeasVal& measVal,
                                   CExportExcel& exportExcel, CPrint& print, const CDevice& device,
                                   const CLogin& login)
    : m_importMVal(importMVal), m_measVal(measVal), m_exportExcel(exportExcel), m_print(print),
      m_device(device), m_login(login) {}

QString DocumentServices::deviceName() const {
    return m_device.DeviceName();
}

QString DocumentServices::serialNumber() const {
    return m_device.SerialNumber();
}

QString DocumentServices::userName() const {
    return m_login.UserName();
}

bool DocumentServices::getMVals(QByteArray& mvals) {
    return m_importMVal.GetMVals(mvals);
}

int DocumentServices::getTableConfig(TableConfig& cfg, const QString& deviceName) const {
    return m_device.GetTableConfig(cfg, deviceName);
}

bool DocumentServices::saveFile(const MValsRecord& rec, const QString& path) {
    return m_measVal.SaveFile(rec.MVals, rec.Meter, rec.SerNo, rec.User, rec.MValDate, path);
}

// `rec`'s fields are handed to OpenFile to fill, in the same order SaveFile takes them; its code,
// including -4, which DocumentFlow reports as an invalid file, is passed on unchanged.
int DocumentServices::openFile(MValsRecord& rec, const QString& path) {
    return m_measVal.OpenFile(rec.MVals, rec.Meter, rec.SerNo, rec.User, rec.MValDate, path);
}

bool DocumentServices::exportXls(const MValsRecord& rec, const QString& path) {
    return m_exportExcel.SetMVals(rec.MVals, rec.Meter, rec.SerNo, rec.User, rec.MValDate, path);
}

bool DocumentServices::printerAvailable() {
    return m_print.PrinterAvailable();
}

QString DocumentServices::printerName() {
    return m_print.PrinterName();
}

bool DocumentServices::printMVals(const MValsRecord& rec) {
    return m_print.PrintMVals(rec.Meter, rec.SerNo, rec.User, rec.MValDate, rec.MVals);
}
