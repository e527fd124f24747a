// Download without login of the share dialog's link: the switch, its traffic prompt and limit,
// the records of downloads, and the hand-over to the purchase centre.
#include "Quorvel/features/sharelink/ShareGuestDownload.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/api/ServiceHosts.h"
#include "CoreZarnKit/share/ShareService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/membership/AccountState.h"
#include "Quorvel/features/sharelink/FlowLimitModel.h"
#include "Quorvel/features/sharelink/ShareDialogModel.h"
#include "Quorvel/foundation/ui/AppEvents.h"
#include "Quorvel/foundation/ui/Destinations.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"

namespace quorvel {

using czk::AppLanguageBundle;

// Being a child of the dialog's model, this part is destroyed with it. That is why the coroutines
// below check a weak pointer to the model after waiting, before they touch a member.
ShareGuestDownload::ShareGuestDownload(ShareDialogModel &dialog)
    : QObject(&dialog), m_dialog(dialog), m_limit(new FlowLimitModel(this))
{
}

// ---- published fields

void ShareGuestDownload::setGuest(bool on)
{
    if (setIfChanged(m_guest, on))
        emit changed();
}

void ShareGuestDownload::setToggling(bool toggling)
{
    if (setIfChanged(m_toggling, toggling))
        emit changed();
}

void ShareGuestDownload::setFlowTexts(const QString &used, const QString &limit)
{
    // Compared as a pair, so a reading that changes both texts signals once.
    if (m_usedText == used && m_limitText == limit)
        return;
    m_usedText = used;
    m_limitText = limit;
    emit changed();
}

void ShareGuestDownload::setTrafficPrompt(std::optional<TrafficPrompt> prompt)
{
    if (m_trafficPrompt == prompt)
        return;
    m_trafficPrompt = std::move(prompt);
    emit changed();
}

void ShareGuestDownload::setShowLimitDialog(bool show)
{
    if (m_showLimitDialog == show)
        return;
    // The limit model is filled before the signal goes out, so the view finds it ready. Asking to
    // show a dialog that is already up returns earlier and does not reset what has been entered.
    if (show)
        m_limit->open(m_usedText, m_limitText);
    m_showLimitDialog = show;
    emit changed();
}

void ShareGuestDownload::setShowDetails(bool show)
{
    if (setIfChanged(m_showDetails, show))
        emit detailsChanged();
}

QVariantList ShareGuestDownload::detailRows() const
{
    return sharelinkcommon::flowDetailRows(m_details, m_dialog.services().screen.hosts.shareLinkDomain);
}

// Gives 0 for an empty list or for items without a size; the quota checks take that as nothing to
// compare and only require some traffic to be left.
qint64 ShareGuestDownload::sharedSize() const
{
    qint64 shared = 0;
    for (const czk::FileItem &item : m_dialog.items())
        shared += item.size;
    return shared;
}

// ---- the link's state

QCoro::Task<std::optional<czk::ShareSkipInfo>> ShareGuestDownload::readInfo(czk::APIClient &client, QString shareCode,
                                                                           platform::CancelToken token)
{
    // Uses no member of this part, so it can finish after the dialog has gone. A failure of
    // whatever kind becomes an empty result.
    try {
        czk::ShareService service(client);
        co_return co_await service.shareInfo(shareCode, token);
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
}

void ShareGuestDownload::apply(const czk::ShareSkipInfo &info)
{
    setGuest(info.skipLoginOn);
    setFlowTexts(info.usedText, info.limitText);
    // An absent count leaves the one already shown in place.
    if (info.receivedCount)
        m_dialog.receive().setReceivedCount(*info.receivedCount);
}

// False means no link, a failed read or a dialog that has gone. The last case is not told apart,
// so a caller that goes on to use members must check its own weak pointer.
QCoro::Task<bool> ShareGuestDownload::reload()
{
    if (!m_dialog.result())
        co_return false;
    std::weak_ptr<ShareDialogModel> weak = m_dialog.weak_from_this();
    std::optional<czk::ShareSkipInfo> info =
        co_await readInfo(m_dialog.services().screen.api, m_dialog.result()->shareCode, m_dialog.lifetime());
    if (weak.expired() || !info)
        co_return false;
    apply(*info);
    co_return true;
}

// Tries to switch download without login on for a link just made, and keeps it on only if the
// traffic left covers the share. No toast or prompt is raised; only the published state shows the
// outcome.
QCoro::Task<void> ShareGuestDownload::enableAfterCreate()
{
    if (!m_dialog.result())
        co_return;
    std::weak_ptr<ShareDialogModel> weak = m_dialog.weak_from_this();
    const QString code = m_dialog.result()->shareCode;
    const platform::CancelToken lifetime = m_dialog.lifetime();
    czk::ShareService service(m_dialog.services().screen.api);
    std::optional<czk::ShareSkipInfo> info = co_await readInfo(m_dialog.services().screen.api, code, lifetime);
    if (weak.expired())
        co_return;
    // A failed read does not end the attempt: the switch is then requested without knowing the
    // present state.
    if (info) {
        apply(*info);
        if (info->skipLoginOn)
            co_return;
    }
    czk::SkipLoginQuota quota;
    bool switched = true;
    try {
        quota = co_await service.setSkipLogin(code, true, lifetime);
    } catch (const std::exception &) {
        switched = false;
    }
    if (weak.expired())
        co_return;
    // A failed call does not prove that the server changed nothing, so its state is read again
    // instead of being assumed.
    if (!switched) {
        co_await reload();
        co_return;
    }
    const qint64 shared = sharedSize();
    if (!quota.enabled) {
        setGuest(false);
        co_return;
    }
    // With 300 MB shared and 200 MB left this fails, and the switch is turned off again below.
    // With a shared size of 0, a surplus of 1 byte is enough, but a surplus of 0 never is.
    if (quota.surplus > 0 && (shared <= 0 || shared <= quota.surplus)) {
        setGuest(true);
        co_await reload();
        co_return;
    }
    try {
        co_await service.setSkipLogin(code, false, lifetime);
    } catch (const std::exception &) {
    }
    if (!weak.expired())
        setGuest(false);
}

// ---- the switch

void ShareGuestDownload::toggle()
{
    // Ignored without a link or while an earlier switch is still running, so two requests from
    // here cannot overlap.
    if (!m_dialog.result() || m_toggling)
        return;
    const bool on = !m_guest;
    // Only turning on is restricted: with expiryDays at -1 an account below annual VIP gets the
    // membership guide and no request is sent, while at 7 the switch goes ahead. Turning off is
    // open to all accounts.
    if (on && m_dialog.expiryDays() < 0 && !m_dialog.services().screen.account.isAnnualVIPOrAbove()) {
        m_dialog.setVipGuide(MembershipGuideConfig::longTermSkipLogin());
        return;
    }
    // Raised before the coroutine starts, as that begins running at once. switchSkipLogin lowers
    // it on its ways out while the dialog still exists.
    setToggling(true);
    auto task = switchSkipLogin(on, m_dialog.result()->shareCode);
    Q_UNUSED(task);
}

QCoro::Task<void> ShareGuestDownload::switchSkipLogin(bool on, QString shareCode)
{
    std::weak_ptr<ShareDialogModel> weak = m_dialog.weak_from_this();
    // A copy: the references outlive the dialog, which may go while the call runs.
    const ScreenServices screen = m_dialog.services().screen;
    const platform::CancelToken lifetime = m_dialog.lifetime();
    czk::ShareService service(screen.api);
    czk::SkipLoginQuota quota;
    // Kept for later because C++ does not allow co_await inside a catch handler, and the handling
    // below has to await a reload.
    std::exception_ptr failure;
    try {
        quota = co_await service.setSkipLogin(shareCode, on, lifetime);
    } catch (...) {
        failure = std::current_exception();
    }
    if (weak.expired())
        co_return;
    if (failure) {
        QString message;
        try {
            // Thrown again only to sort it by type. Cancellation ends quietly, an expired session
            // is handed to the destinations, and other errors go on with a message that stays
            // empty if it is not an API error.
            std::rethrow_exception(failure);
        } catch (const czk::APIError &error) {
            if (error.isCancelled()) {
                setToggling(false);
                co_return;
            }
            if (error.kind() == czk::APIError::Case::notLoggedIn) {
                setToggling(false);
                screen.destinations.endExpiredSession();
                co_return;
            }
            message = error.userMessage();
        } catch (const std::exception &error) {
            if (platform::isCancellation(error)) {
                setToggling(false);
                co_return;
            }
        }
        const bool refreshed = co_await reload();
        if (weak.expired())
            co_return;
        // The state counts for more than the error: if turning on timed out but the reload reads
        // it as on, the user is told that it worked.
        if (refreshed && m_guest == on) {
            m_dialog.showToast(
                UiText::key(on ? QStringLiteral("已开启免登录下载") : QStringLiteral("已关闭免登录下载")), false);
        } else if (message.contains(QStringLiteral("流量")) || message.contains(QStringLiteral("购买"))) {
            // The server's wording decides: a message about traffic (流量) or purchase (购买) opens
            // the prompt instead of a toast. The second value is false if the text says not enough
            // (不足), matching the quota case at the end where some traffic is left but too little.
            setTrafficPrompt(TrafficPrompt{QUuid::createUuid(), !message.contains(QStringLiteral("不足"))});
        } else {
            m_dialog.showToast(message.isEmpty() ? UiText::key(QStringLiteral("免登录下载设置失败，请重试"))
                                                 : UiText::verbatim(message),
                               true);
        }
        setToggling(false);
        co_return;
    }
    // Turning off needs no quota check and no new read; the usage texts are simply cleared.
    if (!on) {
        setGuest(false);
        setFlowTexts(QString(), QString());
        m_dialog.showToast(UiText::key(QStringLiteral("已关闭免登录下载")), false);
        setToggling(false);
        co_return;
    }
    const qint64 shared = sharedSize();
    if (quota.enabled && quota.surplus > 0 && (shared <= 0 || quota.surplus >= shared)) {
        setGuest(true);
        m_dialog.showToast(UiText::key(QStringLiteral("已开启免登录下载")), false);
        // Toggling stays raised during this read, so another press is ignored until the usage
        // texts have arrived.
        co_await reload();
        if (!weak.expired())
            setToggling(false);
        co_return;
    }
    if (quota.enabled) {
        // The server switched it on, but the traffic left does not cover the share.
        try {
            co_await service.setSkipLogin(shareCode, false, lifetime);
        } catch (const std::exception &) {
        }
        if (weak.expired())
            co_return;
    }
    setGuest(false);
    // Reached when the quota does not allow the share. With nothing left the second value is true;
    // with 200 MB left for a 300 MB share it is false.
    setTrafficPrompt(TrafficPrompt{QUuid::createUuid(), quota.surplus <= 0});
    setToggling(false);
}

// ---- the traffic limit and the records

void ShareGuestDownload::setFlowLimit(qint64 bytes)
{
    if (!m_dialog.result())
        return;
    // The lambda captures nothing on purpose: it is destroyed when this method returns, and a
    // coroutine would lose its captures with it. Parameters are kept in the coroutine's own frame.
    auto run = [](std::weak_ptr<ShareDialogModel> weak, czk::APIClient &client, QString code, qint64 bytes,
                  platform::CancelToken token) -> QCoro::Task<void> {
        czk::ShareService::Update update;
        update.skipLoginDownFlowLimit = bytes;
        try {
            czk::ShareService service(client);
            co_await service.updateShares({code}, update, token);
        } catch (const std::exception &error) {
            // The limit dialog stays open after a failure, so the value can be tried again.
            if (std::shared_ptr<ShareDialogModel> self = weak.lock())
                self->reportFailure(error, QStringLiteral("设置失败，请重试"), false);
            co_return;
        }
        if (std::shared_ptr<ShareDialogModel> self = weak.lock())
            self->guestDownload().setShowLimitDialog(false);
        else
            co_return;
        // The model is locked anew for each step and held only for that step, so it may go in
        // between; while the reload runs, this reference keeps it alive.
        if (std::shared_ptr<ShareDialogModel> self = weak.lock())
            co_await self->guestDownload().reload();
        // Shown whether or not the reload succeeded, since the update itself went through. A limit
        // of 0 bytes means lifted and gets its own text.
        if (std::shared_ptr<ShareDialogModel> self = weak.lock())
            self->showToast(UiText::key(bytes != 0 ? QStringLiteral("流量限制已更新")
                                                                    : QStringLiteral("已取消流量限制")),
                            false);
    };
    auto task = run(m_dialog.weak_from_this(), m_dialog.services().screen.api, m_dialog.result()->shareCode, bytes,
                    m_dialog.lifetime());
    Q_UNUSED(task);
}

void ShareGuestDownload::confirmFlowLimit()
{
    setFlowLimit(m_limit->confirmedBytes());
}

void ShareGuestDownload::openDetails()
{
    if (!m_dialog.result())
        return;
    setShowDetails(true);
    // Rows of an earlier opening are dropped first, so they do not show while the new ones load.
    // The signal below is needed as well, because setShowDetails stays silent if the sheet was
    // already marked as shown.
    m_details.clear();
    m_detailsTotalSize.clear();
    m_detailsLoading = true;
    emit detailsChanged();
    auto run = [](std::weak_ptr<ShareDialogModel> weak, czk::APIClient &client, QString code,
                  platform::CancelToken token) -> QCoro::Task<void> {
        std::optional<czk::SkipDownDetailsPage> page;
        try {
            czk::ShareService service(client);
            page = co_await service.skipLoginDownloadDetails(code, 0, kFlowDetailsLimit, token);
        } catch (const std::exception &) {
        }
        std::shared_ptr<ShareDialogModel> self = weak.lock();
        if (!self)
            co_return;
        ShareGuestDownload &part = self->guestDownload();
        if (page) {
            // Cut to the limit again in case more records come back than were asked for.
            part.m_details = page->records.mid(0, kFlowDetailsLimit);
            part.m_detailsTotalSize = page->totalSize;
        }
        // Lowered after a failure too; the list is then empty, but the sheet no longer shows as
        // loading.
        part.m_detailsLoading = false;
        emit part.detailsChanged();
    };
    auto task = run(m_dialog.weak_from_this(), m_dialog.services().screen.api, m_dialog.result()->shareCode,
                    m_dialog.lifetime());
    Q_UNUSED(task);
}

void ShareGuestDownload::openPurchase(std::optional<QString> anchor)
{
    // The prompt is taken down first, and the purchase request follows only after the delay.
    setTrafficPrompt(std::nullopt);
    auto run = [](std::shared_ptr<platform::Clock> clock, AppEvents &events, std::optional<QString> anchor,
                  platform::CancelToken token) -> QCoro::Task<void> {
        try {
            co_await clock->sleep(kPurchaseDelay, token);
        } catch (const std::exception &) {
            co_return;
        }
        emit events.vipPurchaseRequested(anchor);
    };
    // Bound to the screen's lifetime and not to the dialog's, and without a pointer to the model,
    // so the request still goes out if the dialog closes during the delay.
    auto task = run(m_dialog.services().screen.clock, m_dialog.services().screen.events, std::move(anchor),
                    m_dialog.services().screen.lifetime);
    Q_UNUSED(task);
}

} // namespace quorvel
