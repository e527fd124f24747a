/*
 * Serves the preview rows to the views, with the marked-up name and the edit field's texts worked
 * out when a role is read. It holds its own copy of the rows and of their problems, matched by
 * position. On a change of the model's rows the copy is compared with the new state, and only the
 * differing rows are announced. Names are compared by user-perceived characters, so a mark never
 * splits one.
 */
#include "Quorvel/features/rename/BatchRenameRowsModel.h"

#include "CoreZarnKit/support/Graphemes.h"
#include "Quorvel/foundation/components/filelist/FileTypeIcon.h"
#include "Quorvel/foundation/ui/Palette.h"

#include <QColor>

namespace quorvel {

namespace {

// Escaped for styled text; blanks kept as they are, not collapsed.
QString escaped(const QString &text)
{
    // Escaping has to come first: done afterwards, it would turn the "&" of each "&nbsp;" into
    // "&amp;" and show the entity as text.
    return text.toHtmlEscaped().replace(u' ', QStringLiteral("&nbsp;"));
}

bool sameCharacter(const QString &a, const QString &b)
{
    // An "é" stored as one code point equals an "e" followed by a combining accent once both are
    // decomposed. The plain comparison first spares that work for identical text.
    return a == b || a.normalized(QString::NormalizationForm_D) == b.normalized(QString::NormalizationForm_D);
}

} // namespace

// From "photo.jpg" to "photo_1.jpg" the prefix is 5 characters; the tail may then take at most
// min(4, 6) = 4, which is ".jpg", leaving "_1" as the changed part.
BatchRenameRowsModel::Highlight BatchRenameRowsModel::highlight(const QString &oldName, const QString &newName)
{
    const QStringList before = czk::graphemeClusters(oldName);
    const QStringList after = czk::graphemeClusters(newName);
    qsizetype prefix = 0;
    while (prefix < before.size() && prefix < after.size() && sameCharacter(before[prefix], after[prefix]))
        ++prefix;
    qsizetype suffix = 0;
    if (prefix < before.size()) {
        // The limit keeps the tail from overlapping the head. For "aa" becoming "a" the prefix
        // takes the only character and the limit is 0; without it the tail would repeat that "a".
        const qsizetype most = std::min(before.size() - prefix, after.size() - prefix);
        while (suffix < most
               && sameCharacter(before[before.size() - 1 - suffix], after[after.size() - 1 - suffix]))
            ++suffix;
    }
    Highlight result;
    // All three parts are cut from the new name, so joined they give exactly that name, in its own
    // spelling.
    result.head = after.mid(0, prefix).join(QString());
    result.changed = after.mid(prefix, after.size() - prefix - suffix).join(QString());
    result.tail = after.mid(after.size() - suffix).join(QString());
    return result;
}

QString BatchRenameRowsModel::highlightedText(const QString &oldName, const QString &newName, const QColor &red)
{
    const Highlight parts = highlight(oldName, newName);
    QString text = escaped(parts.head);
    // A pure deletion, such as "abc" to "ac", leaves nothing between head and tail, so nothing is
    // marked.
    if (!parts.changed.isEmpty())
        text += QStringLiteral("<b><font color=\"%1\">%2</font></b>")
                    .arg(red.name(), escaped(parts.changed));
    return text + escaped(parts.tail);
}

QString BatchRenameRowsModel::editSuffix(const czk::FileItem &item)
{
    if (item.isFolder)
        return {};
    const qsizetype dot = item.name.lastIndexOf(u'.');
    // "a.tar.gz" gives ".gz". A dot at position 0, as in ".profile", or no dot at all (-1) gives
    // no suffix.
    return dot > 0 ? item.name.mid(dot) : QString();
}

QString BatchRenameRowsModel::editText(const BatchRenameViewModel::Row &row)
{
    const QString suffix = editSuffix(row.item);
    // BatchRenameRows::commitManualEdit puts the suffix back, so leaving it in the field would
    // double it.
    if (!suffix.isEmpty() && row.newName.endsWith(suffix))
        return row.newName.chopped(suffix.size());
    return row.newName;
}

// The copies are filled here, so later signals have a state to be compared with. The light
// scheme's red holds until a view sets its own.
BatchRenameRowsModel::BatchRenameRowsModel(BatchRenameViewModel *model)
    : QAbstractListModel(model), m_model(model), m_shown(model->rows()), m_problems(model->rowProblems()),
      m_highlightColor(ReadableColors::dangerText.resolve(ColorScheme::light))
{
    connect(model, &BatchRenameViewModel::rowsChanged, this, &BatchRenameRowsModel::modelRowsChanged);
}

void BatchRenameRowsModel::modelRowsChanged()
{
    const auto &rows = m_model->rows();
    // A row's problem may change with another row's name.
    QStringList problems = m_model->rowProblems();
    // With differing counts the positions no longer correspond, so everything is replaced. This
    // also keeps the loop below within both lists.
    if (rows.size() != m_shown.size() || problems.size() != m_problems.size()) {
        beginResetModel();
        m_shown = rows;
        m_problems = std::move(problems);
        endResetModel();
        return;
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows[i] == m_shown[i] && problems[i] == m_problems[i])
            continue;
        // The copy is updated before the signal, because views may call data() while it is being
        // emitted.
        m_shown[i] = rows[i];
        m_problems[i] = problems[i];
        const QModelIndex at = index(int(i));
        emit dataChanged(at, at);
    }
}

void BatchRenameRowsModel::setHighlightColor(const QColor &color)
{
    if (color == m_highlightColor)
        return;
    m_highlightColor = color;
    emit highlightColorChanged();
    // Only the marked-up name depends on the colour, so views are told to read just that role
    // again. An empty list has no first row to name.
    if (!m_shown.isEmpty())
        emit dataChanged(index(0), index(int(m_shown.size()) - 1), {HighlightedRole});
}

int BatchRenameRowsModel::rowCount(const QModelIndex &parent) const
{
    // The count comes from the announced copy, not from the live rows, so it changes only within a
    // reset.
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant BatchRenameRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown.size())
        return {};
    const BatchRenameViewModel::Row &row = m_shown[index.row()];
    switch (role) {
    case FileIdRole:
        return row.item.id;
    case NameRole:
        return row.item.name;
    case NewNameRole:
        return row.newName;
    case IgnoredRole:
        return row.ignored;
    case ManuallyEditedRole:
        return row.manuallyEdited;
    case IsFolderRole:
        return row.item.isFolder;
    case IconAssetRole:
        return FileTypeIcon::assetName(row.item);
    case HighlightedRole:
        return highlightedText(row.item.name, row.newName, m_highlightColor);
    case EditSuffixRole:
        return editSuffix(row.item);
    case EditTextRole:
        return editText(row);
    case CSVNewNameRole:
        // An empty new name counts as unchanged too and leaves the cell blank.
        return row.isChanged() ? row.newName : QString();
    case ProblemRole:
        return m_problems.value(index.row());
    default:
        return {};
    }
}

QHash<int, QByteArray> BatchRenameRowsModel::roleNames() const
{
    // QML delegates reach the roles by these names, so a new role needs an entry here as well as a
    // case in data().
    return {{FileIdRole, "fileId"},
            {NameRole, "name"},
            {NewNameRole, "newName"},
            {IgnoredRole, "ignored"},
            {ManuallyEditedRole, "manuallyEdited"},
            {IsFolderRole, "isFolder"},
            {IconAssetRole, "iconAsset"},
            {HighlightedRole, "highlighted"},
            {EditSuffixRole, "editSuffix"},
            {EditTextRole, "editText"},
            {CSVNewNameRole, "csvNewName"},
            {ProblemRole, "problem"}};
}

} // namespace quorvel
