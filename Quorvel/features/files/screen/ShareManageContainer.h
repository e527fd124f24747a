#pragma once

#include "Quorvel/features/files/model/FilesViewModel.h"
#include "platform/async/CancelToken.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

namespace quorvel {

// The manage sheet a file list opens for a folder the user shares: while the pane asks for it,
// the family share's manage sheet (through the destinations) shows in the host's window; when
// the sheet ends the pane's request is cleared. Main thread.
class ShareManageContainer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quorvel::FilesViewModel *pane READ pane WRITE setPane NOTIFY paneChanged FINAL)
    Q_PROPERTY(QQuickItem *host READ host WRITE setHost NOTIFY hostChanged FINAL)
    Q_PROPERTY(bool isShown READ isShown NOTIFY shownChanged FINAL)
public:
    explicit ShareManageContainer(QObject *parent = nullptr);
    ~ShareManageContainer() override;

    FilesViewModel *pane() const { return m_pane; }
    void setPane(FilesViewModel *pane);
    QQuickItem *host() const { return m_host; }
    void setHost(QQuickItem *host);
    bool isShown() const { return m_shown; }

signals:
    void paneChanged();
    void hostChanged();
    void shownChanged();

private:
    void follow();
    static QCoro::Task<void> run(QPointer<ShareManageContainer> self);

    QPointer<FilesViewModel> m_pane;
    QPointer<QQuickItem> m_host;
    platform::CancelToken m_token;
    bool m_shown = false;
};

} // namespace quorvel
