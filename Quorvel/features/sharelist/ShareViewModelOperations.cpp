// The share-link page's operations: the runners and the service calls they run, copying, the
// membership gates, the custom access code, the skip-login switches with their traffic checks,
// the purchase hand-off and the skip-login download records.
#include "Quorvel/features/sharelist/ShareViewModel.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/membership/AccountState.h"
#include "Quorvel/foundation/membership/MembershipPrompts.h"
#include "Quorvel/foundation/components/ShareLinkCopy.h"
#include "Quorvel/foundation/ui/AppEvents.h"
#include "Quorvel/foundation/ui/PasteboardChangeCounter.h"
#include "Quorvel/foundation/ui/ShareReceiveContext.h"

namespace quorvel {

using czk::AppLanguageBundle;

// ---- runners

QCoro::Task<void> ShareViewModel::run(Operation operation, UiText successText)
{
    // Passing false leaves the selection alone, which suits an operation on one link, such as
    // applyCustomCode, while other links may be ticked.
    co_await runReporting(std::move(operation), std::move(successText), false);
}

QCoro::Task<void> ShareViewModel::runOnSelection(Operation operation, UiText successText)
{
    co_await runReporting(std::move(operation), std::move(successText), true);
}

// Both runners end here. The operation is awaited first. A failure goes to handleError and stops
// there, with no toast and no reload; a success shows the toast, then empties the selection if
// asked, then loads the list again.
QCoro::Task<void> ShareViewModel::runReporting(Operation operation, UiText successText, bool emptiesSelection)
{
    // The page can be destroyed while the call is out. The pointer then reads null, so it is
    // tested after the await and before members are touched.
    QPointer<ShareViewModel> self(this);
    try {
        co_await operation();
    } catch (const std::exception &error) {
        // The selection stays, so the user can try again.
        if (self)
            handleError(error);
        co_return;
    }
    if (!self)
        co_return;
    // The toast and the emptied selection come before the reload, so the user sees the result
    // without waiting for the list.
    showToast(std::move(successText), false);
    if (emptiesSelection)
        setSelection({});
    co_await load();
}

// Builds the call without making it: nothing is sent until a runner awaits the returned operation.
// The closure holds its own share of the service, the lifetime token and the codes, so it does not
// reach back into this object. The builders below work the same way.
ShareViewModel::Operation ShareViewModel::makeLongTerm(QStringList codes)
{
    return [service = m_service, token = m_lifetime, codes] { return service->makeLongTerm(codes, token); };
}

ShareViewModel::Operation ShareViewModel::setAutoRenewal(QStringList codes, bool on)
{
    return [service = m_service, token = m_lifetime, codes, on] { return service->setAutoRenewal(codes, on, token); };
}

ShareViewModel::Operation ShareViewModel::cancel(QStringList codes)
{
    return [service = m_service, token = m_lifetime, codes] { return service->cancelShares(codes, token); };
}

ShareViewModel::Operation ShareViewModel::deleteShares(QStringList codes)
{
    return [service = m_service, token = m_lifetime, codes] { return service->deleteShares(codes, token); };
}

ShareViewModel::Operation ShareViewModel::activate(QStringList codes)
{
    return [service = m_service, token = m_lifetime, codes] { return service->activateShares(codes, token); };
}

ShareViewModel::Operation ShareViewModel::resetReceiveCounts(QList<czk::ShareSnapshot> links)
{
    // The codes are taken out now, so the operation carries plain strings rather than whole
    // snapshots.
    QStringList codes;
    for (const czk::ShareSnapshot &link : links)
        codes << link.shareCode;
    // The inner lambda captures nothing and takes what it needs as parameters. Parameters are
    // copied into the coroutine's frame and last across its suspensions, whereas captures would
    // live in the closure object, which may go sooner.
    return [service = m_service, token = m_lifetime, codes] {
        return [](std::shared_ptr<czk::ShareService> service, platform::CancelToken token,
                  QStringList codes) -> QCoro::Task<void> {
            // Links already reset stay reset when a later one fails.
            for (const QString &code : codes) {
                // The links go one request at a time, and a cancelled token stops the rest before
                // the next request. With three codes and a failure on the second, the first is
                // reset and the third is never asked for.
                token.throwIfCancelled();
                co_await service->resetReceiveCount(code, token);
            }
        }(service, token, codes);
    };
}

ShareViewModel::Operation ShareViewModel::changeCode(QStringList codes, QString code)
{
    return [service = m_service, token = m_lifetime, codes, code] {
        // Only the access code is set in the update, and every link in the list gets that same
        // code.
        czk::ShareService::Update update;
        update.receiveCode = code;
        return service->updateShares(codes, update, token);
    };
}

ShareViewModel::Operation ShareViewModel::renew(QString code, bool skipLogin)
{
    return [service = m_service, token = m_lifetime, code, skipLogin] {
        return service->reshare({code}, std::nullopt, skipLogin, token);
    };
}

// ---- copy and edit

void ShareViewModel::copyToClipboard(const QString &text)
{
    // The change count is read after the write, since a count taken before it would not include
    // this copy.
    m_writeClipboard(text);
    // The main window's clipboard watch passes over the program's own copy.
    ownPasteboardChangeCount() = PasteboardChangeCounter::general().changeCount();
}

void ShareViewModel::copySelectedLinks()
{
    // The selection is read once, so the texts joined with a blank line and the number in the
    // toast come from the same list. The size is widened to qint64 to match %lld.
    const QList<czk::ShareSnapshot> links = selectedItems();
    QStringList texts;
    for (const czk::ShareSnapshot &link : links)
        texts << sharelinkcopy::shareLinkCopyText(link, m_services.defaults);
    copyToClipboard(texts.join(QStringLiteral("\n\n")));
    showToast(UiText::format(QStringLiteral("已复制 %lld 条分享链接"), qint64(links.size())), false);
}

void ShareViewModel::copyLink(const czk::ShareSnapshot &link)
{
    copyToClipboard(sharelinkcopy::shareLinkCopyText(link, m_services.defaults));
    showToast(UiText::key(QStringLiteral("分享链接已复制")), false);
}

void ShareViewModel::edit(const czk::ShareSnapshot &link)
{
    // Filling in the existing link is what marks the request as an edit of that link.
    ShareRequest request;
    request.existing = link;
    setShareRequest(request);
}

// ---- membership gates

bool ShareViewModel::allowsLongTerm(const QList<czk::ShareSnapshot> &links)
{
    // Being long-term and having skip-login on at the same time needs an annual membership or
    // above. This gate guards the step to long-term, and allowsSkipLogin guards the same pair from
    // the other side.
    if (m_services.account.isAnnualVIPOrAbove())
        return true;
    // One link with skip-login on refuses the whole list: of five links with one switched on, none
    // is changed and the membership guide opens instead.
    const bool skipLoginOn =
        std::any_of(links.begin(), links.end(), [](const czk::ShareSnapshot &link) { return link.skipLoginState == 1; });
    if (!skipLoginOn)
        return true;
    m_services.membership.setMembershipGuide(MembershipGuideConfig::longTermSkipLogin());
    return false;
}

bool ShareViewModel::allowsSkipLogin(const QList<czk::ShareSnapshot> &links)
{
    // An empty list passes, as there is no link to refuse.
    if (m_services.account.isAnnualVIPOrAbove() || links.isEmpty())
        return true;
    // A link without an expiry time counts as long-term, and one such link is enough to refuse.
    const bool longTerm =
        std::any_of(links.begin(), links.end(), [](const czk::ShareSnapshot &link) { return !link.expireTime; });
    if (!longTerm)
        return true;
    m_services.membership.setMembershipGuide(MembershipGuideConfig::longTermSkipLogin());
    return false;
}

QCoro::Task<void> ShareViewModel::makeSelectionLongTerm()
{
    // The links checked by the gate are the very ones sent, because the codes come from this copy
    // and not from a second reading of the selection.
    const QList<czk::ShareSnapshot> links = selectedItems();
    if (!allowsLongTerm(links))
        co_return;
    QStringList codes;
    for (const czk::ShareSnapshot &link : links)
        codes << link.shareCode;
    co_await runOnSelection(makeLongTerm(codes), UiText::key(QStringLiteral("已设为长期链接")));
}

// ---- custom access code

void ShareViewModel::requestSelectionCustomCode()
{
    if (m_services.account.isAnnualVIPOrAbove())
        setShowCustomCode(true);
    else
        setShowVIPCustomCode(true);
}

void ShareViewModel::requestCustomCode(const czk::ShareSnapshot &link)
{
    if (m_services.account.isAnnualVIPOrAbove())
        setCustomCodeTarget(link);
    else
        setShowVIPCustomCode(true);
}

QCoro::Task<void> ShareViewModel::applyCustomCode(QString code, czk::ShareSnapshot link)
{
    // Clearing the target comes before the request, so it does not wait for the answer. The link
    // was passed by value and stays usable after this.
    setCustomCodeTarget(std::nullopt);
    const UiText text = UiText::format(QStringLiteral("访问码已变更为 %@"), code);
    co_await run(changeCode({link.shareCode}, code), text);
}

QCoro::Task<void> ShareViewModel::applyCustomCodeToSelection(QString code)
{
    // The codes are fixed before the first suspension, so a selection changed while the request
    // runs does not alter which links get the code.
    const QStringList codes = selectedCodes();
    setShowCustomCode(false);
    const UiText text = UiText::format(QStringLiteral("访问码已变更为 %@"), code);
    co_await runOnSelection(changeCode(codes, code), text);
}

void ShareViewModel::closeCustomCodePrompt(const QString &anchor)
{
    // The prompt is closed before the purchase is asked for. An empty anchor means none was given
    // and is passed on as no value.
    setShowVIPCustomCode(false);
    openPurchase(anchor.isEmpty() ? std::nullopt : std::optional(anchor));
}

// ---- skip-login download

QCoro::Task<bool> ShareViewModel::switchSkipLogin(QList<czk::ShareSnapshot> links, bool on)
{
    QPointer<ShareViewModel> self(this);
    // A local share keeps the service alive through the awaits, even if this object goes
    // meanwhile.
    const std::shared_ptr<czk::ShareService> service = m_service;
    for (const czk::ShareSnapshot &link : links) {
        czk::SkipLoginQuota answer;
        try {
            answer = co_await service->setSkipLogin(link.shareCode, on, m_lifetime);
        } catch (const std::exception &error) {
            if (!self)
                co_return false;
            // A refusal about traffic or its purchase is the traffic prompt; the rest the
            // common rule. Links switched before stay switched, and nothing reloads.
            const auto *api = dynamic_cast<const czk::APIError *>(&error);
            // Only an APIError carries a message to search. Other exceptions leave the text empty,
            // match neither word and go to handleError.
            const QString text = api ? api->userMessage() : QString();
            if (text.contains(QStringLiteral("流量")) || text.contains(QStringLiteral("购买"))) {
                ShareTrafficPrompt prompt;
                // The wording picks the prompt: a message with 流量不足 gives the low-traffic one,
                // while one with 流量 but no 不足 gives the used-up one.
                prompt.exhausted = !text.contains(QStringLiteral("不足"));
                setTrafficPrompt(prompt);
            } else {
                handleError(error);
            }
            co_return false;
        }
        if (!self)
            co_return false;
        // The quota is stored after each answer, so it follows the latest link even when a later
        // one ends the loop.
        setQuota(answer);
        // Switching off uses no traffic, so the checks below apply only to switching on.
        if (!on)
            continue;
        // What is left must cover the whole file. With 500 left and a file of 800 the link is
        // short; with a file size of 0 the size test is skipped and anything from 1 up is enough.
        const bool short_ = answer.surplus < 1 || (link.fileSize > 0 && answer.surplus < link.fileSize);
        if (answer.enabled && !short_)
            continue;
        // When the answer says the switch did not go on, there is nothing to undo and only the
        // prompt follows.
        if (answer.enabled) {
            // Switched on without the traffic to serve it: off again, whatever that answers.
            try {
                co_await service->setSkipLogin(link.shareCode, false, m_lifetime);
            } catch (const std::exception &) {
            }
            if (!self)
                co_return false;
        }
        ShareTrafficPrompt prompt;
        // Used up means nothing left: 500 left for a file of 800 gives the low prompt, 0 left
        // gives the used-up one.
        prompt.exhausted = answer.surplus <= 0;
        setTrafficPrompt(prompt);
        // The list loads again to show the links switched before this one. The false result keeps
        // the callers from showing their success toast, and the links after this one are not
        // tried.
        co_await load();
        co_return false;
    }
    co_return true;
}

QCoro::Task<void> ShareViewModel::setSkipLogin(QList<czk::ShareSnapshot> links, bool on)
{
    QPointer<ShareViewModel> self(this);
    // A false result has already been told through a prompt or handleError, so this just ends
    // quietly.
    const bool done = co_await switchSkipLogin(std::move(links), on);
    if (!self || !done)
        co_return;
    showToast(UiText::key(on ? QStringLiteral("已开启免登录下载") : QStringLiteral("已关闭免登录下载")),
              false);
    setSelection({});
    co_await load();
}

// The one-link form leaves the selection as it is; the list form above empties it.
QCoro::Task<void> ShareViewModel::setSkipLogin(czk::ShareSnapshot link, bool on)
{
    QPointer<ShareViewModel> self(this);
    const bool done = co_await switchSkipLogin({std::move(link)}, on);
    if (!self || !done)
        co_return;
    showToast(UiText::key(on ? QStringLiteral("已开启免登录下载") : QStringLiteral("已关闭免登录下载")),
              false);
    co_await load();
}

// ---- purchase

void ShareViewModel::buyTraffic(const QString &anchor)
{
    // Clearing the prompt starts the wait: openPurchase runs only after kPurchaseDelay, and not at
    // all if the lifetime token is cancelled or this object is gone by then.
    setTrafficPrompt(std::nullopt);
    // The purchase opens once the prompt has gone.
    auto later = [](QPointer<ShareViewModel> self, std::shared_ptr<platform::Clock> clock, std::optional<QString> anchor,
                    platform::CancelToken token) -> QCoro::Task<void> {
        try {
            co_await clock->sleep(kPurchaseDelay, token);
        } catch (const std::exception &) {
            co_return;
        }
        if (self)
            self->openPurchase(anchor);
    };
    detach(later(this, m_services.clock, anchor.isEmpty() ? std::nullopt : std::optional(anchor), m_lifetime));
}

void ShareViewModel::openPurchase(const std::optional<QString> &anchor)
{
    emit m_services.events.vipPurchaseRequested(anchor);
}

namespace {

QVariantMap promptTexts(const MembershipGuideConfig &prompt)
{
    return {{QStringLiteral("title"), prompt.title},
            {QStringLiteral("desc"), prompt.desc},
            {QStringLiteral("primary"), prompt.primary.title},
            {QStringLiteral("secondary"), prompt.secondary ? prompt.secondary->title : QString()}};
}

// Without a secondary action both buttons give the primary one's anchor. A missing anchor becomes
// an empty string, which buyTraffic and closeCustomCodePrompt turn back into no value.
QString chosenAnchor(const MembershipGuideConfig &prompt, bool primary)
{
    const MembershipGuideAction &action = primary || !prompt.secondary ? prompt.primary : *prompt.secondary;
    return action.anchor.value_or(QString());
}

const MembershipGuideConfig &trafficPromptConfig(bool exhausted)
{
    return exhausted ? MembershipGuideConfig::skipLoginTrafficUsedUp() : MembershipGuideConfig::skipLoginTrafficLow();
}

} // namespace

QVariantMap ShareViewModel::trafficPromptTexts() const
{
    return promptTexts(trafficPromptConfig(trafficPromptExhausted()));
}

QVariantMap ShareViewModel::customCodePromptTexts() const
{
    return promptTexts(MembershipGuideConfig::customAccessCode());
}

void ShareViewModel::trafficPromptBuy(bool primary)
{
    // The anchor is worked out before buyTraffic runs, so it is chosen while the prompt's state is
    // still set.
    buyTraffic(chosenAnchor(trafficPromptConfig(trafficPromptExhausted()), primary));
}

void ShareViewModel::customCodePromptBuy(bool primary)
{
    closeCustomCodePrompt(chosenAnchor(MembershipGuideConfig::customAccessCode(), primary));
}

// ---- skip-login download records

void ShareViewModel::openFlowDetails()
{
    // The records of an earlier opening are dropped and the signal sent before the fetch, so the
    // view starts empty and loading.
    m_showFlowDetails = true;
    m_flowDetails.clear();
    m_flowDetailsTotalSize.clear();
    m_flowDetailsLoading = true;
    emit flowDetailsChanged();
    auto fetch = [](QPointer<ShareViewModel> self) -> QCoro::Task<void> {
        std::optional<czk::SkipDownDetailsPage> page;
        try {
            // The whole account's records, the first page only.
            const std::shared_ptr<czk::ShareService> service = self->m_service;
            page = co_await service->skipLoginDownloadDetails(std::nullopt, 0, kFlowDetailsLimit, self->m_lifetime);
        } catch (const std::exception &) {
        }
        if (!self)
            co_return;
        // Without a page the list stays empty and the total unset. Loading ends either way, so the
        // view does not wait for ever.
        if (page) {
            self->m_flowDetails = page->records;
            self->m_flowDetailsTotalSize = page->totalSize;
        }
        self->m_flowDetailsLoading = false;
        emit self->flowDetailsChanged();
    };
    detach(fetch(this));
}

} // namespace quorvel
