/*
 * Tests the confirmation dialog frmConfirm, the shared LoadLogo loader and the directory chooser
 * frmChangeDir. Each case builds a GraficsFixture program folder and a FakeMessageBox, which
 * records error boxes and answers input prompts from its `inputAnswers` queue. Modal runs go
 * through whileShown: it queues the user's steps so they run inside exec(), and rejects the dialog
 * if the steps left it open. Table-driven cases spell out user steps as words joined by '+', which
 * run in order. The layout case checks each edition's questions with confirmLayoutFaults and
 * compares the dialog size with the design size from Twips, grown only by the extra height the
 * question needs.
 */
#include "Fakes.h"
#include "GraficsFixture.h"
#include "base/CIni.h"
#include "base/StringTable.h"
#include "base/ui/DialogWindow.h"
#include "base/ui/Twips.h"
#include "base/ui/frmChangeDir.h"
#include "base/ui/frmConfirm.h"
#include "programs/ConsoleRules.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>
#include <functional>
#include <optional>

// Registers std::optional<QString> as a metatype so it can serve as a QTest data column, where an
// empty optional stands for a cancelled input box.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {
// Acts on a modal dialog once its exec() runs; closes it if the action left it open, so a
// failing case never hangs.
void whileShown(QDialog* dialog, std::function<void()> action) {
    // A zero timer fires on the first event-loop turn, which is the loop that exec() runs. With
    // the dialog as context, the timer is dropped if the dialog is destroyed first. The inner
    // timer defers the rejection until the events the action queued have been handled.
    QTimer::singleShot(0, dialog, [dialog, action] {
        action();
        if (dialog->isVisible())
            QTimer::singleShot(0, dialog, [dialog] { dialog->done(QDialog::Rejected); });
    });
}

// Where a user clicks an option button: on its round indicator.
void clickOption(QRadioButton* option) {
    QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
}

// Stops the run with the control's name when a lookup fails, instead of letting a later line
// dereference null.
template <typename T> T* child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

// The widest number the erase question can name in this font: the meter's programs are 900 to
// 999.
QString widestProgramNumber(const QFontMetrics& fm) {
    // Scans 901 to 999 and replaces the candidate only when a number is strictly wider, so among
    // numbers of equal width the lowest one wins.
    QString widest = QStringLiteral("900");
    for (int n = 901; n <= 999; ++n)
        if (fm.horizontalAdvance(QString::number(n)) > fm.horizontalAdvance(widest))
            widest = QString::number(n);
    return widest;
}

QRect inWindow(const QWidget* w, QRect r) {
    // Shifts a rectangle from w's own coordinates into its window's coordinates, so rectangles
    // from widgets with different parents can be compared.
    return r.translated(w->mapTo(w->window(), QPoint(0, 0)));
}

// The confirmation shows every text whole: the question fits its label and no control lies on
// its text; each option and button has room for its text, the caption for its title; no two
// other controls overlap (the design lets the label's box reach into "Yes", so the label is
// judged by its text), and each lies inside its parent, a control of the frame inside the
// frame's border.
QStringList confirmLayoutFaults(QDialog& dlg) {
    QStringList faults;
    auto* label = child<QLabel>(&dlg, "lblText");
    const QRect room = label->contentsRect();
    // The rectangle the wrapped question takes, starting at the label's content corner with
    // unlimited height; a width beyond the room means a word longer than a line.
    const QRect text = label->fontMetrics().boundingRect(
        QRect(room.topLeft(), QSize(room.width(), QWIDGETSIZE_MAX)),
        Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, label->text());
    // heightForWidth gives the height the wrapped text needs at the label's current width.
    const int neededHeight = label->heightForWidth(label->width());
    if (neededHeight > label->height() || text.width() > room.width())
        faults << QStringLiteral("question cut: needs %1 by %2, has %3 by %4")
                      .arg(text.width())
                      .arg(neededHeight)
                      .arg(room.width())
                      .arg(label->height());

    QList<QWidget*> controls;
    // Only visible, named widgets count; unnamed widgets take no part in these checks.
    for (QWidget* w : dlg.findChildren<QWidget*>())
        if (w->isVisibleTo(&dlg) && !w->objectName().isEmpty())
            controls << w;
    for (QWidget* w : controls) {
        // Direct children of the dialog are judged against the whole dialog rectangle; nested
        // controls are judged against the parent's contentsRect, which leaves out the frame's
        // border.
        const QRect parentRoom =
            w->parentWidget() == &dlg ? dlg.rect() : w->parentWidget()->contentsRect();
        if (!parentRoom.contains(w->geometry()))
            faults << w->objectName() + QStringLiteral(" outside its parent");
        // The label and the frame holding it are left out, because they contain the question by
        // design.
        if (w != label && w != label->parentWidget() &&
            inWindow(w, w->rect()).intersects(inWindow(label, text)))
            faults << w->objectName() + QStringLiteral(" covers the question");
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            const QSize needed = b->sizeHint();
            // A button passes only if it is as wide as its sizeHint and at least one text line
            // tall.
            if (needed.width() > b->width() || b->fontMetrics().height() > b->height())
                faults << QStringLiteral("%1 cut: \"%2\" needs %3 by %4, has %5 by %6")
                              .arg(b->objectName(), b->text())
                              .arg(needed.width())
                              .arg(b->fontMetrics().height())
                              .arg(b->width())
                              .arg(b->height());
        }
    }
    // Overlap is only checked between siblings, because geometries of different parents are in
    // different coordinates. The label is left out, since its box reaches into "Yes" by design.
    for (int i = 0; i < controls.size(); ++i)
        for (int j = i + 1; j < controls.size(); ++j)
            if (controls[i] != label && controls[j] != label &&
                controls[i]->parentWidget() == controls[j]->parentWidget() &&
                controls[i]->geometry().intersects(controls[j]->geometry()))
                faults << controls[i]->objectName() + QStringLiteral(" overlaps ") +
                              controls[j]->objectName();

    // The title bar as the style lays it out for this width, with its icon and close button.
    QStyleOptionTitleBar bar;
    bar.initFrom(&dlg);
    bar.titleBarFlags = dlg.windowFlags();
    bar.titleBarState = 0;
    bar.rect = QRect(0, 0, dlg.width(), dlg.style()->pixelMetric(QStyle::PM_TitleBarHeight));
    bar.icon = dlg.windowIcon();
    // The label sub-rectangle is what the style leaves for the title once the icon and buttons are
    // placed at this width.
    const QRect caption =
        dlg.style()->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarLabel, &dlg);
    if (dlg.fontMetrics().horizontalAdvance(dlg.windowTitle()) > caption.width())
        faults << QStringLiteral("caption \"%1\" cut").arg(dlg.windowTitle());
    return faults;
}

// Saves a picture of the window when KOLVAR_SCREENSHOTS names a folder, for a person to look at.
void keepPicture(QWidget* w, const QString& name) {
    // Runs only when KOLVAR_SCREENSHOTS is set; the result of save() is not checked.
    if (qEnvironmentVariableIsSet("KOLVAR_SCREENSHOTS"))
        w->grab().save(
            QStringLiteral("%1/%2.png").arg(qEnvironmentVariable("KOLVAR_SCREENSHOTS"), name));
}

QTreeWidgetItem* entryFor(QTreeWidget* list, const QString& path) {
    // Walks every item depth first and matches the full path stored under Qt::UserRole against the
    // argument; returns null when no item carries it.
    QTreeWidgetItemIterator it(list);
    for (; *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == path)
            return *it;
    return nullptr;
}
} // namespace

class TestDialogs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { useEdition(QStringLiteral("eng")); }
    // A case of another edition that fails midway leaves the next one in English all the same.
    void cleanup() { useEdition(QStringLiteral("eng")); }

    // ---- confirmation ----

    void confirmLoad() {
        GraficsFixture program;
        FakeMessageBox box;
        frmConfirm dlg(nullptr, box, program.path());
        // SetText must report success for a plain question.
        QVERIFY(dlg.SetText(QStringLiteral("Really erase all programs?")));
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Question"));
        QCOMPARE(child<QLabel>(&dlg, "lblText")->text(),
                 QStringLiteral("Really erase all programs?"));
        QCOMPARE(child<QRadioButton>(&dlg, "optYes")->text(), QStringLiteral("Yes"));
        QCOMPARE(child<QRadioButton>(&dlg, "optNo")->text(), QStringLiteral("No"));
        // "No" is preset, so the dialog answers false unless the user picks "Yes".
        QVERIFY(child<QRadioButton>(&dlg, "optNo")->isChecked());
        QCOMPARE(child<QGroupBox>(&dlg, "fraSelection")->title(), QString());
        QCOMPARE(child<QPushButton>(&dlg, "cmdOK")->text(), QStringLiteral("OK"));
        QCOMPARE(child<QPushButton>(&dlg, "cmdCancel")->text(), QStringLiteral("Cancel"));
        QVERIFY(box.shown.isEmpty());
    }

    void confirmResult_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("result");
        // The action words map to the steps in confirmResult. Only the rows that end in OK with
        // "Yes" selected expect true.
        QTest::newRow("OK with Yes") << QStringLiteral("yes+ok") << true;
        QTest::newRow("OK with the preset No") << QStringLiteral("ok") << false;
        QTest::newRow("Yes, then No, then OK") << QStringLiteral("yes+no+ok") << false;
        QTest::newRow("Cancel") << QStringLiteral("yes+cancel") << false;
        QTest::newRow("close box with Yes selected") << QStringLiteral("yes+closebox") << false;
        // Neither button is the cancel button: Esc leaves the question up, with Yes selected.
        QTest::newRow("Esc, then OK with Yes") << QStringLiteral("yes+esc+shown+ok") << true;
        QTest::newRow("Enter at once") << QStringLiteral("enter") << false;
    }
    void confirmResult() {
        QFETCH(QString, action);
        QFETCH(bool, result);
        GraficsFixture program;
        FakeMessageBox box;
        frmConfirm dlg(nullptr, box, program.path());
        dlg.SetText(QStringLiteral("Really erase the selected program?"));
        // Records the focus at the first step, before any click, to check where focus rests when
        // the dialog appears.
        QWidget* focusAtShow = nullptr;
        whileShown(&dlg, [&] {
            focusAtShow = dlg.focusWidget();
            for (const QString& step : action.split(QLatin1Char('+'))) {
                if (step == QLatin1String("yes"))
                    clickOption(child<QRadioButton>(&dlg, "optYes"));
                else if (step == QLatin1String("no"))
                    clickOption(child<QRadioButton>(&dlg, "optNo"));
                else if (step == QLatin1String("ok"))
                    QTest::mouseClick(child<QPushButton>(&dlg, "cmdOK"), Qt::LeftButton);
                else if (step == QLatin1String("cancel"))
                    QTest::mouseClick(child<QPushButton>(&dlg, "cmdCancel"), Qt::LeftButton);
                else if (step == QLatin1String("closebox"))
                    dlg.windowHandle()->close();
                else if (step == QLatin1String("esc"))
                    QTest::keyClick(dlg.focusWidget(), Qt::Key_Escape);
                else if (step == QLatin1String("enter"))
                    QTest::keyClick(dlg.focusWidget(), Qt::Key_Return);
                else if (step == QLatin1String("shown"))
                    QVERIFY(dlg.isVisible());
            }
        });
        QCOMPARE(dlg.Result(), result);
        // When shown, focus is on Cancel, not on an option or OK.
        QCOMPARE(focusAtShow, child<QPushButton>(&dlg, "cmdCancel"));
    }

    // The two questions the console asks, in every edition, the one about a single program with
    // the widest number it can name: each shows whole, and the dialog grows only where its text
    // needs it.
    void confirmShowsItsTextsWhole_data() {
        QTest::addColumn<QString>("edition");
        QTest::addColumn<bool>("eraseAll");
        // Four editions times two questions makes eight rows.
        for (const char* e : {"eng", "ger", "fre", "spa"}) {
            QTest::addRow("%s, the selected program", e) << QString::fromLatin1(e) << false;
            QTest::addRow("%s, all programs", e) << QString::fromLatin1(e) << true;
        }
    }
    void confirmShowsItsTextsWhole() {
        QFETCH(QString, edition);
        QFETCH(bool, eraseAll);
        useEdition(edition);
        GraficsFixture program;
        FakeMessageBox box;
        frmConfirm dlg(nullptr, box, program.path());
        const QFontMetrics fm = child<QLabel>(&dlg, "lblText")->fontMetrics();
        // The all-programs question comes from the string table; the single-program question uses
        // the widest number in the label's own font, the hardest case to fit.
        const QString question =
            eraseAll ? LoadResString(1099) : ConsoleRules::EraseQuestion(widestProgramNumber(fm));
        QVERIFY(dlg.SetText(question));
        // The dialog is shown and exposed before measuring, so its geometry and the style's
        // title-bar metrics are final.
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        keepPicture(&dlg,
                    QStringLiteral("frmConfirm-%1-%2").arg(edition, eraseAll ? "all" : "one"));
        const QStringList faults = confirmLayoutFaults(dlg);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));

        // Beyond the design only what the question lacks: its room reaches from the label's top
        // to "Yes"; a question that fits leaves the dialog as designed.
        const QRect designText = Twips::toRect(240, 240, 3135, 495);
        // designRoom is the distance from the label's top to the top of the "Yes" row in the
        // design.
        const int designRoom = Twips::toRect(240, 720, 1935, 255).top() - designText.top();
        const int needed = fm.boundingRect(QRect(0, 0, designText.width(), QWIDGETSIZE_MAX),
                                           Qt::TextWordWrap, question)
                               .height();
        // Example with made-up values: if the question needs 40 px and designRoom is 32 px, the
        // dialog grows by 8 px in height; if it needs 20 px, qMax keeps the growth at 0 and the
        // size stays as designed.
        QCOMPARE(dlg.size(), Twips::toSize(4005, 2385) + QSize(0, qMax(0, needed - designRoom)));
    }

    void confirmMissingIconKeepsTheSafePreset() {
        // The fixture gets an empty list, so the program folder lacks the dialog's icon; the
        // constructor reports this in exactly one error box.
        GraficsFixture program{QStringList()};
        FakeMessageBox box;
        frmConfirm dlg(nullptr, box, program.path());
        QCOMPARE(box.shown.size(), 1);
        QCOMPARE(box.shown[0].title, QStringLiteral("Error"));
        QVERIFY(child<QRadioButton>(&dlg, "optNo")->isChecked());
        // Pressing OK without touching the options must still answer false.
        whileShown(&dlg,
                   [&] { QTest::mouseClick(child<QPushButton>(&dlg, "cmdOK"), Qt::LeftButton); });
        QCOMPARE(dlg.Result(), false);
    }

    // ---- the manufacturer's logo, shared by every window with a banner ----

    void logo_data() {
        QTest::addColumn<QByteArray>("logoBytes"); // empty: no logo file
        QTest::addColumn<bool>("keepsSize");
        QTest::addColumn<int>("result");
        QTest::addColumn<QSize>("labelSize");
        // Rows cover no file, a valid picture with each LogoLabel mode, and bytes that only look
        // like a GIF; the label starts at 10 by 10 in every row.
        QTest::newRow("no logo file")
            << QByteArray() << false << int(LogoLoad::None) << QSize(10, 10);
        QTest::newRow("label fits the picture")
            << QByteArray("picture") << false << int(LogoLoad::Loaded) << QSize(120, 30);
        QTest::newRow("label keeps its frame")
            << QByteArray("picture") << true << int(LogoLoad::Loaded) << QSize(10, 10);
        QTest::newRow("damaged logo") << QByteArray("GIF89a this is no picture") << false
                                      << int(LogoLoad::Invalid) << QSize(10, 10);
    }
    void logo() {
        QFETCH(QByteArray, logoBytes);
        QFETCH(bool, keepsSize);
        QFETCH(int, result);
        QFETCH(QSize, labelSize);
        GraficsFixture program;
        const QString logoFile = program.dir.filePath(QStringLiteral("Grafics/Logo_0.gif"));
        // "picture" is a marker meaning that a real 120 by 30 image gets written; any other
        // non-empty bytes are written to the file as they are.
        if (logoBytes == "picture") {
            // Qt writes no GIF; the reader goes by the content when the name's type fails.
            QImage picture(120, 30, QImage::Format_RGB32);
            picture.fill(Qt::darkBlue);
            // Saved as PNG under the .gif name; the loader must recognise it by its content.
            QVERIFY(picture.save(logoFile, "PNG"));
        } else if (!logoBytes.isEmpty()) {
            QFile f(logoFile);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(logoBytes) == logoBytes.size());
        }
        FakeMessageBox box;
        CIni ini(box);
        QLabel imgLogo;
        imgLogo.resize(10, 10);
        const LogoLoad got = LoadLogo(imgLogo, box, ini, program.path(),
                                      keepsSize ? LogoLabel::KeepsSize : LogoLabel::FitsPicture);
        QCOMPARE(int(got), result);
        QCOMPARE(imgLogo.size(), labelSize);
        // The label holds a pixmap exactly when the result is Loaded.
        QCOMPARE(imgLogo.pixmap().isNull(), got != LogoLoad::Loaded);
        if (got == LogoLoad::Invalid) {
            QCOMPARE(box.shown.size(), 1);
            // The invalid-picture message must start with its prefix and name the file by its
            // native path.
            QVERIFY2(box.shown[0].text.startsWith(QStringLiteral("Invalid picture: ")) &&
                         box.shown[0].text.contains(QDir::toNativeSeparators(logoFile)),
                     qPrintable(box.shown[0].text));
        } else {
            QVERIFY(box.shown.isEmpty());
        }
    }

    // ---- directory chooser ----

    void chooserStartsInTheWorkingDirectory() {
        GraficsFixture program;
        FakeMessageBox box;
        QTemporaryDir work;
        QDir(work.path()).mkpath(QStringLiteral("Programs"));
        QDir(work.path()).mkpath(QStringLiteral("alpha"));
        // The hidden folder is created so the test can check that it is left out of the list.
        QDir(work.path()).mkpath(QStringLiteral(".hidden"));
        frmChangeDir dlg(nullptr, box, program.path(), work.path());
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Select directory"));
        QCOMPARE(child<QPushButton>(&dlg, "cmdNewDir")->text(), QStringLiteral("New"));
        QCOMPARE(dlg.openFolder(), work.path());
        QCOMPARE(dlg.highlightedEntry(), work.path());
        auto* list = child<QTreeWidget>(&dlg, "dir");
        // Parents from the root down, then the subfolders, hidden ones left out.
        QVERIFY(entryFor(list, QStringLiteral("/")));
        QVERIFY(entryFor(list, QFileInfo(work.path()).path()));
        QTreeWidgetItem* open = entryFor(list, work.path());
        QVERIFY(open);
        // Two children are expected, because .hidden is left out. Putting "alpha" before
        // "Programs" also requires an order that ignores case, since 'P' comes before 'a' by
        // character code.
        QCOMPARE(open->childCount(), 2);
        QCOMPARE(open->child(0)->text(0), QStringLiteral("alpha"));
        QCOMPARE(open->child(1)->text(0), QStringLiteral("Programs"));
        QVERIFY(box.shown.isEmpty());
    }

    void chooserStartsAtTheRootWhenTheFolderIsGone_data() {
        QTest::addColumn<QString>("start");
        // Three unusable starts: a path that does not exist, an empty string and a regular file.
        // Each must open the root and select the root drive without an error box.
        QTest::newRow("missing folder") << QStringLiteral("/no/such/kolvar/folder");
        QTest::newRow("empty working directory") << QString();
        QTest::newRow("a file, not a folder")
            << QStringLiteral(KOLVAR_SOURCE_DIR "/CMakeLists.txt");
    }
    void chooserStartsAtTheRootWhenTheFolderIsGone() {
        QFETCH(QString, start);
        GraficsFixture program;
        FakeMessageBox box;
        frmChangeDir dlg(nullptr, box, program.path(), start);
        QCOMPARE(dlg.openFolder(), QStringLiteral("/"));
        QCOMPARE(child<QComboBox>(&dlg, "drv")->currentData().toString(), QStringLiteral("/"));
        QVERIFY(box.shown.isEmpty());
    }

    void chooserPath_data() {
        QTest::addColumn<QString>("action");
        // An empty expected string stands for the working directory itself, because filePath("")
        // returns the directory's own path.
        QTest::addColumn<QString>("expected"); // relative to the working directory; "-" = ""
        QTest::newRow("OK at once") << QStringLiteral("ok") << QString();
        QTest::newRow("OK on a highlighted subfolder")
            << QStringLiteral("highlight+ok") << QStringLiteral("Sub");
        QTest::newRow("OK in an opened subfolder")
            << QStringLiteral("open+ok") << QStringLiteral("Sub");
        // The cleaned path of ".." is the working directory's parent.
        QTest::newRow("OK on the parent") << QStringLiteral("parent+ok") << QStringLiteral("..");
        QTest::newRow("Cancel") << QStringLiteral("highlight+cancel") << QStringLiteral("-");
        QTest::newRow("close box") << QStringLiteral("highlight+closebox") << QStringLiteral("-");
    }
    void chooserPath() {
        QFETCH(QString, action);
        QFETCH(QString, expected);
        GraficsFixture program;
        FakeMessageBox box;
        QTemporaryDir work;
        const QString sub = work.filePath(QStringLiteral("Sub"));
        QDir().mkpath(sub);
        frmChangeDir dlg(nullptr, box, program.path(), work.path());
        auto* list = child<QTreeWidget>(&dlg, "dir");
        whileShown(&dlg, [&] {
            for (const QString& step : action.split(QLatin1Char('+'))) {
                if (step == QLatin1String("highlight"))
                    list->setCurrentItem(entryFor(list, sub));
                else if (step == QLatin1String("parent"))
                    list->setCurrentItem(entryFor(list, QFileInfo(work.path()).path()));
                else if (step == QLatin1String("open"))
                    emit list->itemActivated(entryFor(list, sub), 0);
                else if (step == QLatin1String("ok"))
                    QTest::mouseClick(child<QPushButton>(&dlg, "cmdOK"), Qt::LeftButton);
                else if (step == QLatin1String("cancel"))
                    QTest::mouseClick(child<QPushButton>(&dlg, "cmdCancel"), Qt::LeftButton);
                else if (step == QLatin1String("closebox"))
                    dlg.windowHandle()->close();
            }
        });
        const QString want = expected == QLatin1String("-")
                                 ? QString()
                                 : QDir::cleanPath(QDir(work.path()).filePath(expected));
        QCOMPARE(dlg.Path(), want);
    }

    void doubleClickOpensAFolder() {
        GraficsFixture program;
        FakeMessageBox box;
        QTemporaryDir work;
        QDir().mkpath(work.filePath(QStringLiteral("A/B")));
        frmChangeDir dlg(nullptr, box, program.path(), work.path());
        auto* list = child<QTreeWidget>(&dlg, "dir");
        // Activating A makes it the open folder and lists its subfolder B.
        emit list->itemActivated(entryFor(list, work.filePath(QStringLiteral("A"))), 0);
        QCOMPARE(dlg.openFolder(), work.filePath(QStringLiteral("A")));
        QVERIFY(entryFor(list, work.filePath(QStringLiteral("A/B"))));
        // Opening a parent from the chain goes back up.
        emit list->itemActivated(entryFor(list, work.path()), 0);
        QCOMPARE(dlg.openFolder(), work.path());
    }

    void newDirectoryIsCreatedAndOpened() {
        GraficsFixture program;
        FakeMessageBox box;
        QTemporaryDir work;
        QDir().mkpath(work.filePath(QStringLiteral("Work")));
        frmChangeDir dlg(nullptr, box, program.path(), work.path());
        auto* list = child<QTreeWidget>(&dlg, "dir");
        // The new folder goes below the highlighted entry, opened or not.
        list->setCurrentItem(entryFor(list, work.filePath(QStringLiteral("Work"))));
        // The queued answer is what the input box returns when cmdNewDir asks for a name.
        box.inputAnswers << QStringLiteral("Data");
        QTest::mouseClick(child<QPushButton>(&dlg, "cmdNewDir"), Qt::LeftButton);

        QCOMPARE(box.inputs.size(), 1);
        // The prompt is the fixed text, CR LF, then the highlighted folder's path.
        QCOMPARE(box.inputs[0].prompt, QStringLiteral("Create new directory in:\r\n") +
                                           work.filePath(QStringLiteral("Work")));
        QCOMPARE(box.inputs[0].title, QStringLiteral("Create directory"));
        QCOMPARE(box.inputs[0].defaultText, QString());
        const QString created = work.filePath(QStringLiteral("Work/Data"));
        QVERIFY(QFileInfo(created).isDir());
        // The new folder becomes both the open folder and the highlighted entry.
        QCOMPARE(dlg.openFolder(), created);
        QCOMPARE(dlg.highlightedEntry(), created);
        QVERIFY(box.shown.isEmpty());
    }

    // Names that are empty, cancelled, existing or not a plain folder name change nothing;
    // the last two show the error box.
    void newDirectoryRefused_data() {
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::addColumn<bool>("errorBox");
        QTest::newRow("input box cancelled") << std::optional<QString>() << false;
        QTest::newRow("empty answer") << std::optional<QString>(QString()) << false;
        QTest::newRow("exists already") << std::optional<QString>(QStringLiteral("Old")) << true;
        QTest::newRow("slash") << std::optional<QString>(QStringLiteral("a/b")) << true;
        QTest::newRow("leading slash") << std::optional<QString>(QStringLiteral("/tmp/x")) << true;
        QTest::newRow("backslash") << std::optional<QString>(QStringLiteral("a\\b")) << true;
        QTest::newRow("dot") << std::optional<QString>(QStringLiteral(".")) << true;
        QTest::newRow("dot dot") << std::optional<QString>(QStringLiteral("..")) << true;
        QTest::newRow("climbing out")
            << std::optional<QString>(QStringLiteral("../escape")) << true;
    }
    void newDirectoryRefused() {
        QFETCH(std::optional<QString>, answer);
        QFETCH(bool, errorBox);
        GraficsFixture program;
        FakeMessageBox box;
        QTemporaryDir outer;
        const QString work = outer.filePath(QStringLiteral("work"));
        QDir().mkpath(work + QStringLiteral("/Old"));
        frmChangeDir dlg(nullptr, box, program.path(), work);
        // The working folder's listing is taken before the attempt, so any added entry shows up
        // afterwards.
        const QStringList before = QDir(work).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        box.inputAnswers << answer;
        QTest::mouseClick(child<QPushButton>(&dlg, "cmdNewDir"), Qt::LeftButton);

        QCOMPARE(box.shown.size(), errorBox ? 1 : 0);
        if (errorBox) {
            QCOMPARE(box.shown[0].title, QStringLiteral("Error"));
            QCOMPARE(box.shown[0].icon, MsgIcon::Critical);
        }
        QCOMPARE(QDir(work).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        // The outer folder must still hold only "work", which catches a name such as "../escape"
        // creating a folder beside it.
        QCOMPARE(QDir(outer.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("work")});
        QCOMPARE(dlg.openFolder(), work);
    }

    void driveChange() {
        GraficsFixture program;
        FakeMessageBox box;
        QTemporaryDir work, medium;
        frmChangeDir dlg(nullptr, box, program.path(), work.path());
        auto* drv = child<QComboBox>(&dlg, "drv");
        // The first drive entry is the root, and it starts out selected.
        QCOMPARE(drv->itemData(0).toString(), QStringLiteral("/"));
        QCOMPARE(drv->currentData().toString(), QStringLiteral("/"));

        // A mounted medium: the directory list moves to it.
        drv->addItem(QStringLiteral("medium"), medium.path());
        // Selecting the added entry opens the path stored in its data.
        drv->setCurrentIndex(drv->count() - 1);
        QCOMPARE(dlg.openFolder(), medium.path());
        drv->setCurrentIndex(0);
        QCOMPARE(dlg.openFolder(), QStringLiteral("/"));
        QVERIFY(box.shown.isEmpty());

        // A medium that went away: the error box, then the root.
        drv->addItem(QStringLiteral("gone"), work.filePath(QStringLiteral("gone")));
        drv->setCurrentIndex(drv->count() - 1);
        QCOMPARE(box.shown.size(), 1);
        QCOMPARE(box.shown[0].title, QStringLiteral("Error"));
        QVERIFY(box.shown[0].text.contains(QStringLiteral("gone")));
        QCOMPARE(dlg.openFolder(), QStringLiteral("/"));
        // The drive box itself returns to the root entry as well.
        QCOMPARE(drv->currentData().toString(), QStringLiteral("/"));
    }
};

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
