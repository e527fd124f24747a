#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace quorvel {

// A file list that lists the files of one label in place of its root folder, as the tags page
// uses it: the page's file view shows `model`; the rest acts on the list while `model` lives.
// The file list's area makes it over its model. Main thread.
struct LabelFilesList {
    // The list's model, for the page's view.
    QPointer<QObject> model;
    // The name of the label whose files it lists; nothing while it lists its root folder.
    std::function<std::optional<QString>()> openLabelName;
    // Lists the files of that label; clearLabel brings the root folder back.
    std::function<void(const QString &id, const QString &name)> showLabel;
    std::function<void()> clearLabel;
    // Runs `changed` in `context` each time the label it lists changes.
    std::function<QMetaObject::Connection(QObject *context, std::function<void()> changed)> onOpenLabelChanged;
};

} // namespace quorvel
