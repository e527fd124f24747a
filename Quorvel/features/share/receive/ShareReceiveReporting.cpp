/*
 * Carries a report from choosing its entries to sending it. beginReport fills the report box and
 * builds a dialog model whose callbacks lead back to uploadReportImage and submitReport;
 * submitReport takes the entries out, closes the dialog and starts the request. The box and the
 * dialog pointer change together before reportChanged is emitted, so the views read a matching
 * pair. Work that finishes later holds a QPointer, because this object can be gone by then.
 */
#include "Quorvel/features/share/receive/ShareReceiveReporting.h"

#include "CoreZarnKit/api/APIError.h"
#include "Quorvel/features/share/ShareReceiveViewModel.h"
#include "platform/log/LogCaught.h"

#include <QPointer>

#include <algorithm>

namespace quorvel {

using czk::ShareDetailFile;

ShareReceiveReporting::ShareReceiveReporting(ShareReceiveViewModel &receive) : QObject(&receive), m_receive(receive) {}

QCoro::Task<void> ShareReceiveReporting::report(QString snapId, QString userId, QList<ShareDetailFile> files, QString type,
                                                QString reason, QStringList images)
{
    // Taken before the first suspension: after the co_await this object may have been destroyed,
    // so members are touched only once `self` has been tested.
    QPointer<ShareReceiveReporting> self(this);
    try {
        // The images travel as one comma-separated string: the identifiers "a" and "b" go out as
        // "a,b", and an empty list as an empty string.
        co_await m_receive.service().report(snapId, userId, files, type, reason, images.join(QLatin1Char(',')),
                                            m_receive.lifetime());
    } catch (const std::exception &e) {
        const auto *api = dynamic_cast<const czk::APIError *>(&e);
        // A cancelled request ends without a toast.
        if (self && api && !api->isCancelled())
            self->m_receive.showToast(UiText::verbatim(api->userMessage()), true);
        co_return;
    } catch (...) {
        platform::logCaught("ShareReceiveReporting：举报分享");
        co_return;
    }
    if (!self)
        co_return;
    m_receive.showToast(UiText::key(QStringLiteral("举报已提交，我们会尽快处理")), false);
    m_receive.clearSelection();
}

czk::FamilyShareService &ShareReceiveReporting::reportImageUploader()
{
    // Created on first use and then kept, so a report without pictures never builds the service.
    if (!m_reportImageUploader)
        m_reportImageUploader = std::make_unique<czk::FamilyShareService>(m_receive.services().screen.api);
    return *m_reportImageUploader;
}

ShareDetailFile ShareReceiveReporting::wholeShareReportItem() const
{
    ShareDetailFile item;
    if (const std::optional<czk::ShareSnapInfo> &info = m_receive.info()) {
        item.name = info->title;
        item.isFolder = info->fileCategory == 0;
        item.size = info->fileSize;
        // Only the part after the last dot counts: "a.tar.gz" gives "gz", and a name without a dot
        // leaves the extension unset.
        const qsizetype dot = item.name.lastIndexOf(QLatin1Char('.'));
        if (dot >= 0)
            item.ext = item.name.mid(dot + 1);
    }
    if (const std::optional<czk::ShareOwner> &owner = m_receive.owner()) {
        item.uploaderName = owner->userName;
        item.uploaderUid = owner->userId;
    }
    return item;
}

QStringList ShareReceiveReporting::reportNames() const
{
    QStringList names;
    if (m_reportBox)
        for (const ShareDetailFile &file : *m_reportBox)
            names << file.name;
    return names;
}

void ShareReceiveReporting::beginReport(const QString &what)
{
    if (what == QStringLiteral("whole")) {
        m_reportBox = QList<ShareDetailFile>{wholeShareReportItem()};
    } else if (what == QStringLiteral("selection")) {
        m_reportBox = m_receive.selectedFiles();
    } else {
        const QList<ShareDetailFile> &files = m_receive.files();
        const auto found = std::find_if(files.cbegin(), files.cend(), [&](const ShareDetailFile &f) { return f.fid == what; });
        // An unknown fid returns before anything has changed, so a dialog that is already open
        // stays as it was.
        if (found == files.cend())
            return;
        m_reportBox = QList<ShareDetailFile>{*found};
    }
    if (m_reportDialog)
        m_reportDialog->deleteLater();
    QPointer<ShareReceiveReporting> self(this);
    m_reportDialog = new ReportDialogModel(
        *m_reportBox,
        [self](QByteArray data, QString name, int width, int height) -> QCoro::Task<std::optional<QString>> {
            if (!self)
                co_return std::nullopt;
            co_return co_await self->uploadReportImage(std::move(data), std::move(name), width, height);
        },
        [self](QList<ShareDetailFile>, QString type, QString reason, QStringList images) {
            if (self)
                self->submitReport(type, reason, images);
        },
        this);
    connect(m_reportDialog, &ReportDialogModel::dismissRequested, this, &ShareReceiveReporting::closeReport);
    emit reportChanged();
}

void ShareReceiveReporting::closeReport()
{
    // A repeated close stops here and emits no second reportChanged.
    if (!m_reportBox)
        return;
    m_reportBox.reset();
    if (m_reportDialog)
        m_reportDialog->deleteLater();
    m_reportDialog = nullptr;
    emit reportChanged();
}

QCoro::Task<std::optional<QString>> ShareReceiveReporting::uploadReportImage(QByteArray data, QString name, int width,
                                                                              int height)
{
    QPointer<ShareReceiveReporting> self(this);
    try {
        co_return co_await reportImageUploader().uploadReportImage(data, name, width, height);
    } catch (...) {
        // A failed upload is turned into an empty result for the dialog instead of an exception; a
        // cancellation gives the same result but shows no toast.
        if (self && !platform::isCancellation(std::current_exception()))
            self->m_receive.showToast(UiText::format(QStringLiteral("图片「%@」上传失败"), name), true);
    }
    co_return std::nullopt;
}

void ShareReceiveReporting::submitReport(const QString &type, const QString &reason, const QStringList &images)
{
    // Copied before closeReport, which resets the box; read afterwards, the list would be empty
    // and nothing would be sent.
    const QList<ShareDetailFile> files = m_reportBox.value_or(QList<ShareDetailFile>());
    closeReport();
    if (files.isEmpty())
        return;
    const std::optional<czk::ShareSnapInfo> &info = m_receive.info();
    const std::optional<czk::ShareOwner> &owner = m_receive.owner();
    if (!info || info->snapId.isEmpty() || !owner) {
        m_receive.showToast(UiText::key(QStringLiteral("无法举报：分享信息缺失")), true);
        return;
    }
    // The report runs on after this method returns: its parameters are taken by value, so the
    // coroutine holds its own copies, and dropping the task handle does not stop it.
    auto task = report(info->snapId, owner->userId, files, type, reason, images);
    Q_UNUSED(task);
}

} // namespace quorvel
