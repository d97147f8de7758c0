#pragma once
// Builds a window's menus as the designs give them: every menu and item carries its design name
// as objectName (a menu's own menu action too, so the menu state finds a menu and an item alike
// with findChild<QAction*>(name)), and its text id as caption until LocalizeForm puts the edition's
// text in its place. The menus belong to the window given, so they live and die with it.
//
//   MenuBuilder menus(this);
//   QMenu* file = menus.Menu("mnuFile", 1000);
//   menus.Item(file, "mnuFileNew", 1001, [this] { MenuFileNew(); }, QKeySequence::New);
//   menus.Separator(file, "mnuFileBar0");
//   QMenu* records = menus.SubMenu(exchange, "mnuCalProtocols", 1216);
//   for (QMenu* m : menus.Menus()) menuBar()->addMenu(m);
//
// A menu or item that the design hides and disables: HideAndDisable(item) (for a menu, its
// menuAction()).
#include <QKeySequence>
#include <QList>
#include <functional>

class QAction;
class QMenu;
class QWidget;

class MenuBuilder {
public:
    explicit MenuBuilder(QWidget* window) : m_window(window) {}

    // A menu of the menu bar, in the order of the calls.
    QMenu* Menu(const char* name, int textId);
    // A submenu at the end of `parent`.
    QMenu* SubMenu(QMenu* parent, const char* name, int textId);
    // An item at the end of `menu` that runs `command` when chosen.
    QAction* Item(QMenu* menu, const char* name, int textId, std::function<void()> command,
                  const QKeySequence& shortcut = {});
    // A check-mark item; `command` runs after the mark has changed.
    QAction* CheckItem(QMenu* menu, const char* name, int textId, bool checked,
                       std::function<void()> command);
    // A separator line; named when the design names it.
    QAction* Separator(QMenu* menu, const char* name = nullptr);

    // The menus of the menu bar, in order.
    const QList<QMenu*>& Menus() const { return m_menus; }

    static void HideAndDisable(QAction* itemOrMenuAction);

private:
    QMenu* NamedMenu(QMenu* menu, const char* name);

    QWidget* m_window;
    QList<QMenu*> m_menus;
};
