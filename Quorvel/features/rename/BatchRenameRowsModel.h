#pragma once

#include "Quorvel/features/rename/BatchRenameViewModel.h"

#include <QAbstractListModel>
#include <QColor>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

// The preview rows of a batch rename for the dialog's list and the CSV table: one row per
// file, in the model's order. A change of the model's rows updates only the rows that changed,
// so a list scrolled far down keeps its place and its delegates. Main thread.
class BatchRenameRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the rows of a BatchRenameViewModel")
    // The red of the changed part of a new name: the view sets the reading red of its window's
    // scheme, so the part reads on the row in light and in dark.
    Q_PROPERTY(QColor highlightColor READ highlightColor WRITE setHighlightColor NOTIFY highlightColorChanged FINAL)
public:
    enum Role {
        FileIdRole = Qt::UserRole + 1,
        NameRole,
        NewNameRole,
        IgnoredRole,
        ManuallyEditedRole,
        IsFolderRole,
        IconAssetRole,
        // The new name as styled text, its changed part bold in highlightColor; names are escaped.
        HighlightedRole,
        // The manual-edit overlay's suffix and first text.
        EditSuffixRole,
        EditTextRole,
        // The CSV table's new-name cell: empty when the name stays.
        CSVNewNameRole,
        // Why the new name cannot be sent (BatchRenameViewModel::rowProblems); empty when it can.
        ProblemRole,
    };

    // The part of the new name a preview marks: `head` and `tail` are equal, character by
    // character, to the ends of the old name; `changed` lies between them. Characters are
    // user-perceived ones, equal when canonically equivalent. The tail is only looked for when
    // the whole old name is not a prefix of the new one.
    struct Highlight {
        QString head;
        QString changed;
        QString tail;
        bool operator==(const Highlight &) const = default;
    };
    static Highlight highlight(const QString &oldName, const QString &newName);
    static QString highlightedText(const QString &oldName, const QString &newName, const QColor &red);
    // The extension kept outside the manual-edit field: a file's last "." and what follows,
    // unless the name's only dot leads it; a folder has none.
    static QString editSuffix(const czk::FileItem &item);
    // The field's first text: the new name without the suffix when it ends with it.
    static QString editText(const BatchRenameViewModel::Row &row);

    explicit BatchRenameRowsModel(BatchRenameViewModel *model);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QColor highlightColor() const { return m_highlightColor; }
    void setHighlightColor(const QColor &color);

signals:
    void highlightColorChanged();

private:
    void modelRowsChanged();

    QPointer<BatchRenameViewModel> m_model;
    // The rows as last announced, to tell which changed.
    QList<BatchRenameViewModel::Row> m_shown;
    QStringList m_problems;
    QColor m_highlightColor;
};

} // namespace quorvel
