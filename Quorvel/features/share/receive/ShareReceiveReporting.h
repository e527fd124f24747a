#pragma once

#include "CoreZarnKit/share/ShareReceiveService.h"
#include "CoreZarnKit/sharedfolder/FamilyShareService.h"
#include "Quorvel/foundation/components/ReportDialogModel.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace quorvel {

class ShareReceiveViewModel;

// Reporting a received share: the report dialog's entries and state while it is open (the whole
// share, the selection or one entry), its picture uploads and the report sent to the service.
// The sheet reads it as `model_.reporting`. Main thread.
class ShareReceiveReporting : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a part of the receive sheet's model")
    Q_PROPERTY(bool reportOpen READ reportOpen NOTIFY reportChanged FINAL)
    // The report dialog's state while it is open.
    Q_PROPERTY(quorvel::ReportDialogModel *reportDialog READ reportDialog NOTIFY reportChanged FINAL)
    Q_PROPERTY(QStringList reportNames READ reportNames NOTIFY reportChanged FINAL)

public:
    explicit ShareReceiveReporting(ShareReceiveViewModel &receive);

    // The report dialog's entries (the sheet's report box): none while it is closed.
    const std::optional<QList<czk::ShareDetailFile>> &reportBox() const { return m_reportBox; }
    bool reportOpen() const { return m_reportBox.has_value(); }
    QStringList reportNames() const;
    ReportDialogModel *reportDialog() const { return m_reportDialog; }
    // "whole" (the share), "selection" (the selected entries) or one entry's fid.
    Q_INVOKABLE void beginReport(const QString &what);
    Q_INVOKABLE void closeReport();
    // The dialog's picture upload: its token, or none (a failure other than a cancellation toasts).
    QCoro::Task<std::optional<QString>> uploadReportImage(QByteArray data, QString name, int width, int height);
    // The dialog's submit: the reason key, the reason text and the screenshots' identifiers.
    void submitReport(const QString &type, const QString &reason, const QStringList &images);

    QCoro::Task<void> report(QString snapId, QString userId, QList<czk::ShareDetailFile> files, QString type,
                             QString reason, QStringList images);
    czk::FamilyShareService &reportImageUploader();
    // The share as one entry, for a report of the whole share.
    czk::ShareDetailFile wholeShareReportItem() const;

signals:
    void reportChanged();

private:
    ShareReceiveViewModel &m_receive;
    std::unique_ptr<czk::FamilyShareService> m_reportImageUploader;
    std::optional<QList<czk::ShareDetailFile>> m_reportBox;
    ReportDialogModel *m_reportDialog = nullptr;
};

} // namespace quorvel
