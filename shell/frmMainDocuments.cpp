// The data-set windows in the main window's frame: opening, counting, activating, closing.
#include "shell/frmMain.h"

#include "base/StringTable.h"
#include "datasets/DocumentServices.h"
#include "datasets/frmDocument.h"
#include "shell/Services.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

QList<frmDocument*> frmMain::Documents() const {
    return m_docs;
}

frmDocument* frmMain::ActiveDocument() const {
    if (QMdiSubWindow* sub = m_mdi->currentSubWindow())
        if (auto* doc = qobject_cast<frmDocument*>(sub->widget()); doc && m_docs.contains(doc))
            return doc;
    if (auto* doc = qobject_cast<frmDocument*>(m_activeDoc.data()); doc && m_docs.contains(doc))
        return doc;
    return m_docs.isEmpty() ? nullptr : m_docs.last();
}

void frmMain::NewDocumentWindow(const QString& path) {
    // The data-set window may be the one a running read-out fills, or one whose export or
    // printout yields to the window system: it cannot close now.
    if (MeterBusy() || DocumentBusy())
        return;
    // A window the user chose to keep stays the only one.
    if (!CloseAllDocuments())
        return;
    Services& s = services();
    auto* doc = new frmDocument(*this, s.windowServices(),
                                std::make_unique<DocumentServices>(s.importMVal(), s.measVal(),
                                                                   s.exportExcel(), s.print(),
                                                                   s.device(), s.login()));
    // Counted from before its load on: the load computes the menu state with itself included.
    m_docs.append(doc);
    connect(doc, &QObject::destroyed, this, [this, doc] { DocumentDestroyed(doc); });
    doc->Load();
    doc->setWindowTitle(LoadResString(1068));
    QMdiSubWindow* sub = m_mdi->addSubWindow(doc);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowIcon(windowIcon());
    m_activeDoc = doc;
    ShowMenusOf(doc);
    if (!path.isEmpty())
        doc->FillFromFile(path);
    sub->showMaximized();
    m_mdi->setActiveSubWindow(sub);
}

bool frmMain::CloseAllDocuments() {
    return CloseDocuments(true);
}

bool frmMain::CloseDocuments(bool askAgainAfterFailedSave) {
    while (!m_docs.isEmpty()) {
        frmDocument* doc = m_docs.first();
        CloseFirstDocument();
        if (m_docs.contains(doc) && !(askAgainAfterFailedSave && doc->CloseMayBeRetried()))
            return false;
    }
    return true;
}

bool frmMain::DocumentBusy() const {
    for (frmDocument* doc : m_docs)
        if (doc->Busy())
            return true;
    return false;
}

bool frmMain::CloseFirstDocument() {
    if (m_docs.isEmpty())
        return false;
    frmDocument* doc = m_docs.first();
    auto* sub = qobject_cast<QMdiSubWindow*>(doc->parentWidget());
    const bool closed = sub ? sub->close() : doc->close();
    // A window that refused stays first and is asked again; one that closed is gone from the
    // count at once, though Qt deletes it a moment later.
    if (closed) {
        m_docs.removeOne(doc);
        if (m_menusOf == doc)
            ShowMenusOf(ActiveDocument());
    }
    return true;
}

void frmMain::DocumentDestroyed(frmDocument* doc) {
    // QObject::destroyed comes after the window's own part is gone: the pointer is compared with
    // those of the list, never converted or followed.
    m_docs.removeAll(doc);
    ShowMenusOf(ActiveDocument());
}

void frmMain::OnSubWindowActivated(QMdiSubWindow* sub) {
    // Activation is lost whenever another window of the program is active (the wait window, a
    // box): the menus stay as they were then.
    if (!sub)
        return;
    if (auto* doc = qobject_cast<frmDocument*>(sub->widget()); doc && m_docs.contains(doc)) {
        m_activeDoc = doc;
        ShowMenusOf(doc);
    }
}

void frmMain::ShowMenusOf(frmDocument* doc) {
    if (doc == m_menusOf.data() && (doc || !menuBar()->actions().isEmpty()))
        return;
    m_menusOf = doc;
    menuBar()->clear();
    const QList<QMenu*> menus = doc ? doc->Menus() : m_ownMenus;
    for (QMenu* m : menus)
        menuBar()->addMenu(m);
}
