#pragma once

#include "CoreZarnKit/share/ShareRecords.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QSet>
#include <QtQml/qqml.h>

namespace quorvel {

class ShareViewModel;

// The filtered links of the share-link page as rows with their texts ready to draw (the row's
// columns and badges). Follows the model: a new list or filter replaces the rows, a selection
// change only touches the rows' selected flags. Main thread.
class ShareLinkRows : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the share-link page")
public:
    enum Role {
        ShareCodeRole = Qt::UserRole + 1,
        TitleRole,
        IconRole,
        DetailRole,
        StateTextRole,
        StateIconRole,
        StateToneRole,
        SkipTextRole,
        SkipIconRole,
        SkipToneRole,
        ReceiveLimitRole,
        TrafficRole,
        AccessRole,
        ExpiryRole,
        ReceivedRole,
        ReceivedAtLimitRole,
        SelectedRole,
    };

    explicit ShareLinkRows(QObject *parent = nullptr);

    void setModel(ShareViewModel *model);
    const QList<czk::ShareSnapshot> &links() const { return m_links; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    void reload();
    void selectionDidChange();

    QPointer<ShareViewModel> m_model;
    QList<czk::ShareSnapshot> m_links;
    QSet<QString> m_selected;
};

} // namespace quorvel
