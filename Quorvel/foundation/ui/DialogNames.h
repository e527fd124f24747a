#pragma once

#include <QObject>

class QQuickItem;
class QQuickWindow;

namespace quorvel {

// Screen readers tell a dialog by its name: every dialog of the program (a modal popup in its
// window, or a sheet's window of its own) is named by its heading, the first shown text of it
// whose accessible role is a heading, or the popup's `dialogName` where the view draws no heading
// of its own (a web page's) or where its heading changes with its state (the update check's),
// unless its view names it; a picker's list (a `ComboBox`'s popup) is named as its picker. The
// name is read when the dialog shows, when its `dialogName` changes and when the language changes.
//
// Every popup menu (a Qt Quick `Menu`) is named by its `title`, which says what the menu is for
// ("文件菜单"; a menu shown without one is a warning), and opens with its first item that can be
// chosen current, the keyboard on it, so that a screen reader reads the item and the arrows go
// on from there (unless its `opensAtFirstItem` is false: a menu of the menu bar that the pointer
// opened).
class DialogNames : public QObject {
    Q_OBJECT

public:
    // Installs the watch on the application once; later calls do nothing.
    static void install();

    // The dialog's heading as screen readers read it, or empty: the first shown item below
    // `root`, in reading order, whose accessible role is a heading.
    static QString headingOf(QQuickItem *root);
    // Names a shown dialog (a popup's own item, or a window) by its heading now.
    static void nameDialog(QQuickItem *popupItem);
    static void nameWindow(QQuickWindow *window);
    // Makes the first item of a shown menu that can be chosen its current one, unless it has one.
    static void focusFirstItem(QQuickItem *popupItem);
    // Gives an item that Qt Quick made, with no `Accessible` of ours, its accessible name (a row
    // of Qt's own file dialog).
    static void setAccessibleName(QQuickItem *item, const QString &name);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchWindow(QQuickWindow *window);
    void watchOverlay(QQuickItem *overlay);
    void watchPopupItem(QQuickItem *popupItem);
};

} // namespace quorvel
