#pragma once
// The record object as the program makes it, on an in-memory port: a meter that answers the
// identification and both record commands, the configuration in temporary folders, a user.
// A test class derives from it, calls createRecord() in init() and destroyRecord() in cleanup().
#include "FakeSerialPort.h"
#include "Fakes.h"
#include "base/CConfig.h"
#include "base/CLogin.h"
#include "calrecords/CCalProtocol.h"
#include "meter/CCommunication.h"
#include "meter/CDevice.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace RecordRigData {
inline const QByteArray OK = QByteArrayLiteral("\r\n!\r\n>");
inline const QByteArray ERR = QByteArrayLiteral("\r\n?\r\n>");
inline QByteArray value(const QByteArray& v) {
    return "\r\n" + v + OK;
}
// Two points, slope in per cent, temperatures in Celsius.
inline const QByteArray PHRecord =
    "0,2024,3,4,9,5,12,1,-58.3,2.1,3,7,0,1,2,7.00,-1.2,24.8,4.01,172.6,24.9";
inline const QByteArray TurbRecord = "0,2012,3,15,9,5,0,7";

using Answers = QMap<QByteArray, QByteArray>;
inline Answers meter(const QByteArray& model) {
    return {{"U.400", OK},
            {"U.597", value("2.05")},
            {"U.595", value(model)},
            {"U.596", value("SN-1")},
            {"U.592", value("none")},
            {"U.586", value(PHRecord)},
            {"U.585", value(TurbRecord)}};
}

inline const QByteArray FileHeads[] = {
    "METER;SERNO;USER;PH", "YEAR;MONTH;DAY;HOUR;MIN;SEC;INTERVAL;MODE;SLOPE;ASY;QUAL;SHOWF;SHOWPC",
    "CALPTS;PH1;VOLT1;TEMP1;PH2;VOLT2;TEMP2;PH3;VOLT3;TEMP3",
    "LOTTOTAL;EXPIRY;MANUF;STDLOW;STDMID;STDHIGH"};

// A record file with these value lines (line 2, 4, 6 and, when given, 8).
inline QByteArray recordFile(const QByteArray& meterLine, const QByteArray& calLine,
                             const QByteArray& pointsLine, const QByteArray& lotLine = {}) {
    QByteArrayList l{FileHeads[0], meterLine, FileHeads[1], calLine, FileHeads[2], pointsLine};
    if (!lotLine.isNull())
        l << FileHeads[3] << lotLine;
    return l.join("\r\n");
}
// Ready-made files of either kind.
inline QByteArray turbidityFile(const QByteArray& lotLine = {}) {
    return recordFile("Clavo 55 T;77;Ann;False", "2012;3;15;9;5;0;7;;;;;False;False", "0;;;;;;;;;",
                      lotLine);
}
inline QByteArray phFile(const QByteArray& lotLine = {}) {
    return recordFile("Quantorix pH;88;Bob;True",
                      "2024;12;1;14;41;3;30;AutoCal ROV;-58.50;2.1;+;True;False",
                      "1;7.00;-1.2;25.0;;;;;;", lotLine);
}

inline QByteArray contents(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
inline void put(const QString& file, const QByteArray& bytes) {
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}
} // namespace RecordRigData

class RecordRig : protected LinkRig {
protected:
    void createRecord() {
        createLink();
        port->openResults.insert(2, SerialError::none());
        folders = new FakeSpecialFolders;
        config = new CConfig(*folders, *box);
        login = new CLogin;
        login->setUserName("Jane");
        comm = new CCommunication(*link);
        device = new CDevice(*link, *comm, *box);
        cal = new CCalProtocol(*link, *comm, *device, *login, *config, *box);
    }
    void destroyRecord() {
        delete cal;
        delete device;
        delete comm;
        delete login;
        delete config;
        delete folders;
        destroyLink();
    }
    // Identifies the meter on COM2, then forgets what the identification sent and showed.
    void goOnline(const RecordRigData::Answers& answers) {
        port->responder = fakeMeter(answers, clock);
        QString name, serial;
        QCOMPARE(device->Recognise(name, serial), 0);
        port->written.clear();
        port->opens.clear();
        box->clear();
    }
    QList<QByteArray> commandsSent() const {
        QList<QByteArray> out;
        for (const QByteArray& f : port->written)
            out << f.chopped(2);
        return out;
    }
    QString file(const QString& name) const { return QDir(folders->docs).filePath(name); }

    FakeSpecialFolders* folders = nullptr;
    CConfig* config = nullptr;
    CLogin* login = nullptr;
    CCommunication* comm = nullptr;
    CDevice* device = nullptr;
    CCalProtocol* cal = nullptr;
};
