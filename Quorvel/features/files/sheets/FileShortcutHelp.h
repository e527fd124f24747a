#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqml.h>

namespace quorvel {

// The table of the keyboard shortcut help panel (`FileShortcutHelpPanel.sections`): the file
// list's shortcuts in three sections. Titles, key caps and labels are string-table keys (the
// key caps ⌘ ⌥ ⇧ ⌫ read "Ctrl", "Alt", "Shift", "Backspace" through the tables).
class FileShortcutHelp : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // [{title, items: [{keys: [...], label}]}], in table order.
    Q_PROPERTY(QVariantList sections READ sectionList CONSTANT FINAL)

public:
    struct Item {
        QStringList keys;
        QString label;
    };
    struct Section {
        QString title;
        QList<Item> items;
    };

    // Built once per process.
    static const QList<Section> &sections();
    QVariantList sectionList() const;

    static constexpr double kMinimumListHeight = 160;
    // The scroll area's height in a window of this height: the measured list's height when it
    // is measured (above 0) and below the limit, else the limit (the window's height less 166,
    // at least 160).
    Q_INVOKABLE static double listHeight(double windowHeight, double contentHeight);
};

} // namespace quorvel
