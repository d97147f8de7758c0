/*
 * Exercises frmWait, the wait window built from an owner, a message box, the program folder of a
 * GraficsFixture and a stop callback. The tests check the English captions and icon it loads, and
 * that SetText shows the caller's line. They also check that the stop callback runs once for each
 * way the window unloads: the Cancel button, the close box, the caller's close or delete, even
 * when it was never shown. Showing it again after a cancel loads it again, the stop reaches an
 * operation waiting in its own event loop, and a missing icon gives one critical error box while
 * the window keeps working.
 */
#include "Fakes.h"
#include "GraficsFixture.h"
#include "base/ui/frmWait.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <memory>

class TestWaitWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { useEdition(QStringLiteral("eng")); }

    void loadShowsTextsAndIcon() {
        GraficsFixture program;
        FakeMessageBox box;
        QWidget owner;
        // An empty stop callback, since this test unloads nothing.
        frmWait w(&owner, box, program.path(), [] {});
        QCOMPARE(w.windowTitle(), QStringLiteral("Information"));
        QCOMPARE(w.findChild<QLabel*>(QStringLiteral("lblPleaseWait"))->text(),
                 QStringLiteral("Please wait..."));
        QCOMPARE(w.findChild<QPushButton*>(QStringLiteral("cmdCancel"))->text(),
                 QStringLiteral("Cancel"));
        QVERIFY(!w.windowIcon().isNull());
        QVERIFY(box.shown.isEmpty());
        // Even with an owner the window is top-level, and the owner is still its parent.
        QVERIFY(w.isWindow());
        QCOMPARE(w.parentWidget(), &owner);
    }

    void setTextShowsTheCallersLine() {
        GraficsFixture program;
        FakeMessageBox box;
        frmWait w(nullptr, box, program.path(), [] {});
        w.show();
        QVERIFY(w.SetText(QStringLiteral("Searching for meter...")));
        QCOMPARE(w.findChild<QLabel*>(QStringLiteral("lblText"))->text(),
                 QStringLiteral("Searching for meter..."));
    }

    // Each way the window goes away runs the stop exactly once; the caller's own close after
    // a cancel finds it unloaded and stops nothing more.
    void everyUnloadStops_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel button") << QStringLiteral("cancel");
        QTest::newRow("close box") << QStringLiteral("closebox");
        QTest::newRow("caller closes") << QStringLiteral("close");
        QTest::newRow("caller deletes") << QStringLiteral("delete");
        QTest::newRow("caller closes, never shown") << QStringLiteral("closeHidden");
    }
    void everyUnloadStops() {
        QFETCH(QString, how);
        GraficsFixture program;
        FakeMessageBox box;
        QWidget owner;
        owner.show();
        int stops = 0;
        // Held in a unique_ptr so the "delete" row can destroy the window and the later null check
        // can skip the second unload.
        auto w = std::make_unique<frmWait>(&owner, box, program.path(), [&] { ++stops; });
        if (how != QLatin1String("closeHidden")) {
            w->show();
            // Waits until the window is exposed, so that the click and the native close reach a
            // window that is on screen.
            QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        }
        w->SetText(QStringLiteral("Data is being loaded..."));
        QCOMPARE(stops, 0);

        if (how == QLatin1String("cancel"))
            QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdCancel")),
                              Qt::LeftButton);
        else if (how == QLatin1String("closebox"))
            w->windowHandle()->close();
        else if (how == QLatin1String("delete"))
            w.reset();
        else
            w->close();
        QCOMPARE(stops, 1);

        // A deleted window is null here; the others are checked as hidden and unloaded before the
        // caller's own close, which must not raise stops past 1.
        if (w) {
            QVERIFY(!w->isVisible());
            QVERIFY(!w->isLoaded());
            // The caller's own unload at the end of the operation.
            w->close();
            w.reset();
        }
        QCOMPARE(stops, 1);
        QVERIFY(box.shown.isEmpty());
    }

    // An operation that runs with a wait window after a cancelled one stops again when it ends.
    void showingAgainLoadsAgain() {
        GraficsFixture program;
        FakeMessageBox box;
        int stops = 0;
        frmWait w(nullptr, box, program.path(), [&] { ++stops; });
        w.show();
        QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("cmdCancel")), Qt::LeftButton);
        QCOMPARE(stops, 1);
        // The second show loads the window again, so the close that follows runs the stop a second
        // time, bringing the count to 2.
        w.show();
        QVERIFY(w.isLoaded());
        w.close();
        QCOMPARE(stops, 2);
    }

    // The stop runs while an operation waits in its own event loop, as the meter link does.
    void cancelActsDuringAnOperationsWait() {
        GraficsFixture program;
        FakeMessageBox box;
        QEventLoop operation;
        bool stopped = false;
        frmWait w(nullptr, box, program.path(), [&] {
            stopped = true;
            operation.quit();
        });
        w.show();
        // A zero-delay timer clicks Cancel only once operation.exec() is running, so the stop is
        // shown to run inside that nested loop.
        QTimer::singleShot(0, &w, [&] {
            QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("cmdCancel")),
                              Qt::LeftButton);
        });
        // A guard so a stop that never comes ends the loop after five seconds and the test fails
        // on stopped, instead of hanging.
        QTimer::singleShot(5000, &operation, &QEventLoop::quit);
        operation.exec();
        QVERIFY(stopped);
    }

    void missingIconShowsErrorBoxAndWindowStillWorks() {
        // The test expects this fixture's folder to have no Main.ico, which the window reports in
        // one critical error box.
        GraficsFixture program{QStringList()};
        FakeMessageBox box;
        int stops = 0;
        frmWait w(nullptr, box, program.path(), [&] { ++stops; });
        QCOMPARE(box.shown.size(), 1);
        QCOMPARE(box.shown[0].title, QStringLiteral("Error"));
        QCOMPARE(box.shown[0].icon, MsgIcon::Critical);
        QVERIFY(box.shown[0].text.contains(QStringLiteral("Main.ico")));
        w.show();
        QVERIFY(w.SetText(QStringLiteral("x")));
        w.close();
        QCOMPARE(stops, 1);
    }
};

// QTEST_MAIN builds the full application that widgets need.
QTEST_MAIN(TestWaitWindow)
#include "tst_waitwindow.moc"
