#include "base/ui/LocalizeForm.h"

#include "base/ClassicConversions.h"
#include "base/StringTable.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <optional>

namespace {

const char* const kTag = "Tag";
const char* const kToolTipText = "ToolTipText";
const char* const kDescription = "Description";

// The whole text read as a whole number (a half to the even neighbour); nothing for an empty
// text, a "-", or a text that was already replaced.
std::optional<int> wholeNumber(const QString& text) {
    const Classic::Result<int> id = Classic::CInt(QStringView(text));
    return id.ok() ? std::optional<int>(id.value) : std::nullopt;
}

// The number a text begins with, taken to the nearest whole number; 0 when it begins with none.
int leadingNumber(const QString& text) {
    const Classic::Result<int> id = Classic::CInt(Classic::Val(QStringView(text)).value);
    return id.ok() ? id.value : 0;
}

std::optional<QString> textOf(std::optional<int> id) {
    if (!id)
        return std::nullopt;
    return StringTable::current().find(*id);
}

QString tagOf(const QObject* o) {
    return o->property(kTag).toString();
}

// The tool tip id's home: the "ToolTipText" property when the control has one, else the tool
// tip itself. Writing puts the text in both places, so the control reads as localised either way.
QString toolTipSource(const QObject* o, const QString& toolTip) {
    const QVariant v = o->property(kToolTipText);
    return v.isValid() ? v.toString() : toolTip;
}

void setWidgetToolTip(QWidget* w, const QString& text) {
    w->setToolTip(text);
    if (w->property(kToolTipText).isValid())
        w->setProperty(kToolTipText, text);
}

void localizeMenuItem(QAction* item) {
    if (item->isSeparator())
        return;
    if (auto text = textOf(wholeNumber(item->text())))
        item->setText(*text);
}

void localizeToolbar(QToolBar* bar) {
    for (QAction* button : bar->actions()) {
        if (button->isSeparator())
            continue;
        if (auto text = textOf(wholeNumber(toolTipSource(button, button->toolTip())))) {
            button->setToolTip(*text);
            if (button->property(kToolTipText).isValid())
                button->setProperty(kToolTipText, *text);
        }
        const QVariant description = button->property(kDescription);
        const QString source = description.isValid() ? description.toString() : button->statusTip();
        if (auto text = textOf(wholeNumber(source))) {
            if (description.isValid())
                button->setProperty(kDescription, *text);
            else
                button->setStatusTip(*text);
        }
    }
}

void localizeStatusBar(QStatusBar* bar) {
    for (QObject* child : bar->children()) {
        auto* panel = qobject_cast<QWidget*>(child);
        if (!panel || panel->isWindow())
            continue;
        if (auto text = textOf(wholeNumber(toolTipSource(panel, panel->toolTip()))))
            setWidgetToolTip(panel, *text);
    }
}

void localizeTabs(QTabBar* tabs) {
    for (int i = 0; i < tabs->count(); ++i) {
        if (auto text = textOf(wholeNumber(tabs->tabData(i).toString())))
            tabs->setTabText(i, *text);
        if (auto text = textOf(wholeNumber(tabs->tabToolTip(i))))
            tabs->setTabToolTip(i, *text);
    }
}

void localizeColumnHeaders(QAbstractItemView* view) {
    QAbstractItemModel* model = view->model();
    if (!model)
        return;
    for (int c = 0; c < model->columnCount(); ++c) {
        const QVariant tag = model->headerData(c, Qt::Horizontal, Qt::UserRole);
        const QString source =
            tag.isValid() && !tag.toString().isEmpty()
                ? tag.toString()
                : model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        if (auto text = textOf(wholeNumber(source)))
            model->setHeaderData(c, Qt::Horizontal, *text, Qt::DisplayRole);
    }
}

void localizeLabel(QLabel* label) {
    if (auto text = textOf(wholeNumber(tagOf(label))))
        label->setText(*text);
}

void localizeOther(QWidget* w) {
    const int captionId = leadingNumber(tagOf(w));
    if (captionId > 0) {
        if (auto text = textOf(captionId)) {
            if (auto* button = qobject_cast<QAbstractButton*>(w))
                button->setText(*text);
            else if (auto* frame = qobject_cast<QGroupBox*>(w))
                frame->setTitle(*text);
        }
    }
    const int toolTipId = leadingNumber(toolTipSource(w, w->toolTip()));
    if (toolTipId > 0) {
        if (auto text = textOf(toolTipId))
            setWidgetToolTip(w, *text);
    }
}

// The window's controls in their order, and the items of its menus.
struct Controls {
    QList<QWidget*> widgets;
    QList<QAction*> menuItems;
    QSet<QAction*> seen;

    void addMenuItems(const QList<QAction*>& items) {
        for (QAction* item : items) {
            if (seen.contains(item))
                continue;
            seen.insert(item);
            menuItems << item;
            if (QMenu* sub = item->menu())
                addMenuItems(sub->actions());
        }
    }

    void collect(QWidget* parent) {
        for (QObject* child : parent->children()) {
            if (auto* menu = qobject_cast<QMenu*>(child)) {
                addMenuItems({menu->menuAction()});
                addMenuItems(menu->actions());
                continue;
            }
            auto* w = qobject_cast<QWidget*>(child);
            if (!w || w->isWindow() || qobject_cast<QMdiSubWindow*>(w))
                continue; // another window with its own load
            if (auto* bar = qobject_cast<QMenuBar*>(w)) {
                addMenuItems(bar->actions());
                continue;
            }
            // A toolbar's buttons belong to its actions, which the toolbar rule handles.
            if (qobject_cast<QToolButton*>(w) && qobject_cast<QToolBar*>(parent))
                continue;
            widgets << w;
            // Status-bar panels and the tab bar's own buttons are part of their control.
            if (!qobject_cast<QStatusBar*>(w) && !qobject_cast<QTabBar*>(w))
                collect(w);
        }
    }
};

void localizeControl(QWidget* w) {
    if (auto* label = qobject_cast<QLabel*>(w))
        localizeLabel(label);
    else if (auto* toolbar = qobject_cast<QToolBar*>(w))
        localizeToolbar(toolbar);
    else if (auto* statusBar = qobject_cast<QStatusBar*>(w))
        localizeStatusBar(statusBar);
    else if (auto* tabs = qobject_cast<QTabBar*>(w))
        localizeTabs(tabs);
    else if (qobject_cast<QTabWidget*>(w))
        return; // a tab strip with pages: its tab bar and the pages' controls come on their own
    else if (qobject_cast<QTreeView*>(w) || qobject_cast<QTableView*>(w))
        localizeColumnHeaders(static_cast<QAbstractItemView*>(w));
    else
        localizeOther(w);
}

} // namespace

void LocalizeForm(QWidget* window) {
    if (!window)
        return;
    if (auto text = textOf(wholeNumber(tagOf(window))))
        window->setWindowTitle(*text);

    // The window font of the table: no edition holds ids 20 and 21, but a table that did would
    // set it here.
    const auto fontName = StringTable::current().find(20);
    const auto fontSize = StringTable::current().find(21);
    if (fontName && fontSize) {
        if (auto points = wholeNumber(*fontSize); points && *points > 0) {
            QFont font = window->font();
            font.setFamily(*fontName);
            font.setPointSize(*points);
            window->setFont(font);
        }
    }

    Controls controls;
    controls.collect(window);
    // Menus first: an action shared with a toolbar must carry its caption before the toolbar
    // rule reads its tool tip, which Qt derives from the caption when none was set.
    for (QAction* item : controls.menuItems)
        localizeMenuItem(item);
    for (QWidget* w : controls.widgets)
        localizeControl(w);
}

void setTag(QObject* control, int id) {
    if (control)
        control->setProperty(kTag, QString::number(id));
}

void setToolTipId(QObject* control, int id) {
    if (auto* w = qobject_cast<QWidget*>(control))
        w->setToolTip(QString::number(id));
    else if (auto* a = qobject_cast<QAction*>(control))
        a->setToolTip(QString::number(id));
    else if (control)
        control->setProperty(kToolTipText, QString::number(id));
}

void setDescriptionId(QAction* button, int id) {
    // Kept out of the status tip: Qt would show a status tip over the status-bar panels whenever
    // the pointer rests on the button.
    if (button)
        button->setProperty(kDescription, QString::number(id));
}

void setTabTag(QTabBar* tabs, int index, int id) {
    if (tabs)
        tabs->setTabData(index, QString::number(id));
}

void setColumnTag(QAbstractItemView* view, int column, int id) {
    if (view && view->model())
        view->model()->setHeaderData(column, Qt::Horizontal, QString::number(id), Qt::UserRole);
}
