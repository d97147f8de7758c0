/*
 * Creates menus and items owned by the given window. Each gets its design name as objectName and
 * its text id as its caption, and each item's triggered signal runs a stored command. Menu only
 * records top-level menus in m_menus, and the caller adds them to the menu bar in order. SubMenu,
 * Item, CheckItem and Separator append to the menu they are given.
 */
#include "base/ui/MenuBuilder.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

QMenu* MenuBuilder::NamedMenu(QMenu* menu, const char* name) {
    menu->setObjectName(QLatin1String(name));
    // The menu's own action gets the same name, so a lookup by QAction name finds a menu as well
    // as an item.
    menu->menuAction()->setObjectName(QLatin1String(name));
    return menu;
}

QMenu* MenuBuilder::Menu(const char* name, int textId) {
    // The window is the parent, but nothing is added to a menu bar here. The caption stays
    // "1000"-style until LocalizeForm replaces it.
    QMenu* menu = NamedMenu(new QMenu(QString::number(textId), m_window), name);
    m_menus << menu;
    return menu;
}

QMenu* MenuBuilder::SubMenu(QMenu* parent, const char* name, int textId) {
    return NamedMenu(parent->addMenu(QString::number(textId)), name);
}

QAction* MenuBuilder::Item(QMenu* menu, const char* name, int textId, std::function<void()> command,
                           const QKeySequence& shortcut) {
    QAction* item = menu->addAction(QString::number(textId));
    item->setObjectName(QLatin1String(name));
    if (!shortcut.isEmpty())
        item->setShortcut(shortcut);
    // Using m_window as context drops the connection when the window dies. An empty command makes
    // choosing the item do nothing.
    QObject::connect(item, &QAction::triggered, m_window, [command = std::move(command)] {
        if (command)
            command();
    });
    return item;
}

QAction* MenuBuilder::CheckItem(QMenu* menu, const char* name, int textId, bool checked,
                                std::function<void()> command) {
    // Qt emits triggered after a checkable action has toggled, so the command sees the new check
    // state.
    QAction* item = Item(menu, name, textId, std::move(command));
    item->setCheckable(true);
    item->setChecked(checked);
    return item;
}

QAction* MenuBuilder::Separator(QMenu* menu, const char* name) {
    QAction* bar = menu->addSeparator();
    if (name)
        bar->setObjectName(QLatin1String(name));
    return bar;
}

void MenuBuilder::HideAndDisable(QAction* itemOrMenuAction) {
    itemOrMenuAction->setVisible(false);
    itemOrMenuAction->setEnabled(false);
}
