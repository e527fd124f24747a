/*
 * Turns the clashes of a pending move into rows and counts to display, and two policies into an
 * action for each source id. All of it is computed on demand from m_conflicts and the two action
 * fields, so the single changed signal makes every bound property read again.
 */
#include "Quorvel/features/files/sheets/MoveConflictChoices.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/components/filelist/FileTypeIcon.h"
#include "Quorvel/features/files/model/FilesOperationRunner.h"
#include "Quorvel/features/files/model/FilesViewModel.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

#include <QFileInfo>

namespace quorvel {

using Kind = czk::MoveConflict::Kind;
using Action = czk::MoveConflictAction;

// Starts without clashes; setPane() fills them in.
MoveConflictChoices::MoveConflictChoices(QObject *parent) : MoveConflictChoices({}, parent) {}

MoveConflictChoices::MoveConflictChoices(QList<czk::MoveConflict> conflicts, QObject *parent)
    : QObject(parent), m_conflicts(std::move(conflicts))
{
    // The message and the rows' labels follow a change of language while the sheet is open.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &MoveConflictChoices::changed);
}

// The clashes are copied when the pane changes. Setting the same pane again returns early and does
// not read its prompt anew.
void MoveConflictChoices::setPane(FilesViewModel *pane)
{
    if (!setIfChanged(m_pane, pane))
        return;
    // The conditional yields a temporary optional, which the const reference keeps alive to the
    // end of the function. A null pane gives an empty one, and so no clashes.
    const auto &prompt = pane ? pane->operations()->moveConflictPrompt() : std::nullopt;
    m_conflicts = prompt ? prompt->check.conflicts : QList<czk::MoveConflict>{};
    emit changed();
}

QString MoveConflictChoices::message() const
{
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("目标目录已存在 %lld 个同名项目，请选择处理方式"),
                                                   qint64(m_conflicts.size()));
}

QVariantList MoveConflictChoices::rows() const
{
    QVariantList rows;
    for (const czk::MoveConflict &conflict : m_conflicts) {
        // A folder gets no suffix, since a dot in its name marks no file type. For files only the
        // part after the last dot counts: "a.tar.gz" gives "gz".
        const QString ext = conflict.sourceIsFolder ? QString() : QFileInfo(conflict.sourceName).suffix();
        QString label;
        // With mismatches and folder pairs tested first, the last branch is left to file pairs.
        if (czk::MoveConflict::isTypeMismatch(conflict.kind))
            label = czk::AppLanguageBundle::localized(QStringLiteral("类型不同"));
        else if (conflict.kind == Kind::folderFolder)
            label = czk::AppLanguageBundle::localized(QStringLiteral("同名文件夹"));
        else
            label = czk::AppLanguageBundle::localized(QStringLiteral("同名文件"));
        rows << QVariantMap{{QStringLiteral("id"), conflict.sourceFid},
                            {QStringLiteral("name"), conflict.sourceName},
                            {QStringLiteral("assetName"), FileTypeIcon::assetName(conflict.sourceIsFolder, ext)},
                            {QStringLiteral("label"), label}};
    }
    return rows;
}

int MoveConflictChoices::count(Kind kind) const
{
    return int(std::count_if(m_conflicts.cbegin(), m_conflicts.cend(),
                             [kind](const czk::MoveConflict &conflict) { return conflict.kind == kind; }));
}

int MoveConflictChoices::mismatchCount() const
{
    // A mismatch can run either way, file against folder or folder against file, and both count.
    return count(Kind::fileFolder) + count(Kind::folderFile);
}

// These strings are the ones the two setters accept, so a value read from a property can be
// written back.
QString MoveConflictChoices::raw(Action action)
{
    switch (action) {
    case Action::replace:
        return QStringLiteral("replace");
    case Action::merge:
        return QStringLiteral("merge");
    case Action::keepBoth:
        break;
    }
    return QStringLiteral("keepBoth");
}

// A string other than "replace", even "merge", selects keepBoth.
void MoveConflictChoices::setFileAction(const QString &action)
{
    // Files are never merged.
    m_fileAction = action == QLatin1String("replace") ? Action::replace : Action::keepBoth;
    emit changed();
}

// A string other than "merge", even "replace", selects keepBoth.
void MoveConflictChoices::setFolderAction(const QString &action)
{
    // Folders are never replaced.
    m_folderAction = action == QLatin1String("merge") ? Action::merge : Action::keepBoth;
    emit changed();
}

// With replace and merge chosen, a file clash f1, a folder clash d1 and a mismatch x1 give {f1:
// replace, d1: merge}; x1 has no entry.
QMap<QString, Action> MoveConflictChoices::resolutions() const
{
    QMap<QString, Action> map;
    for (const czk::MoveConflict &conflict : m_conflicts) {
        if (conflict.kind == Kind::fileFile)
            map.insert(conflict.sourceFid, m_fileAction);
    }
    for (const czk::MoveConflict &conflict : m_conflicts) {
        if (conflict.kind == Kind::folderFolder)
            map.insert(conflict.sourceFid, m_folderAction);
    }
    return map;
}

QVariantMap MoveConflictChoices::resolutionMap() const
{
    QVariantMap map;
    const auto resolved = resolutions();
    for (auto it = resolved.cbegin(); it != resolved.cend(); ++it)
        map.insert(it.key(), raw(it.value()));
    return map;
}

FilesViewModel *MoveConflictChoices::pane() const
{
    return m_pane;
}

} // namespace quorvel
