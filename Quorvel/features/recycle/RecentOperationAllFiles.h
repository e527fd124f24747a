#pragma once

#include "CoreZarnKit/fileops/RecentOperationGroup.h"
#include "Quorvel/foundation/ui/UiText.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqml.h>

namespace quorvel {

// The all-files sheet of one group: its title, count and files, loading the missing ones.
class RecentOperationAllFiles : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the recent-operations page")
    // Looked up as they are read: they follow a change of language while the sheet is open.
    Q_PROPERTY(QString title READ title NOTIFY changed FINAL)
    Q_PROPERTY(QString totalText READ totalText NOTIFY changed FINAL)
    Q_PROPERTY(bool loading READ loading NOTIFY changed FINAL)
    Q_PROPERTY(QVariantList files READ files NOTIFY changed FINAL)
public:
    RecentOperationAllFiles(UiText title, UiText totalText, QList<czk::RecentOperationItem> items,
                            QObject *parent = nullptr);
    QString title() const { return m_title.text(); }
    QString totalText() const { return m_totalText.text(); }
    bool loading() const { return m_loading; }
    void setLoading(bool on);
    QVariantList files() const;
    const QList<czk::RecentOperationItem> &items() const { return m_items; }
    void setItems(QList<czk::RecentOperationItem> items);

signals:
    void changed();

private:
    UiText m_title;
    UiText m_totalText;
    bool m_loading = false;
    QList<czk::RecentOperationItem> m_items;
};

} // namespace quorvel
