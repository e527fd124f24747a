#pragma once

#include "CoreZarnKit/files/FileItem.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace quorvel {

// The rows a pane has selected among the rows it shows, the anchor a range grows from, and the
// rows being dragged out of it. The selection holds ids: a row that leaves the list leaves it
// only when `prune` runs. Main thread.
class FilesPaneSelection : public QObject {
    Q_OBJECT

public:
    // `rows` answers the rows the pane shows, in order, each time it is asked.
    explicit FilesPaneSelection(std::function<const QList<czk::FileItem> &()> rows, QObject *parent = nullptr);

    const QSet<QString> &ids() const { return m_ids; }
    // Announces every assignment, the same set included.
    void set(QSet<QString> ids);
    const std::optional<QString> &anchorId() const { return m_anchorId; }
    void setAnchorId(std::optional<QString> id) { m_anchorId = std::move(id); }
    const QStringList &draggingIds() const { return m_draggingIds; }
    void setDraggingIds(QStringList ids) { m_draggingIds = std::move(ids); }

    void selectAll();
    // The selection and its anchor both go.
    void clear();
    // Keeps only the ids still shown.
    void prune();
    // The selected rows, in the list's order.
    QList<czk::FileItem> selectedItems() const;
    // Moves the selection `step` rows (the arrow keys), growing a range from the anchor when
    // `extending`; the row it lands on, nothing for an empty list or no step.
    std::optional<QString> move(int step, bool extending);

signals:
    void changed();

private:
    QSet<QString> shownIds() const;

    std::function<const QList<czk::FileItem> &()> m_rows;
    QSet<QString> m_ids;
    std::optional<QString> m_anchorId;
    QStringList m_draggingIds;
};

} // namespace quorvel
