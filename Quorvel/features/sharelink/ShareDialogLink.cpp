// The link's own settings: an existing link taken over, the validity, the access code (random,
// custom or none) and the access accounts, the general update, and the remembered choices.
#include "Quorvel/features/sharelink/ShareDialogModel.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/share/ShareService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/components/ShareLinkCopy.h"
#include "Quorvel/foundation/membership/AccountState.h"
#include "platform/defaults/UserDefaults.h"

#include <cmath>

namespace quorvel {

using czk::AppLanguageBundle;

namespace {
// Gives an existing link the form of a newly made one, so the dialog's other code can work on
// m_result in both cases. loadExisting calls it first without duration options and again once they
// are known.
czk::ShareResult rebuilt(const czk::ShareSnapshot &snapshot, QList<czk::ShareDurationOption> options)
{
    czk::ShareResult result;
    result.shareCode = snapshot.shareCode;
    result.shareURL = snapshot.shareURL;
    result.receiveCode = snapshot.receiveCode;
    result.expireTime = snapshot.expireTime;
    result.title = snapshot.title;
    result.totalSize = snapshot.fileSize;
    result.fileCategory = snapshot.fileCategory;
    result.bindReceiveCode = snapshot.bindReceiveCode;
    // Takes the snapshot's user limit; the snapshot's own receiveCount goes to setReceivedCount in
    // loadExisting.
    result.receiveCount = snapshot.receiveUserLimit;
    result.durationOptions = std::move(options);
    return result;
}

// The snapshot and the token are taken by value, so the coroutine has its own copies across the
// wait. The client is only referenced and must outlive the read.
QCoro::Task<QList<czk::Contact>> readAccessContacts(czk::APIClient &client, czk::ShareSnapshot snapshot,
                                                    platform::CancelToken token)
{
    // A snapshot that names no accounts, by count or by id, needs no request.
    if (snapshot.accessUserNums <= 0 && snapshot.accessUserIds.isEmpty())
        co_return QList<czk::Contact>{};
    QList<czk::Contact> contacts;
    try {
        czk::ShareService service(client);
        contacts = co_await service.accessUsers(snapshot.shareCode, token);
    } catch (const std::exception &) {
        contacts.clear();
    }
    // When the read fails or brings nothing, entries are made from the snapshot's ids alone, so
    // the dialog still shows that the link is restricted.
    if (contacts.isEmpty())
        for (const QString &id : snapshot.accessUserIds)
            contacts << czk::Contact{id, id, std::nullopt, false, QStringLiteral("0")};
    co_return contacts;
}

} // namespace

qint64 ShareDialogModel::daysLeft(const std::optional<QDateTime> &expiry, const QDateTime &now)
{
    // -1 stands for a link without expiry and 0 for one already expired.
    if (!expiry)
        return -1;
    const qint64 seconds = now.secsTo(*expiry);
    if (seconds <= 0)
        return 0;
    // Rounds to the nearest day but not below 1, since 0 would read as expired: 10 hours left give
    // 1, 36 hours give 2, and 2 days 6 hours give 2.
    return std::max<qint64>(1, qint64(std::llround(double(seconds) / 86'400.0)));
}

QCoro::Task<void> ShareDialogModel::loadExisting(czk::ShareSnapshot snapshot)
{
    // The model may be gone after any wait below; this pointer is checked before its members are
    // used again.
    std::weak_ptr<ShareDialogModel> weak = weak_from_this();
    const qint64 left = daysLeft(snapshot.expireTime, m_services.screen.clock->now());
    setResult(rebuilt(snapshot, {}));
    setAutofill(autofillCode(m_services.screen.defaults, snapshot.shareCode));
    saveAutofill();
    co_await applyCode(snapshot.receiveCode, snapshot.bindReceiveCode, false);
    if (weak.expired())
        co_return;
    setExpiryDays(left);
    m_receive->takeOver(snapshot.receiveUserLimit);
    m_receive->setReceivedCount(snapshot.receiveCount);

    // Both reads run at once; the accounts are taken first.
    czk::APIClient &client = m_services.screen.api;
    QCoro::Task<QList<czk::Contact>> accounts = readAccessContacts(client, snapshot, m_lifetime);
    // A QCoro task starts when it is called, not when it is awaited, so this request is already
    // under way while the accounts are awaited.
    QCoro::Task<std::optional<czk::ShareSkipInfo>> info =
        ShareGuestDownload::readInfo(client, snapshot.shareCode, m_lifetime);
    QList<czk::Contact> contacts = co_await std::move(accounts);
    std::optional<czk::ShareSkipInfo> skipInfo = co_await std::move(info);
    // One check after both waits is enough, as nothing between them touches the model.
    if (weak.expired())
        co_return;
    setAccessContacts(contacts);
    if (skipInfo) {
        m_guestDownload->apply(*skipInfo);
        // The duration read from the service wins over the one worked out from the expiry time,
        // which remains the fallback. When the read gives no info at all, the values set above
        // stay.
        setExpiryDays(skipInfo->durationDays.value_or(left));
        if (!skipInfo->durationOptions.isEmpty())
            setResult(rebuilt(snapshot, skipInfo->durationOptions));
    }
    // Comes last, so the dialog turns ready only with the accounts and the guest settings in
    // place.
    setPhase(Ready{});
}

// ---- validity and access code

void ShareDialogModel::updateExpiry(int days)
{
    // A negative number of days means no expiry, as in daysLeft. Combined with guest download it
    // needs the annual membership; without it the guide is shown and the validity stays as it was.
    if (days < 0 && guest() && !m_services.screen.account.isAnnualVIPOrAbove()) {
        setVipGuide(MembershipGuideConfig::longTermSkipLogin());
        return;
    }
    setExpiryDays(days);
    // The choice is kept in the model either way, but there is a link to update only once a result
    // exists.
    if (m_result)
        startLinkUpdate(m_result->shareCode, qint64(days), std::nullopt, std::nullopt,
                        UiText::key(QStringLiteral("有效期已更新")));
}

void ShareDialogModel::selectCodeType(ShareCodeType type)
{
    switch (type) {
    case ShareCodeType::custom:
        // Only opens the entry or the membership guide; the type changes later, in
        // applyCustomCode.
        requestCustomCode();
        return;
    case ShareCodeType::random:
        // Choosing random again keeps the present code; replacing it is the job of
        // changeRandomCode. A random type still without a code goes on and fetches one.
        if (m_codeType == ShareCodeType::random && !m_currentCode.isEmpty())
            return;
        regenerateRandomCode(std::nullopt);
        return;
    case ShareCodeType::none:
        // A link bound to its code cannot go without one, so the choice is ignored.
        if (m_result && m_result->bindReceiveCode)
            return;
        // The type changes but the current code stays in the model.
        setCode(ShareCodeType::none, m_currentCode);
        rememberCodeType(m_services.screen.defaults, ShareCodeType::none);
        if (m_result)
            startLinkUpdate(m_result->shareCode, std::nullopt, QString(), std::nullopt,
                            UiText::key(QStringLiteral("已设为无需访问码")));
        return;
    }
}

void ShareDialogModel::selectCodeType(const QString &raw)
{
    if (const std::optional<ShareCodeType> type = sharecodetype::fromRaw(raw))
        selectCodeType(*type);
}

void ShareDialogModel::requestCustomCode()
{
    if (m_services.screen.account.isAnnualVIPOrAbove())
        setShowCustomCode(true);
    else
        setVipGuide(MembershipGuideConfig::customAccessCode());
}

void ShareDialogModel::applyCustomCode(const QString &code)
{
    setCode(ShareCodeType::custom, code);
    // The type and the code are remembered even before a link exists; only the update below
    // depends on one.
    rememberCodeType(m_services.screen.defaults, ShareCodeType::custom);
    rememberCustomCode(code);
    setShowCustomCode(false);
    if (m_result)
        startLinkUpdate(m_result->shareCode, std::nullopt, code, std::nullopt,
                        UiText::format(QStringLiteral("访问码已设为 %@"), code));
}

// ---- access accounts

void ShareDialogModel::applyAccessContacts(const QList<czk::Contact> &contacts)
{
    setAccessContacts(contacts);
    setShowAccessAccounts(false);
    QStringList ids;
    // With no contacts the list stays empty but is still passed on, unlike the nullopt given for
    // settings this change does not concern.
    for (const czk::Contact &contact : contacts)
        ids << contact.id;
    const UiText text = contacts.isEmpty()
                            ? UiText::key(QStringLiteral("已取消访问账号限制"))
                            : UiText::format(QStringLiteral("已限制 %lld 个访问账号"), qint64(ids.size()));
    if (m_result)
        startLinkUpdate(m_result->shareCode, std::nullopt, std::nullopt, ids, text);
}

// ---- the general update, the random code and the remembered choices

void ShareDialogModel::startLinkUpdate(QString shareCode, std::optional<qint64> days, std::optional<QString> code,
                                       std::optional<QStringList> accountIds, std::optional<UiText> successText)
{
    // The lambda captures nothing on purpose: captures live in the closure, which is gone once
    // this method returns, while parameters are kept in the coroutine's frame. The client is a
    // reference and has to outlive the request.
    auto run = [](std::weak_ptr<ShareDialogModel> weak, czk::APIClient &client, QString shareCode,
                  czk::ShareService::Update update, std::optional<UiText> successText,
                  platform::CancelToken token) -> QCoro::Task<void> {
        try {
            czk::ShareService service(client);
            co_await service.updateShares({shareCode}, update, token);
        } catch (const std::exception &error) {
            // The model is locked only for reporting; when it is gone, the outcome is dropped
            // silently.
            if (std::shared_ptr<ShareDialogModel> self = weak.lock())
                self->reportFailure(error, QStringLiteral("设置失败，请重试"), false);
            co_return;
        }
        if (std::shared_ptr<ShareDialogModel> self = weak.lock(); self && successText)
            self->showToast(*successText, false);
    };
    // An empty optional is handed on as it is, so each caller fills only the setting it changes.
    czk::ShareService::Update update;
    update.durationDays = days;
    update.receiveCode = std::move(code);
    update.accessUserIds = std::move(accountIds);
    auto task = run(weak_from_this(), m_services.screen.api, std::move(shareCode), std::move(update), std::move(successText),
                    m_lifetime);
    Q_UNUSED(task);
}

void ShareDialogModel::regenerateRandomCode(std::optional<UiText> toastPrefix)
{
    // The code is requested for an existing link; without one nothing happens, and the code type
    // is not changed either.
    if (!m_result)
        return;
    auto run = [](std::weak_ptr<ShareDialogModel> weak, czk::APIClient &client, QString shareCode,
                  std::optional<UiText> prefix, platform::CancelToken token) -> QCoro::Task<void> {
        QString code;
        try {
            czk::ShareService service(client);
            code = co_await service.randomReceiveCode(shareCode, token);
        } catch (const std::exception &error) {
            if (std::shared_ptr<ShareDialogModel> self = weak.lock())
                self->reportFailure(error, QStringLiteral("设置失败，请重试"), false);
            co_return;
        }
        // The shared pointer keeps the model alive through the steps that follow the wait.
        std::shared_ptr<ShareDialogModel> self = weak.lock();
        if (!self)
            co_return;
        self->setCode(ShareCodeType::random, code);
        // Random is remembered for annual members only; for others the previously remembered type
        // stays.
        if (self->m_services.screen.account.isAnnualVIPOrAbove())
            rememberCodeType(self->m_services.screen.defaults, ShareCodeType::random);
        // The function holds copies of the prefix and the code, so it does not depend on this
        // coroutine's frame. The toast reads as the prefix, a space and the code.
        if (prefix)
            self->showToast(UiText::composed([prefix = *prefix, code] { return prefix.text() + QLatin1Char(' ') + code; }),
                            false);
    };
    auto task = run(weak_from_this(), m_services.screen.api, m_result->shareCode, std::move(toastPrefix), m_lifetime);
    Q_UNUSED(task);
}

void ShareDialogModel::changeRandomCode()
{
    // Passing a prefix is what brings up the toast; selectCodeType passes none and changes the
    // code quietly.
    regenerateRandomCode(UiText::key(QStringLiteral("访问码已更换为")));
}

bool ShareDialogModel::autofillCode(platform::UserDefaults &defaults, const QString &shareCode)
{
    return sharelinkcopy::autofillCode(defaults, shareCode);
}

void ShareDialogModel::setAutofillCode(platform::UserDefaults &defaults, bool on, const QString &shareCode)
{
    sharelinkcopy::setAutofillCode(defaults, on, shareCode);
}

ShareCodeType ShareDialogModel::lastCodeType(platform::UserDefaults &defaults)
{
    const QString raw = kLastCodeType.read(defaults);
    if (raw == QLatin1String("custom"))
        return ShareCodeType::custom;
    if (raw == QLatin1String("none"))
        return ShareCodeType::none;
    // A missing or unknown stored value falls back to random. The strings compared above have to
    // match what sharecodetype::toRaw writes in rememberCodeType.
    return ShareCodeType::random;
}

void ShareDialogModel::rememberCodeType(platform::UserDefaults &defaults, ShareCodeType type)
{
    kLastCodeType.write(defaults, sharecodetype::toRaw(type));
}

} // namespace quorvel
