/*
 * Saves the share, or the selected part of it, into a destination folder and looks after the
 * recently used destinations. Both transfer calls pass through startTransfer, which checks the
 * session and raises the transferring flag before runTransfer sends the request; runTransfer
 * lowers the flag again on success and on failure, provided this object still exists. An absent
 * m_targetCid stands for the default destination, and the request, the label and the recent rows
 * all go by it.
 */
#include "Quorvel/features/share/receive/ShareReceiveSaving.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/share/ShareReceiveService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/membership/AccountState.h"
#include "Quorvel/foundation/membership/MembershipGuideConfig.h"
#include "Quorvel/foundation/membership/MembershipPrompts.h"
#include "Quorvel/features/share/ShareReceiveViewModel.h"
#include "Quorvel/foundation/ui/AppEvents.h"
#include "Quorvel/foundation/ui/UiLanguage.h"
#include "platform/log/LogCaught.h"

#include <QPointer>

#include <algorithm>

namespace quorvel {

namespace {

using czk::AppLanguageBundle;

// Kept untranslated because it serves as the lookup key: targetDisplayName localizes it at each
// read.
const QString kDefaultTarget = QStringLiteral("最近接收");
// Server messages of a save that mean the account may not receive that many entries at once.
const QStringList kLimitWords = {QStringLiteral("上限"), QStringLiteral("超过"), QStringLiteral("超出"),
                                 QStringLiteral("会员"), QStringLiteral("转存数量"), QStringLiteral("数量超")};

} // namespace

ShareReceiveSaving::ShareReceiveSaving(ShareReceiveViewModel &receive) : QObject(&receive), m_receive(receive)
{
    // The destination's texts are looked up as they are read: a new language shows at once.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &ShareReceiveSaving::targetChanged);
}

void ShareReceiveSaving::setTarget(const QString &cid, const QString &name)
{
    m_targetCid = cid;
    m_targetName = name;
    emit targetChanged();
}

void ShareReceiveSaving::clearTarget()
{
    m_targetCid.reset();
    m_targetName = kDefaultTarget;
    emit targetChanged();
}

QString ShareReceiveSaving::targetDisplayName() const
{
    // Only the default name is translated; a chosen folder's name is shown as it was given.
    return m_targetCid ? m_targetName : AppLanguageBundle::localized(kDefaultTarget);
}

QString ShareReceiveSaving::targetLabel() const
{
    return AppLanguageBundle::localizedFormat(QStringLiteral("转存到：%@"), targetDisplayName());
}

// ---- saving

void ShareReceiveSaving::transferAll()
{
    // The empty id list is what asks for the whole share. The flag does not reach the service; it
    // only selects the success text and keeps the selection from being cleared.
    startTransfer({}, true);
}

void ShareReceiveSaving::transferSelected()
{
    const QSet<QString> &selected = m_receive.selected();
    const QStringList ids(selected.cbegin(), selected.cend());
    // An empty selection has to stop here, since its request would carry the same empty list that
    // transferAll sends for the whole share.
    if (ids.isEmpty()) {
        m_receive.showToast(UiText::key(QStringLiteral("请先选择要转存的文件")), true);
        return;
    }
    startTransfer(ids, false);
}

void ShareReceiveSaving::startTransfer(QStringList ids, bool whole)
{
    // runTransfer dereferences the session without testing it. The coroutine starts running within
    // the call below, so this check still holds when it gets there.
    if (!m_receive.services().screen.account.session()) {
        m_receive.showToast(UiText::key(QStringLiteral("登录已失效，请重新登录")), true);
        return;
    }
    setTransferring(true);
    auto task = runTransfer(std::move(ids), whole);
    Q_UNUSED(task);
}

QCoro::Task<void> ShareReceiveSaving::runTransfer(QStringList ids, bool whole)
{
    QPointer<ShareReceiveSaving> self(this);
    const ShareReceiveServices &services = m_receive.services();
    // Read before the request is sent, so the destination is later remembered for the account that
    // made the save, even if the session changes meanwhile.
    const qint64 userId = services.screen.account.session()->userId;
    czk::ShareReceiveResult result;
    try {
        result = co_await m_receive.service().receive(userId, m_receive.shareCode(), m_receive.receiveCode(), m_targetCid,
                                                      ids, false, m_receive.lifetime());
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        // The guide is tried first and the toast is only the fallback, so one refused save does
        // not raise both.
        if (!presentLimitGuide(e)) {
            const auto *api = dynamic_cast<const czk::APIError *>(&e);
            if (api && !api->isCancelled())
                m_receive.showToast(UiText::verbatim(api->userMessage()), true);
        }
        setTransferring(false);
        co_return;
    } catch (...) {
        platform::logCaught("ShareReceiveSaving：接收文件");
        if (self)
            setTransferring(false);
        co_return;
    }
    if (!self)
        co_return;
    // Folders and files are added up: 2 folders and 3 files read as 5. A total below 1 selects the
    // wording without a number.
    const qint64 count = result.folderCount + result.fileCount;
    const QString target = targetDisplayName();
    UiText text;
    if (whole)
        text = count < 1 ? UiText::format(QStringLiteral("已转存至「%@」，文件处理完成后将自动存入网盘"), target)
                         : UiText::format(QStringLiteral("已转存 %lld 个文件至「%@」，处理完成后将自动存入网盘"), count, target);
    else
        text = count < 1 ? UiText::format(QStringLiteral("已转存至「%@」"), target)
                         : UiText::format(QStringLiteral("已转存 %lld 个文件至「%@」"), count, target);
    m_receive.showToast(text, false);
    // The default destination has no id and is therefore not remembered.
    if (m_targetCid)
        RecentTargetFolders::remember(services.screen.defaults, *m_targetCid, m_targetName, RecentTargetFolders::Scope::transfer,
                                      userId);
    if (!whole)
        m_receive.clearSelection();
    emit services.screen.events.shareReceiveSaved(m_targetCid);
    // Tested again because a receiver of the signal may have closed the sheet and destroyed this
    // object during the emit.
    if (!self)
        co_return;
    // Set before setTransferring, whose transferChanged announces both properties; set afterwards,
    // the views would miss it.
    m_transferSucceeded = true;
    setTransferring(false);
}

void ShareReceiveSaving::setTransferring(bool transferring)
{
    m_isTransferring = transferring;
    emit transferChanged();
}

bool ShareReceiveSaving::presentLimitGuide(const std::exception &error)
{
    MembershipPrompts &membership = m_receive.services().screen.membership;
    if (membership.presentSpaceGuideIfNeeded(error))
        return true;
    const auto *api = dynamic_cast<const czk::APIError *>(&error);
    if (!api || api->kind() != czk::APIError::Case::server)
        return false;
    const QString message = api->text();
    // The decision rests on the server's wording: a message containing "上限" raises the guide,
    // while one with none of the words returns false and leaves the error to the caller's toast.
    if (std::none_of(kLimitWords.cbegin(), kLimitWords.cend(), [&](const QString &word) { return message.contains(word); }))
        return false;
    MembershipGuideConfig prompt = MembershipGuideConfig::receiveCountLimit();
    if (!message.isEmpty())
        prompt.desc = message;
    membership.setMembershipGuide(prompt);
    return true;
}

// ---- recent destinations

QVariantList ShareReceiveSaving::recentTargetRows() const
{
    QVariantList rows;
    // An absent m_targetCid equals no id, so no row is marked current while the default
    // destination is in use.
    for (const RecentTargetFolders::Entry &entry : m_recentTargets)
        rows << QVariantMap{{QStringLiteral("id"), entry.id},
                            {QStringLiteral("name"), entry.name},
                            {QStringLiteral("current"), m_targetCid == entry.id}};
    return rows;
}

void ShareReceiveSaving::reloadRecentTargets()
{
    m_recentTargets = RecentTargetFolders::load(m_receive.services().screen.defaults, RecentTargetFolders::Scope::transfer,
                                                m_receive.userId());
    // The recent rows share targetChanged as their notify signal, so it is emitted even though the
    // destination itself has not changed.
    emit targetChanged();
}

void ShareReceiveSaving::removeRecentTarget(const QString &id)
{
    // The stored entry goes first, because the reload at the end reads the list back from the same
    // store.
    RecentTargetFolders::remove(m_receive.services().screen.defaults, id, RecentTargetFolders::Scope::transfer,
                                m_receive.userId());
    if (m_targetCid == id)
        clearTarget();
    reloadRecentTargets();
}

} // namespace quorvel
