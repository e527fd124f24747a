/*
 * Wraps a file pane in a set of callbacks through which its label can be read, opened, cleared and
 * watched. They hold the pane weakly: once it is gone they report no label, do nothing or return
 * an empty connection.
 */
#include "Quorvel/features/files/model/FilesLabelList.h"

#include "Quorvel/features/files/model/FilesLabels.h"
#include "Quorvel/features/files/model/FilesViewModel.h"

namespace quorvel {

LabelFilesList labelFilesList(FilesViewModel &files)
{
    QPointer<FilesViewModel> list = &files;
    return LabelFilesList{
        .model = &files,
        .openLabelName = [list]() -> std::optional<QString> {
            if (!list || !list->labels()->filter())
                return std::nullopt;
            return list->labels()->filter()->name;
        },
        .showLabel =
            [list](const QString &id, const QString &name) {
                if (list)
                    list->showLabel(id, name);
            },
        .clearLabel =
            [list] {
                if (list)
                    list->clearLabelFilter();
            },
        .onOpenLabelChanged = [list](QObject *context, std::function<void()> changed) -> QMetaObject::Connection {
            if (!list)
                return {};
            // Bound to the context, so the callback is no longer called once that object is
            // destroyed.
            return QObject::connect(list->labels(), &FilesLabels::filterChanged, context, std::move(changed));
        },
    };
}

} // namespace quorvel
