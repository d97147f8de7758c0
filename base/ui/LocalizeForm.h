#pragma once
// Puts the edition's texts into a window that was built with text ids.
//
// How a window marks its ids (write them, then call LocalizeForm(this) in the constructor, before
// the pictures are loaded):
//   - the window's caption: setTag(this, 1107);
//   - a label, button, check box, option button or frame (QGroupBox): setTag(control, 1069);
//     its tool tip: setToolTipId(control, 1186);
//   - a menu or menu item: create the QMenu / QAction with the id as its text, e.g.
//     menuBar()->addMenu("1000")->addAction("1001"); separators stay separators;
//   - a toolbar button (a QAction in a QToolBar): setToolTipId(action, 1020), and for its
//     description setDescriptionId(action, id) (a dynamic property "Description");
//   - a status-bar panel (a widget added to a QStatusBar): setToolTipId(panel, 1182);
//   - a tab (QTabBar, or QTabWidget::tabBar()): setTabTag(bar, index, id) for its caption,
//     bar->setTabToolTip(index, "1102") for its tool tip;
//   - a column header of a QTreeWidget / QTableWidget (any QTreeView / QTableView with a model):
//     setColumnTag(view, column, id), or the id as the header text itself.
//
// How each kind of control is treated:
//   window           the caption (windowTitle) from the whole "Tag" read as a number
//   QLabel           "Label": caption from the whole "Tag"; its tool tip is left alone
//   QMenu / QAction  "Menu": caption from its own whole caption (the id), in every menu bar and
//                    menu of the window, submenus included
//   QToolBar         "Toolbar": for each action, the tool tip from its whole tool tip, then the
//                    description from its whole description
//   QStatusBar       "StatusBar": for each panel, the tool tip from its whole tool tip
//   QTabBar          "TabStrip": for each tab, the caption from its tag, then the tool tip from
//                    its whole tool tip (a QTabWidget is localised through its tab bar)
//   QTreeView /      "ListView": each column header from its tag (the header's Qt::UserRole
//   QTableView       data), or from its whole header text when it carries no tag
//   any other widget the number that "Tag" begins with, rounded to a whole number: above 0, it is
//                    the caption (QAbstractButton text, QGroupBox title; kinds without a caption
//                    skip this); then the same with the tool tip
// "Whole" means the text must be a number from end to end: an empty text, a separator "-" or a
// text that was already replaced is not, and the control keeps its value. A text that is a
// number but not an id of the table leaves the control as it is too; nothing is ever reported.
// The tool tip id is read from a dynamic property "ToolTipText" when the control has one, else
// from the tool tip itself; the description likewise from "Description", else the status tip.
// The text goes back where the id was (and a tool tip always into the tool tip).
//
// Tool tips, descriptions, menu captions and id-less headers hold the text afterwards, so a
// second call leaves them alone; captions read from a "Tag" are set again from the table.
//
// Fonts: the table may name a window font (ids 20 and 21), but no edition does, so every window
// keeps the font it was built with, and its controls keep theirs (Qt already hands the window's
// font to every control that has none of its own).
//
// Child windows (dialogs, MDI child windows) are windows of their own and are not walked.
#include <QString>

class QAbstractItemView;
class QAction;
class QObject;
class QTabBar;
class QWidget;

void LocalizeForm(QWidget* window);

// The id helpers a window uses before it calls LocalizeForm.
void setTag(QObject* control, int id);
void setToolTipId(QObject* control, int id);
void setDescriptionId(QAction* button, int id);
void setTabTag(QTabBar* tabs, int index, int id);
void setColumnTag(QAbstractItemView* view, int column, int id);
