#pragma once
// The program console and editor as real windows on fakes: a store in memory, scripted boxes and
// dialogs, a program folder with the window icon, and a stand-in for the main window.
#include "FakeMainHost.h"
#include "FakeProgramStore.h"
#include "Fakes.h"
#include "GraficsFixture.h"

#include "base/CIni.h"
#include "base/WindowServices.h"
#include "programs/CCalibration.h"
#include "programs/ProgramServices.h"

#include <QApplication>
#include <QTimer>
#include <functional>

struct WindowRig {
    FakeMainHost main;
    FakeMessageBox box;
    FakeFileDialogs dialogs;
    FakeClock clock;
    CIni ini{box};
    GraficsFixture pictures;
    FakeProgramStore store;
    FakeSession session;
    CCalibration calibration{box};
    int stops = 0;
    QList<int> helpTopics;

    WindowServices windowServices() {
        return WindowServices{box,
                              dialogs,
                              clock,
                              ini,
                              pictures.path(),
                              [this] { ++stops; },
                              [this] { return session.busy; }};
    }
    ProgramServices programServices() {
        return ProgramServices{store, session, calibration, [this](int id) { helpTopics << id; }};
    }
};

// Runs `action` on the modal dialog of type T as soon as it is up (exec() blocks the caller).
template <typename T> void whenModalUp(std::function<void(T*)> action, int triesLeft = 300) {
    QTimer::singleShot(triesLeft == 300 ? 0 : 10, [action, triesLeft] {
        if (auto* dlg = qobject_cast<T*>(QApplication::activeModalWidget())) {
            action(dlg);
            return;
        }
        if (triesLeft > 0)
            whenModalUp<T>(action, triesLeft - 1);
    });
}
