#pragma once
// What the program console and the program editor use of the program store: the meter's programs
// (a cached list, reloaded on request, changed only by commands the meter accepted) and the
// program files of the working directory. CUsrDefProg is the store; tests of the windows put a
// fake of their own in its place.
//
// Results are True for success; the calling window chooses the message. Every member that takes a
// ProgramRecord refuses one of fewer than 35 texts at once (False, nothing sent or written).
#include "programs/ProgramRecord.h"

#include <QString>
#include <QStringList>

class IProgramStore {
public:
    virtual ~IProgramStore() = default;

    // The cached working directory, and its change: stored in the configuration, then read back.
    virtual QString WorkDir() const = 0;
    virtual bool setWorkDir(const QString& strWorkDir) = 0;

    // Reloads the list from the meter (with no meter online: an empty list and True). A failed or
    // cancelled update leaves the list empty.
    virtual bool Update() = 0;
    // Cancels a running Update (the wait window's unload calls it).
    virtual bool StopUpdate() = 0;
    // The numbers of the list, in list order.
    virtual bool ListMeter(QStringList& strProgList, int& intNumProgs) const = 0;
    virtual bool AlreadyExistsMeter(const QString& strProgNum) const = 0;
    // The lowest number from 900 not in the list (to 949 on the meters with the reduced range);
    // False with an empty text when all are taken.
    virtual bool GetFreeProgNumMeter(QString& strProgNum) const = 0;
    // Stores the program in the meter as a new or a changed one, reads it back and puts what the
    // meter reports into the list.
    virtual bool AddNew(const ProgramRecord& strProgram) = 0;
    virtual bool Modify(const ProgramRecord& strProgram) = 0;
    // The listed program as a record (user "---", no value pairs). False with every text empty
    // when the number is not listed.
    virtual bool GetProgramMeter(ProgramRecord& strProgram, const QString& strProgNum) const = 0;
    // Erases one program, or all, in the meter and in the list.
    virtual bool Delete(const QString& strProgNum) = 0;
    virtual bool DeleteAll() = 0;

    // The readable program files of the working directory (at most 100): number and bare name.
    virtual bool ListPC(QStringList& strProgNumList, QStringList& strFileNameList,
                        int& intNumProgs) = 0;
    // Writes the program file at exactly this full path.
    virtual bool SaveToFile(const ProgramRecord& strProgram, const QString& strFilePath) = 0;
    // Reads the program file of this bare name in the working directory.
    virtual bool ReadFromFile(ProgramRecord& strProgram, const QString& strFileName) = 0;
    // Moves one program file of the working directory, or all listed ones, to the trash after
    // asking. False when a file is missing; the trash's own outcome is reported by its boxes.
    virtual bool DeleteFile(const QString& strFileName) = 0;
    virtual bool DeleteFileAll() = 0;
};
