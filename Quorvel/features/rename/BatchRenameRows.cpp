/*
 * Keeps one row per file and judges which new names can be sent. Names reach the rows from a
 * preview, through applyNames, or from the user, through a typed name or the ignore switch. The
 * ignored flag stands between the two: applyNames passes over rows that carry it. User edits emit
 * changed first and then ask for the session again, while a preview's names only emit changed.
 */
#include "Quorvel/features/rename/BatchRenameRows.h"

#include "CoreZarnKit/files/FileNameRule.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/Blanks.h"
#include "Quorvel/features/rename/BatchRenameNotices.h"
#include "Quorvel/features/rename/BatchRenameRowsModel.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

namespace quorvel {

BatchRenameRows::BatchRenameRows(QList<czk::FileItem> items, BatchRenameNotices &notices,
                                 std::function<void(bool)> reopenSession, QObject *parent)
    : QObject(parent), m_notices(notices), m_reopenSession(std::move(reopenSession))
{
    for (auto &item : items) {
        // The name is copied first because the item is moved into the row ahead of it. Starting
        // with its own name, a row counts as unchanged.
        const QString name = item.name;
        m_rows.append(Row{std::move(item), name, false, false});
    }
    m_listModel = new BatchRenameRowsModel(this);
    // The count line is built at each read, so a language switch only has to be announced.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &BatchRenameRows::textsChanged);
}

qsizetype BatchRenameRows::indexOf(const QString &id) const
{
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].item.id == id)
            return i;
    }
    return -1;
}

QList<czk::BatchRenameEntry> BatchRenameRows::entries() const
{
    QList<czk::BatchRenameEntry> entries;
    for (const Row &row : m_rows)
        entries.append(czk::BatchRenameEntry{row.item, row.newName, row.ignored});
    return entries;
}

QStringList BatchRenameRows::fileIds() const
{
    QStringList ids;
    for (const Row &row : m_rows)
        ids << row.item.id;
    return ids;
}

QStringList BatchRenameRows::fileNames() const
{
    QStringList names;
    for (const Row &row : m_rows)
        names << row.item.name;
    return names;
}

void BatchRenameRows::applyNames(const QList<czk::BatchRenamePreviewName> &names)
{
    // Names are matched by file id, not by position; ids without a row are dropped, and the last
    // of several names for one id wins.
    QHash<QString, QString> byId;
    for (const auto &name : names)
        byId.insert(name.fileId, name.newName);
    bool didChange = false;
    for (Row &row : m_rows) {
        auto it = byId.constFind(row.item.id);
        if (row.ignored || it == byId.constEnd() || row.newName == *it)
            continue;
        row.newName = *it;
        didChange = true;
    }
    if (didChange)
        emit changed();
}

void BatchRenameRows::commitManualEdit(const QString &id, const QString &name)
{
    const qsizetype index = indexOf(id);
    if (index < 0)
        return;
    const QString typed = czk::trimmedBlanks(name).toString();
    if (typed.isEmpty()) {
        m_notices.setToast(BatchRenameNotices::text("名称不能为空"));
        return;
    }
    Row &row = m_rows[index];
    // The extension comes from the file's present name, not from the typed text: for "a.txt",
    // typing "b" gives "b.txt", and typing "b.md" gives "b.md.txt".
    row.newName = typed + BatchRenameRowsModel::editSuffix(row.item);
    // Without this flag the next preview would overwrite the typed name. A manually edited row is
    // therefore always an ignored one too.
    row.ignored = true;
    row.manuallyEdited = true;
    emit changed();
    m_reopenSession(false);
}

void BatchRenameRows::toggleIgnored(const QString &id)
{
    const qsizetype index = indexOf(id);
    if (index < 0)
        return;
    Row &row = m_rows[index];
    // Leaving a row out puts its own name back. Taking it in again keeps the present name, even a
    // typed one, until a preview replaces it, which is why the session is reopened with a preview
    // to follow.
    row.ignored = !row.ignored;
    if (row.ignored)
        row.newName = row.item.name;
    else
        row.manuallyEdited = false;
    emit changed();
    m_reopenSession(true);
}

qint64 BatchRenameRows::changedCount() const
{
    return std::count_if(m_rows.cbegin(), m_rows.cend(), [](const Row &row) { return row.isChanged(); });
}

QMap<QString, QString> BatchRenameRows::changedNames() const
{
    QMap<QString, QString> names;
    for (const Row &row : m_rows) {
        if (row.isChanged())
            names.insert(row.item.id, row.newName);
    }
    return names;
}

void BatchRenameRows::setFolderNames(QSet<QString> names)
{
    if (m_folderNames == names)
        return;
    m_folderNames = std::move(names);
    emit changed();
}

QStringList BatchRenameRows::problems() const
{
    // The names the folder holds once the rename is done: the rows' new or kept names, and the
    // folder's other entries.
    QSet<QString> others = m_folderNames;
    // All final names are counted before any row is judged, since a row may clash with one further
    // down.
    QHash<QString, qsizetype> finalNames;
    for (const Row &row : m_rows) {
        // The row itself speaks for its old name, so that name counts as taken only if a row ends
        // up with it. With "a" becoming "b" and "b" becoming "c", nothing clashes; if "b" stays,
        // "b" is counted twice and the first row is marked.
        others.remove(row.item.name);
        ++finalNames[row.isChanged() ? row.newName : row.item.name];
    }
    QStringList problems;
    problems.reserve(m_rows.size());
    for (const Row &row : m_rows) {
        if (!row.isChanged()) {
            // Rows that stay still get an entry, because the rows model pairs problems with rows
            // by position.
            problems << QString();
            continue;
        }
        // A row's own new name is counted once, so only a count above 1 means another row has it.
        const bool clashes = others.contains(row.newName) || finalNames.value(row.newName) > 1;
        // The clash is settled above, so the rule is given just the clashing name, or an empty
        // set.
        problems << czk::FileNameRule::messageFor(row.newName, clashes ? QSet<QString>{row.newName} : QSet<QString>{});
    }
    return problems;
}

QString BatchRenameRows::countLineText() const
{
    // The cast gives %lld the 64-bit number it expects, whatever the width of qsizetype.
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("共 %lld 项，将实时展示重命名效果"),
                                                   qint64(m_rows.size()));
}

} // namespace quorvel
