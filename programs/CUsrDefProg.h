#pragma once
// The program store: the meter's user-defined programs (numbers 900 to 999) as a cached list and
// the commands that read, add, modify and erase them, and the program files of the working
// directory. One instance for the run, made after CConfig (it caches the working directory, which
// creates the configuration file on a first start).
//
// Every meter command is one dialogue of its own: open the port found by the search, "U.400", the
// command, close. Numbers that come from the meter are accepted only as three digits from 900 to
// 999, since the console makes file names of them.
#include "programs/IProgramStore.h"
#include "programs/MeterProgList.h"
#include "programs/ProgramFileCache.h"

#include <QByteArray>
#include <functional>
#include <optional>

class CCommunication;
class CConfig;
class CDevice;
class IMessageBox;
class ITrash;
class SerialLink;

class CUsrDefProg : public IProgramStore {
public:
    // `yield` lets the window system run while the list answer is taken apart (the wait window's
    // Cancel); empty in tests that need no events.
    CUsrDefProg(SerialLink& link, CCommunication& comm, const CDevice& device, CConfig& config,
                ITrash& trash, IMessageBox& box, std::function<void()> yield = {});

    QString WorkDir() const override;
    bool setWorkDir(const QString& strWorkDir) override;

    bool Update() override;
    bool StopUpdate() override;
    bool ListMeter(QStringList& strProgList, int& intNumProgs) const override;
    bool AlreadyExistsMeter(const QString& strProgNum) const override;
    bool GetFreeProgNumMeter(QString& strProgNum) const override;
    bool AddNew(const ProgramRecord& strProgram) override;
    bool Modify(const ProgramRecord& strProgram) override;
    bool GetProgramMeter(ProgramRecord& strProgram, const QString& strProgNum) const override;
    bool Delete(const QString& strProgNum) override;
    bool DeleteAll() override;

    bool ListPC(QStringList& strProgNumList, QStringList& strFileNameList,
                int& intNumProgs) override;
    bool SaveToFile(const ProgramRecord& strProgram, const QString& strFilePath) override;
    bool ReadFromFile(ProgramRecord& strProgram, const QString& strFileName) override;
    bool DeleteFile(const QString& strFileName) override;
    bool DeleteFileAll() override;

    // The cached list as it stands.
    const MeterProgList& ProgList() const { return m_list; }
    // The lowest free number, or nullopt when the meter's range is full.
    std::optional<QString> FreeProgNum() const;
    // The program files of the working directory; nullopt when it is no folder.
    std::optional<QList<ProgramFileCache::Listed>> ScanWorkDir();

private:
    enum class Write { New, Modified };
    bool ReadProgNumListMeter(QByteArray& answer);
    bool ReadProgMeter(const QString& number, QByteArray& answer);
    bool WriteProgMeter(const ProgramRecord& record, Write kind);
    bool DeleteProgMeter(const QString& number);
    bool DeleteAllProgsMeter();
    // One dialogue: open, "U.400", the frame, close. True when the frame was answered and the
    // port closed.
    bool ExchangeOnce(const QByteArray& frame, QByteArray& answer);
    bool ReadProgramsOfList(const QByteArray& answer);
    std::optional<ProgramRecord> ReadProgramFile(const QString& path);
    bool FetchProgram(const QString& number, MeterProgEntry& entry);
    bool StoreAndReadBack(const ProgramRecord& record, Write kind);
    QString PathInWorkDir(const QString& fileName) const;

    SerialLink& m_link;
    CCommunication& m_comm;
    const CDevice& m_device;
    CConfig& m_config;
    ITrash& m_trash;
    IMessageBox& m_box;
    std::function<void()> m_yield;

    MeterProgList m_list;
    bool m_fUpdate = false;
    QString m_workDir;
    ProgramFileCache m_fileCache;
};
