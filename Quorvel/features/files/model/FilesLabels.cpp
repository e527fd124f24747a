/*
 * Holds the user's label list and the label the pane is filtered by, publishes changes to both,
 * and sends label edits through the host's changeFiles. Adding or removing a label refreshes the
 * listing. Creating one runs in steps: add it, set its color, list the labels again, then apply it
 * to the given items.
 */
#include "Quorvel/features/files/model/FilesLabels.h"

#include "CoreZarnKit/fileops/FileService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "platform/log/LogCaught.h"

#include <QPointer>

namespace quorvel {

FilesLabels::FilesLabels(FilesPaneHost &pane, FilesItemEditsHost &host, std::shared_ptr<czk::FileService> service,
                         QObject *parent)
    : LabelDialogHost(parent), m_pane(pane), m_host(host), m_service(std::move(service))
{
}

void FilesLabels::setFilter(std::optional<LabelFilter> filter)
{
    publishField(this, m_filter, std::move(filter), &FilesLabels::filterChanged);
}

void FilesLabels::setAllLabels(QList<czk::FileLabel> labels)
{
    // The signal is a member of the base class, so the base is named as the owner type.
    publishField<LabelDialogHost>(this, m_allLabels, std::move(labels), &LabelDialogHost::allLabelsChanged);
}

QCoro::Task<void> FilesLabels::reloadLabels()
{
    if (!m_service)
        co_return;
    QPointer<FilesLabels> self(this);
    auto service = m_service;
    // A failure here is thrown on to the caller, whereas createLabel logs the same request's
    // failure and carries on.
    QList<czk::FileLabel> labels = co_await service->listLabels(false);
    if (self)
        setAllLabels(std::move(labels));
}

QCoro::Task<void> FilesLabels::applyLabels(QStringList labelIds, QList<czk::FileItem> items)
{
    if (labelIds.isEmpty() || items.isEmpty())
        co_return;
    QPointer<FilesLabels> self(this);
    if (!co_await m_host.changeFiles(
            [&](czk::FileService &service) {
                return service.applyLabels(idsOf(items), labelIds, czk::FileLabelAction::add);
            },
            QStringLiteral("标签操作失败：")))
        co_return;
    co_await m_host.refresh({});
    if (!self)
        co_return;
    UiText text = UiText::format(QStringLiteral("已添加 %lld 个标签"), qint64(labelIds.size()));
    if (items.size() != 1)
        text = text.followedBy(UiText::format(QStringLiteral("（共%lld项）"), qint64(items.size())));
    m_pane.showToast(std::move(text), false);
}

QCoro::Task<bool> FilesLabels::removeLabel(QString labelId, czk::FileItem item)
{
    if (!co_await m_host.changeFiles(
            [&](czk::FileService &service) {
                return service.applyLabels({item.id}, {labelId}, czk::FileLabelAction::remove);
            },
            QStringLiteral("移除标签失败：")))
        co_return false;
    co_await m_host.refresh({});
    co_return true;
}

QCoro::Task<std::optional<QString>> FilesLabels::createLabel(QString name, QString color, QList<czk::FileItem> items)
{
    QPointer<FilesLabels> self(this);
    QString labelId;
    // The new id leaves the lambda through this frame's labelId, since changeFiles returns just a
    // bool.
    if (!co_await m_host.changeFiles(
            [&](czk::FileService &service) -> QCoro::Task<void> { labelId = co_await service.addLabel(name); },
            QStringLiteral("新建标签失败：")))
        co_return std::nullopt;
    // The label exists on the service by now, so its id is returned even though the pane is gone.
    if (!self)
        co_return labelId;
    auto service = m_service;
    // No color and white send no edit, whatever the letter case: "#ffffff" is skipped like
    // "#FFFFFF".
    if (!color.isEmpty() && color.toUpper() != u"#FFFFFF") {
        try {
            co_await service->editLabel(labelId, std::nullopt, color);
        } catch (...) {
            // Logged and no more, because the label was created; a missing color must not make the
            // creation look failed.
            platform::logCaught("FilesLabels：为新标签设置颜色");
        }
    }
    try {
        QList<czk::FileLabel> labels = co_await service->listLabels(false);
        if (self)
            setAllLabels(std::move(labels));
    } catch (...) {
        platform::logCaught("FilesLabels：列出标签");
    }
    if (!self)
        co_return labelId;
    // With no items this returns at once. If applying fails, the id is still returned, as the
    // label itself exists.
    co_await applyLabels({labelId}, items);
    co_return labelId;
}

} // namespace quorvel
