#include "datasets/frmDocument.h"

#include "datasets/CImportMVal.h"
#include "meter/CDevice.h"
#include "platform/Clock.h"
#include "shell/CLogin.h"
#include "shell/ErrorBox.h"
#include "shell/MainHost.h"
#include "shell/Services.h"
#include "shell/StringTable.h"
#include "shell/frmWait.h"
#include "shell/ui/LocalizeForm.h"
#include "shell/ui/Twips.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTableWidget>
#include <QVBoxLayout>

frmDocument::frmDocument(MainHost& host, QWidget* parent) : QWidget(parent), m_host(host) {
    setObjectName(QStringLiteral("frmDocument"));
    setAttribute(Qt::WA_DeleteOnClose);

    // The menu bar is never shown here: the main window shows its menus while this window is
    // active, as a multiple-document frame does.
    m_menuBar = new QMenuBar(this);
    m_menuBar->setObjectName(QStringLiteral("mnuDocumentBar"));
    m_menuBar->setNativeMenuBar(false);
    m_menuBar->hide();
    BuildMenus();

    hfgMVals = new QTableWidget(this);
    hfgMVals->setObjectName(QStringLiteral("hfgMVals"));
    hfgMVals->setEditTriggers(QAbstractItemView::NoEditTriggers);
    hfgMVals->setSelectionMode(QAbstractItemView::NoSelection);
    hfgMVals->setFocusPolicy(Qt::NoFocus);
    hfgMVals->horizontalHeader()->hide();
    hfgMVals->verticalHeader()->hide();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hfgMVals);
}

frmDocument::~frmDocument() = default;

void frmDocument::BuildMenus() {
    auto menu = [this](QMenuBar* bar, QMenu* parentMenu, const char* name, int id) {
        QMenu* m = parentMenu ? parentMenu->addMenu(QString::number(id))
                              : bar->addMenu(QString::number(id));
        m->setObjectName(QLatin1String(name));
        m->menuAction()->setObjectName(QLatin1String(name));
        return m;
    };
    auto item = [this](QMenu* m, const char* name, int id, auto slot) {
        QAction* a = m->addAction(QString::number(id));
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    MainHost& h = m_host;

    QMenu* file = menu(m_menuBar, nullptr, "mnuFile", 1000);
    item(file, "mnuFileNew", 1001, [&h] { h.MenuFileNew(); })->setShortcut(QKeySequence::New);
    item(file, "mnuFileOpen", 1002, [&h] { h.MenuFileOpen(); })->setShortcut(QKeySequence::Open);
    item(file, "mnuFileClose", 1003, [this] {
        // Closed through its frame, so the frame goes with it.
        if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
            frame->close();
        else
            close();
    });
    file->addSeparator()->setObjectName(QStringLiteral("mnuFileBar0"));
    item(file, "mnuFileSave", 1004, [this] { MenuFileSave(); })->setShortcut(QKeySequence::Save);
    item(file, "mnuFileSaveAs", 1005, [this] { MenuFileSave(); }); // TODO(datasets): Save As
    file->addSeparator()->setObjectName(QStringLiteral("mnuFileBar1"));
    file->addSeparator()->setObjectName(QStringLiteral("mnuFileBar2"));
    item(file, "mnuFileExit", 1009, [&h] { h.MenuFileExit(); });

    QMenu* device = menu(m_menuBar, nullptr, "mnuDevice", 1110);
    item(device, "mnuDeviceSearch", 1207, [&h] { h.MenuDeviceSearch(); });
    item(device, "mnuChangeUser", 1206, [&h] { h.MenuChangeUser(); });

    QMenu* exchange = menu(m_menuBar, nullptr, "mnuDataExchange", 1204);
    item(exchange, "mnuImport", 1031, [this] { MenuImport(); })->setEnabled(false);
    item(exchange, "mnuExport", 1052, [this] { MenuExport(); });
    QMenu* records = menu(m_menuBar, exchange, "mnuCalProtocols", 1216);
    item(records, "mnuCalProtPH", 1217, [&h] { h.MenuCalProtPH(); });
    item(records, "mnuCalProtTurb", 1218, [&h] { h.MenuCalProtTurb(); });

    QMenu* programs = menu(m_menuBar, nullptr, "mnuPrograms", 1072);
    item(programs, "mnuProgsUserDef", 1073, [&h] { h.MenuProgsUserDef(); });

    QMenu* view = menu(m_menuBar, nullptr, "mnuView", 1010);
    QAction* toolbar = item(view, "mnuViewToolbar", 1011, [] {});
    toolbar->setCheckable(true);
    toolbar->setChecked(true);
    connect(toolbar, &QAction::triggered, this, [this, toolbar, &h] {
        h.MenuViewToolbar();
        toolbar->setChecked(h.ToolbarIsChecked());
    });

    QMenu* window = menu(m_menuBar, nullptr, "mnuWindow", 1012);
    item(window, "mnuWindowCascade", 1013, [&h] { h.MenuWindowCascade(); });
    item(window, "mnuWindowTileHorizontal", 1014, [&h] { h.MenuWindowTileHorizontal(); });
    item(window, "mnuWindowTileVertical", 1015, [&h] { h.MenuWindowTileVertical(); });
    window->menuAction()->setVisible(false);
    window->menuAction()->setEnabled(false);

    QMenu* help = menu(m_menuBar, nullptr, "mnuHelp", 1016);
    item(help, "mnuHelpApp", 1018, [&h] { h.MenuHelpApp(); });
    help->addSeparator()->setObjectName(QStringLiteral("mnuHelpBar0"));
    item(help, "mnuHelpAbout", 1019, [&h] { h.MenuHelpAbout(); });
}

QList<QMenu*> frmDocument::Menus() const {
    QList<QMenu*> menus;
    for (QAction* a : m_menuBar->actions())
        if (a->menu())
            menus << a->menu();
    return menus;
}

void frmDocument::Load() {
    setTag(this, 1068);
    LocalizeForm(this);
    // TODO(datasets): icon, banner, logo, header labels.
    hfgMVals->setColumnCount(9);
    hfgMVals->setRowCount(20);
    m_host.UpdateMenuAndToolbar(true);
    if (auto* toolbar = findChild<QAction*>(QStringLiteral("mnuViewToolbar")))
        toolbar->setChecked(m_host.ToolbarIsChecked());
    m_rec = MValsRecord();
    mstrFilePath.clear();
    mfModified = false;
}

bool frmDocument::ShowDocument(bool show) {
    hfgMVals->clearContents();
    if (!show || m_rec.MVals.isEmpty())
        return true;
    TableConfig cfg;
    const int n = services().device().GetTableConfig(cfg, m_rec.Meter);
    if (n == 0)
        return false;
    hfgMVals->setColumnCount(n);
    for (int i = 0; i < n; ++i) {
        hfgMVals->setColumnWidth(i, Twips::toPixelsX(cfg.widths.value(i), this));
        hfgMVals->setItem(0, i, new QTableWidgetItem(cfg.headers.value(i)));
    }
    hfgMVals->setRowCount(2);
    return CImportMVal::WalkRecords(m_rec.MVals, n, true, [this, n](int k, const RecordBuffer& r) {
        if (k >= hfgMVals->rowCount())
            hfgMVals->setRowCount(k + 1);
        for (int i = 0; i < n; ++i)
            hfgMVals->setItem(k, i, new QTableWidgetItem(QString::fromLatin1(r[i])));
        return true;
    });
}

void frmDocument::NoDataSets() {
    ShowMessage(services().messageBox(), LoadResString(1055), MsgIcon::Information, MsgButtons::Ok,
                1054);
}

void frmDocument::FillFromFile(const QString& strPath) {
    Q_UNUSED(strPath);
    // TODO(datasets): CMeasVal.OpenFile into the record, then Show.
    ShowErrorBox(services().messageBox(), LoadResString(1180));
}

void frmDocument::MenuFileSave() {
    if (m_rec.MVals.isEmpty())
        return NoDataSets();
    // TODO(datasets): SaveDocument.
}

void frmDocument::MenuFilePrint() {
    if (m_rec.MVals.isEmpty())
        return NoDataSets();
    // TODO(datasets): PrintDocument.
}

void frmDocument::MenuExport() {
    if (m_rec.MVals.isEmpty())
        return NoDataSets();
    // TODO(datasets): export as .xls.
}

void frmDocument::MenuImport() {
    Services& s = services();
    m_rec.Meter = s.device().DeviceName();
    m_rec.SerNo = s.device().SerialNumber();
    m_rec.User = s.login().UserName();
    m_rec.MValDate = s.clock().now();
    m_host.SetMousePointer(11);
    auto* wait = new frmWait(m_host.MainWidget(), s.messageBox(), s.programFolder(),
                             [&s] { s.StopMeterOperations(); });
    wait->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<frmWait> guard(wait);
    wait->show();
    bool ok = wait->SetText(LoadResString(1149));
    if (ok)
        ok = s.importMVal().GetMVals(m_rec.MVals);
    else
        m_rec.MVals.clear();
    if (guard)
        guard->close();
    m_host.SetMousePointer(0);
    if (!ok)
        ShowErrorBox(s.messageBox(), LoadResString(1036));
    if (!ShowDocument(ok))
        ShowErrorBox(s.messageBox(), LoadResString(1051));
    mfModified = true;
}

void frmDocument::SetMousePointer(int intMousePointerVal) {
    const Qt::CursorShape shape = intMousePointerVal == 11 ? Qt::WaitCursor : Qt::ArrowCursor;
    setCursor(shape);
    hfgMVals->setCursor(shape);
}

bool frmDocument::QueryClose() {
    if (!mfModified || mstrFilePath.isEmpty())
        return true;
    // TODO(datasets): the save question (1178, 1179) and the save to the known file.
    return true;
}

void frmDocument::closeEvent(QCloseEvent* event) {
    // A meter dialogue (this window's read-out, perhaps) waits in a yield: stay until it is over.
    if (m_host.MeterBusy() || !QueryClose()) {
        event->ignore();
        return;
    }
    m_host.UpdateMenuAndToolbar(false);
    event->accept();
}
