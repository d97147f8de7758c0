/*
 * Keeps the meter's programs and the working directory's files in plain lists, so console and
 * editor tests can drive the program store, the session and the console link without a meter or a
 * disk. FakeProgramStore appends a line to log for each meter call that changes programs and for
 * each save, read or delete of a file, before deciding the outcome. A call fails when its name is
 * in failing or its own flag is set. Meter calls that change programs first run duringMeterCall,
 * so a test can act mid-exchange against the state as it was before the call. makeProgram builds
 * the records both lists hold; the meter side strips them to what the meter keeps.
 */
#pragma once
// Stand-ins for the program store and the session, for the tests of the console and the editor:
// the meter's programs and the working directory's files in memory, a log of every call that
// reaches the meter or the disk, and switches that make a call fail.
#include "programs/IProgramStore.h"
#include "programs/ProgConsoleFlow.h"
#include "programs/ProgramSession.h"

#include <QList>
#include <QMap>
#include <QStringList>
#include <functional>

// A program record with the given number and fields; the rest as a valid program has them.
inline ProgramRecord makeProgram(const QString& number, const QString& model = "PO4",
                                 const QString& lambda = "436") {
    // Every field not set below keeps its value from EmptyProgramRecord, the value pairs included.
    ProgramRecord r = EmptyProgramRecord();
    r[ProgramField::Number] = number;
    r[ProgramField::Model] = model;
    r[ProgramField::Cell] = "16";
    r[ProgramField::Lambda] = lambda;
    r[ProgramField::MRB] = "0.0";
    r[ProgramField::MRE] = "2.0";
    r[ProgramField::A0] = "0.0";
    r[ProgramField::Slope] = "1.0";
    r[ProgramField::Resolution] = "0.01";
    r[ProgramField::CitationForm] = "P";
    r[ProgramField::Unit] = "mg/l";
    r[ProgramField::User] = "anna";
    r[ProgramField::BlankRequired] = "1";
    r[ProgramField::AdjustmentPossible] = "0";
    r[ProgramField::AdjustmentRequired] = "0";
    return r;
}

// Failures are chosen per call by name in failing; Update, ListMeter and ListPC use their own
// flags instead.
class FakeProgramStore : public IProgramStore {
public:
    // The meter's programs in list order, and the files of the working directory in the order the
    // directory lists them.
    QList<ProgramRecord> meter;
    QList<QPair<QString, ProgramRecord>> files;
    QString workDir = QStringLiteral("/home/lab/Kolvar");
    QString lastNumber = QStringLiteral("999"); // 949 for the reduced range

    // updateFails also empties meter, so the console sees no programs after a failed Update.
    bool updateFails = false, listMeterFails = false, listPCFails = false;
    bool trashDeclined = false; // the user answers No to the trash's question
    QStringList failing;        // calls that fail: "AddNew", "Modify", "Delete", "DeleteAll", ...
    // Runs inside a meter call, as a yield of the exchange would (the user clicks meanwhile).
    std::function<void(const QString& call)> duringMeterCall;
    QStringList log; // "AddNew 950", "Delete 951", "SaveToFile /path", ...

    int listPCCalls = 0;

    void addFile(const QString& name, const ProgramRecord& record) { files.append({name, record}); }
    // Programs put straight on the meter look as AddNew stores them: user "---" and no value
    // pairs.
    void addMeter(const QString& number) {
        ProgramRecord r = makeProgram(number);
        for (int i = 0; i < 2 * ProgramField::PairCount; ++i)
            r[ProgramField::FirstPair + i].clear();
        r[ProgramField::User] = QStringLiteral("---");
        meter.append(r);
    }
    // Field 0 serves as the program number throughout this fake.
    QStringList meterNumbers() const {
        QStringList n;
        for (const ProgramRecord& r : meter)
            n << r[0];
        return n;
    }
    QStringList fileNames() const {
        QStringList n;
        for (const auto& f : files)
            n << f.first;
        return n;
    }

    QString WorkDir() const override { return workDir; }
    bool setWorkDir(const QString& dir) override {
        log << QStringLiteral("setWorkDir ") + dir;
        workDir = dir;
        return true;
    }

    // The hook runs before the outcome is decided, so a test acting meanwhile sees the old
    // programs.
    bool Update() override {
        log << QStringLiteral("Update");
        meterCall(QStringLiteral("Update"));
        if (updateFails)
            meter.clear();
        return !updateFails;
    }
    bool StopUpdate() override { return true; }
    // Writes into the caller's presized list and fails if it has fewer slots than the meter has
    // programs; the list is never resized, so slots past count keep their old text.
    bool ListMeter(QStringList& list, int& count) const override {
        if (listMeterFails)
            return false;
        const QStringList n = meterNumbers();
        if (list.size() < n.size())
            return false;
        for (int i = 0; i < n.size(); ++i)
            list[i] = n[i];
        count = int(n.size());
        return true;
    }
    bool AlreadyExistsMeter(const QString& number) const override {
        return meterNumbers().contains(number);
    }
    // Scans upward from 900 to lastNumber and returns the first unused number: with 900 and 901
    // taken it yields "902". With every number taken it returns false and leaves number empty.
    bool GetFreeProgNumMeter(QString& number) const override {
        number.clear();
        for (int n = 900; n <= lastNumber.toInt(); ++n)
            if (!AlreadyExistsMeter(QString::number(n))) {
                number = QString::number(n);
                return true;
            }
        return false;
    }
    // The call is logged even when it fails, so log records attempts; a number already on the
    // meter is refused like a failure.
    bool AddNew(const ProgramRecord& record) override {
        log << QStringLiteral("AddNew ") + record[0];
        meterCall(QStringLiteral("AddNew"));
        if (fails("AddNew") || AlreadyExistsMeter(record[0]))
            return false;
        meter.append(asMeterHolds(record));
        return true;
    }
    // Replaces the program at its index, keeping the meter's order; an unknown number fails.
    bool Modify(const ProgramRecord& record) override {
        log << QStringLiteral("Modify ") + record[0];
        meterCall(QStringLiteral("Modify"));
        const int i = int(meterNumbers().indexOf(record[0]));
        if (fails("Modify") || i < 0)
            return false;
        meter[i] = asMeterHolds(record);
        return true;
    }
    // Clearing record first means a failed read hands back an empty record, not the caller's old
    // one.
    bool GetProgramMeter(ProgramRecord& record, const QString& number) const override {
        record = EmptyProgramRecord();
        const int i = int(meterNumbers().indexOf(number));
        if (i < 0 || fails("GetProgramMeter"))
            return false;
        record = meter[i];
        return true;
    }
    bool Delete(const QString& number) override {
        log << QStringLiteral("Delete ") + number;
        meterCall(QStringLiteral("Delete"));
        if (fails("Delete"))
            return false;
        meter.removeAt(meterNumbers().indexOf(number));
        return true;
    }
    bool DeleteAll() override {
        log << QStringLiteral("DeleteAll");
        meterCall(QStringLiteral("DeleteAll"));
        if (fails("DeleteAll"))
            return false;
        meter.clear();
        return true;
    }

    // Needs at least 100 slots in both lists, and files are listed in their stored order. count is
    // zeroed before any check, so a failed listing reports no files. The call is counted in
    // listPCCalls but never logged.
    bool ListPC(QStringList& numbers, QStringList& names, int& count) override {
        ++listPCCalls;
        count = 0;
        if (listPCFails || numbers.size() < 100 || names.size() < 100)
            return false;
        for (const auto& f : files) {
            numbers[count] = f.second[0];
            names[count] = f.first;
            ++count;
        }
        return true;
    }
    // Only a .csv in the working directory joins the listing; a save elsewhere succeeds without
    // trace. For "/home/lab/Kolvar/PROG 950.csv" dir is "/home/lab/Kolvar" and name "PROG
    // 950.csv". An existing name is overwritten in place, so the file order stays as it was.
    bool SaveToFile(const ProgramRecord& record, const QString& path) override {
        log << QStringLiteral("SaveToFile ") + path;
        if (fails("SaveToFile"))
            return false;
        const QString dir = path.section(QLatin1Char('/'), 0, -2);
        const QString name = path.section(QLatin1Char('/'), -1);
        if (dir == workDir && name.endsWith(QLatin1String(".csv"))) {
            for (auto& f : files)
                if (f.first == name) {
                    f.second = record;
                    return true;
                }
            files.append({name, record});
        }
        return true;
    }
    bool ReadFromFile(ProgramRecord& record, const QString& name) override {
        log << QStringLiteral("ReadFromFile ") + name;
        if (fails("ReadFromFile"))
            return false;
        for (const auto& f : files)
            if (f.first == name) {
                record = f.second;
                return true;
            }
        return false;
    }
    // With trashDeclined the call still returns true but the file stays listed; a name not present
    // returns false.
    bool DeleteFile(const QString& name) override {
        log << QStringLiteral("DeleteFile ") + name;
        if (fails("DeleteFile"))
            return false;
        for (int i = 0; i < files.size(); ++i)
            if (files[i].first == name) {
                if (!trashDeclined)
                    files.removeAt(i);
                return true;
            }
        return false;
    }
    bool DeleteFileAll() override {
        log << QStringLiteral("DeleteFileAll");
        if (fails("DeleteFileAll"))
            return false;
        files.clear();
        return true;
    }

private:
    // Matches whole call names, so "Delete" in failing leaves DeleteAll and DeleteFile working.
    bool fails(const char* call) const { return failing.contains(QLatin1String(call)); }
    void meterCall(const QString& call) {
        if (duringMeterCall)
            duringMeterCall(call);
    }
    // The meter keeps neither the user nor the value pairs.
    static ProgramRecord asMeterHolds(ProgramRecord r) {
        r[ProgramField::User] = QStringLiteral("---");
        for (int i = 0; i < 2 * ProgramField::PairCount; ++i)
            r[ProgramField::FirstPair + i].clear();
        return r;
    }
};

// Each answer comes straight from a public field, so a test can change online state, cal-line
// support, user or a busy link between steps.
class FakeSession : public IProgramSession {
public:
    bool isOnline = true;
    bool calLine = true;
    QString user = QStringLiteral("anna");
    bool busy = false;
    bool online() const override { return isOnline; }
    bool supportsCalLine() const override { return calLine; }
    QString userName() const override { return user; }
    bool linkBusy() const override { return busy; }
};

// The console beneath the editor: its selection, how it opened the editor, what it was asked.
class FakeConsoleLink : public IProgConsoleLink {
public:
    bool newPressed = true;
    QString number, fileName;
    bool meter = false;
    bool selected = false;
    QStringList requests;

    // Fills only the number for a meter selection and only the file name for a file selection,
    // leaving the other empty; with nothing selected all three outputs are empty or false and the
    // call returns false.
    bool GetSelProgram(QString& n, QString& f, bool& m) const override {
        n = selected && meter ? number : QString();
        f = selected && !meter ? fileName : QString();
        m = selected && meter;
        return selected;
    }
    // Records each request as "number|file|meter" or "number|file|file", e.g. "950||meter", and
    // always returns true.
    bool RequestSelProgram(const QString& n, const QString& f, bool m) override {
        requests << QStringLiteral("%1|%2|%3").arg(n, f, m ? "meter" : "file");
        return true;
    }
    bool NewProgramPressed() const override { return newPressed; }
};
