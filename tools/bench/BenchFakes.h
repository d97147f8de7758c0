#pragma once
// The stand-ins the timing programs share: a message box that counts and prints what it was asked
// to show, no file dialogs, no meter, no trash, a main window that is not there, the folders of a
// temporary root, and the working directory of 10,000 files that the program listing and the
// console are timed on.
#include "base/ui/MainHost.h"
#include "platform/FileDialogs.h"
#include "platform/MessageBox.h"
#include "platform/SerialPort.h"
#include "platform/SpecialFolders.h"
#include "platform/Trash.h"

#include <QDir>
#include <QFile>
#include <cstdio>

namespace bench {

class CountingBox : public IMessageBox {
public:
    MsgButton show(const MessageRequest& r) override {
        std::fprintf(stderr, "box: %s\n", qPrintable(r.text));
        ++shown;
        return MsgButton::Ok;
    }
    std::optional<QString> input(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    int shown = 0;
};

class NoDialogs : public IFileDialogs {
public:
    std::optional<QString> openFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<QString> saveFile(const FileDialogRequest&) override { return std::nullopt; }
};

// No meter: nothing that is timed talks to one.
class NoPort : public ISerialPort {
public:
    SerialError open(int, qint32) override { return {SerialError::Kind::NoSuchDevice, 2, {}}; }
    SerialError close() override { return {}; }
    bool isOpen() const override { return false; }
    void clear() override {}
    SerialError write(const QByteArray&) override { return {SerialError::Kind::Other, 5, {}}; }
    QByteArray readAll() override { return {}; }
};

// The documents folder is "<root>/work".
class Folders : public ISpecialFolders {
public:
    Folders(const QString& root, const QString& programFolder)
        : m_root(root), m_programFolder(programFolder) {}
    QString documents() const override { return m_root + "/work"; }
    QString appData() const override { return m_root + "/appdata"; }
    QString programFolder() const override { return m_programFolder; }

private:
    QString m_root;
    QString m_programFolder;
};

class NoTrash : public ITrash {
public:
    bool moveToTrash(const QString&, QString*) override { return false; }
};

// A main window that is not there: the window under test alone is timed.
class IdleHost : public MainHost {
public:
    QWidget* MainWidget() override { return nullptr; }
    int NumDocs() override { return 1; }
    void SetStatusBarCOM(const QString&, const QString&) override {}
    void SetStatusBarDevice(const QString&, const QString&) override {}
    void SetStatusBarUserName(const QString&) override {}
    void SetMousePointer(int) override {}
    bool ToolbarIsChecked() override { return true; }
    bool MeterBusy() override { return false; }
    bool UpdateMenuAndToolbar(bool) override { return true; }
    void MenuFileNew() override {}
    void MenuFileOpen() override {}
    void MenuFileExit() override {}
    void MenuDeviceSearch() override {}
    void MenuChangeUser() override {}
    void MenuProgsUserDef() override {}
    void MenuCalProtPH() override {}
    void MenuCalProtTurb() override {}
    void MenuViewToolbar() override {}
    void MenuWindowCascade() override {}
    void MenuWindowTileHorizontal() override {}
    void MenuWindowTileVertical() override {}
    void MenuHelpApp() override {}
    void MenuHelpAbout() override {}
};

inline void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

inline QByteArray programFile(int number) {
    return "NO;MODEL;CUV;LAMBDA;MRB;MRE;E0;SLOPE;RES;FORM;UNIT;USER;BLANKREQ;CALPSB;CALREQ\r\n" +
           QByteArray::number(number) +
           ";Fe;16;436;0.05;4.00;0.000;1.234;0.01;Fe;mg/l;Jane;1;1;0\r\nPAIRS_OF_VARIATES" +
           QByteArray("\r\n0.5;0.43").repeated(10);
}

// A measured-value file of 25 records; the k-th differs from the others in its ID.
inline QByteArray dataSetFile(int k) {
    QByteArray text = "METER;S/N;USER;DATE;TIME\r\nQuantorix;23110457;Jane;3/4/2026;9:05:11\r\n\r\n"
                      "NO;DATE;TIME;ID;PROG;CIT;AR/BV;DIL;VALUE1;UNIT1;VALID1;VALUE2;UNIT2;VALID2";
    for (int r = 1; r <= 25; ++r)
        text += "\r\n" + QByteArray::number(r) + ";05.03.12;09:05:11;" +
                QByteArray::number(k % 100) + ";302;PO4-P;AR;1:1;0.25;mg/l;OK;1.5;mg/l P;OK";
    return text;
}

// 9,800 measured-value files, 100 worksheets and the 100 program files 900 to 999, which sort
// last.
inline void makeWorkDir(const QString& dir) {
    QDir().mkpath(dir);
    for (int k = 0; k < 9800; ++k)
        writeFile(QStringLiteral("%1/data %2.csv").arg(dir).arg(k, 5, 10, QChar('0')),
                  dataSetFile(k));
    for (int k = 0; k < 100; ++k)
        writeFile(QStringLiteral("%1/report %2.xls").arg(dir).arg(k), QByteArray(4096, '\x09'));
    for (int n = 900; n <= 999; ++n)
        writeFile(QStringLiteral("%1/prog %2.csv").arg(dir).arg(n), programFile(n));
}

} // namespace bench
