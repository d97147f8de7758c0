#pragma once
// The program console's flow on fakes: a store in memory, a session, scripted boxes and dialogs,
// and a host that records what the window would show.
#include "FakeProgramStore.h"
#include "Fakes.h"

#include "programs/ProgConsoleFlow.h"

#include <functional>

class RecordingConsoleHost : public IProgConsoleHost {
public:
    QStringList fields = EmptyProgramRecord();
    ConsoleButtons buttons;
    QString caption, toolTip;
    QList<int> pointers;
    QList<int> waits;
    int waitsClosed = 0;
    bool waitTextSet = true;
    int listsChangedCount = 0;
    QList<bool> confirmAnswers; // empty: No
    QStringList confirmTexts;
    QStringList chosenDirectories; // empty: cancelled
    std::function<void()> editor;  // runs as the modal editor
    int editorShown = 0;

    QString field(int index) const override { return fields[index]; }
    void setField(int index, const QString& text) override { fields[index] = text; }
    void listsChanged() override { ++listsChangedCount; }
    void selectionChanged() override {}
    void setButtons(const ConsoleButtons& b) override { buttons = b; }
    void showWorkDir(const QString& c, const QString& t) override {
        caption = c;
        toolTip = t;
    }
    void setMousePointer(int code) override { pointers << code; }
    bool showWait(int textId) override {
        waits << textId;
        return waitTextSet;
    }
    void closeWait() override { ++waitsClosed; }
    bool confirm(const QString& text) override {
        confirmTexts << text;
        return confirmAnswers.isEmpty() ? false : confirmAnswers.takeFirst();
    }
    QString chooseDirectory(const QString&) override {
        return chosenDirectories.isEmpty() ? QString() : chosenDirectories.takeFirst();
    }
    void showEditor() override {
        ++editorShown;
        if (editor)
            editor();
    }
};

struct ConsoleRig {
    FakeProgramStore store;
    FakeSession session;
    FakeMessageBox box;
    FakeFileDialogs dialogs;
    RecordingConsoleHost host;
    // The folder's stamp changes as a folder's times do: when a file comes, goes or is renamed,
    // not when one is written in place.
    ProgConsoleFlow flow{host, store, session, box, dialogs, [this](const QString&) {
                             return store.listPCFails ? QString()
                                                      : store.fileNames().join(QLatin1Char('|'));
                         }};

    // The selected entry's text: "m:950" or "p:PROG 950.csv", "-" when nothing is selected.
    QString selection() const {
        switch (flow.selectedList()) {
        case ProgConsoleFlow::List::Meter:
            return "m:" + flow.meterList()[flow.selectedIndex()];
        case ProgConsoleFlow::List::PC:
            return "p:" + flow.pcList()[flow.selectedIndex()].fileName;
        case ProgConsoleFlow::List::None:
            break;
        }
        return QStringLiteral("-");
    }
    QStringList pcNames() const {
        QStringList n;
        for (const auto& e : flow.pcList())
            n << e.fileName;
        return n;
    }
    QStringList meterCalls() const {
        QStringList calls;
        for (const QString& c : store.log)
            if (!c.startsWith(QLatin1String("ReadFromFile")))
                calls << c;
        return calls;
    }
};
