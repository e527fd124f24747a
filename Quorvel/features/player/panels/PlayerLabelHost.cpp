/*
 * Carries out the label dialog's requests through the file service and tells the user the result
 * in the player's toast. Each coroutine takes its own QPointer to the host and its own share of
 * the service before the first wait, so the request can finish after the host is gone. After a
 * wait the host, and where needed the player, is checked again before use. Creating a label chains
 * the others: add, colour, reload, apply.
 */
#include "Quorvel/features/player/panels/PlayerLabelHost.h"

#include "CoreZarnKit/fileops/FileService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/features/player/video/VideoPlayerModel.h"
#include "Quorvel/foundation/ui/CallHelpers.h"
#include "platform/log/LogCaught.h"

namespace quorvel {

namespace {

// Upper case, because createLabel() compares it with the colour in upper case.
const QString kWhite = QStringLiteral("#FFFFFF");

} // namespace

PlayerLabelHost::PlayerLabelHost(czk::APIClient &api, VideoPlayerModel *player, QObject *parent)
    : LabelDialogHost(parent), m_fileService(std::make_shared<czk::FileService>(api)), m_player(player)
{
}

PlayerLabelHost::~PlayerLabelHost() = default;

void PlayerLabelHost::toast(const QString &key)
{
    if (m_player)
        m_player->showToast(UiText::key(key));
}

QCoro::Task<void> PlayerLabelHost::reloadLabels()
{
    QPointer<PlayerLabelHost> self(this);
    const std::shared_ptr<czk::FileService> service = m_fileService;
    try {
        // Read into a local first, so a throw leaves m_allLabels untouched and no signal is sent.
        QList<czk::FileLabel> labels = co_await service->listLabels(false);
        if (self) {
            self->m_allLabels = std::move(labels);
            emit self->allLabelsChanged();
        }
    } catch (...) {
        platform::logCaught("PlayerLabelHost：列出标签");
    }
}

QCoro::Task<void> PlayerLabelHost::applyLabels(QStringList labelIds, QList<czk::FileItem> items)
{
    // Nothing to apply or nothing to apply it to ends here, without a request or a toast.
    if (labelIds.isEmpty() || items.isEmpty())
        co_return;
    QPointer<PlayerLabelHost> self(this);
    const std::shared_ptr<czk::FileService> service = m_fileService;
    bool ok = true;
    try {
        co_await service->applyLabels(idsOf(items), labelIds, czk::FileLabelAction::add);
    } catch (...) {
        platform::logCaught("PlayerLabelHost：应用标签");
        ok = false;
    }
    // The request has already run; only the toast and the refresh need the host and the player.
    if (!self || !self->m_player)
        co_return;
    if (!ok) {
        self->toast(czk::AppLanguageBundle::localized(QStringLiteral("标签操作失败")));
        co_return;
    }
    self->toast(czk::AppLanguageBundle::localizedFormat(QStringLiteral("已添加 %lld 个标签"), qint64(labelIds.size())));
    self->m_player->fileActions()->refreshFileProps();
}

QCoro::Task<bool> PlayerLabelHost::removeLabel(QString labelId, czk::FileItem item)
{
    QPointer<PlayerLabelHost> self(this);
    const std::shared_ptr<czk::FileService> service = m_fileService;
    bool ok = true;
    try {
        co_await service->applyLabels({item.id}, {labelId}, czk::FileLabelAction::remove);
    } catch (...) {
        platform::logCaught("PlayerLabelHost：移除标签");
        ok = false;
    }
    if (self && self->m_player) {
        if (ok)
            self->m_player->fileActions()->refreshFileProps();
        else
            self->toast(czk::AppLanguageBundle::localized(QStringLiteral("移除标签失败")));
    }
    // The result is that of the service call, even when there was no player left to tell.
    co_return ok;
}

QCoro::Task<std::optional<QString>> PlayerLabelHost::createLabel(QString name, QString color, QList<czk::FileItem> items)
{
    QPointer<PlayerLabelHost> self(this);
    const std::shared_ptr<czk::FileService> service = m_fileService;
    QString labelId;
    try {
        labelId = co_await service->addLabel(name);
    } catch (...) {
        platform::logCaught("PlayerLabelHost：添加标签");
        if (self)
            self->toast(czk::AppLanguageBundle::localized(QStringLiteral("新建标签失败")));
        // Without an id there is nothing to colour or apply, so this is the one failure that
        // returns no label.
        co_return std::nullopt;
    }
    if (!color.isEmpty() && color.toUpper() != kWhite) {
        try {
            co_await service->editLabel(labelId, std::nullopt, color);
        } catch (...) {
            platform::logCaught("PlayerLabelHost：为新标签设置颜色");
            // The label keeps the colour it was made with.
        }
    }
    // The list is reloaded before the label is applied, so allLabels() can already hold it. The
    // host is checked again afterwards, as it may go during the reload.
    if (self)
        co_await self->reloadLabels();
    if (self)
        co_await self->applyLabels({labelId}, items);
    // The id is returned even if colouring, reloading or applying failed: the label itself exists
    // by then.
    co_return labelId;
}

} // namespace quorvel
