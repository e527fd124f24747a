// Bringing the dialog's fields in line with the link on the server: an existing link taken
// over, the follow-up steps of a new link, the link's skip-login and receive settings, the
// general update, the random code and the remembered choices.
#include "Quorvel/sharelink/ShareDialogModel.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/share/ShareService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/app/AppEnvironment.h"
#include "platform/defaults/UserDefaults.h"

#include <cmath>

namespace quorvel {

using czk::AppLanguageBundle;

namespace {
// loadExisting calls this twice: first with no duration options, to have a link before any
// request, then again with the options the service sent.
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
    // This field takes the limit, not the number of receives; that number stays in the snapshot's
    // receiveCount, which loadExisting hands to setReceivedCount.
    result.receiveCount = snapshot.receiveUserLimit;
    result.durationOptions = std::move(options);
    return result;
}

// A failed request counts as an empty answer, so the caller needs no error path of its own.
QCoro::Task<QList<czk::Contact>> readAccessContacts(czk::APIClient &client, czk::ShareSnapshot snapshot,
                                                    platform::CancelToken token)
{
    if (snapshot.accessUserNums <= 0 && snapshot.accessUserIds.isEmpty())
        co_return QList<czk::Contact>{};
    QList<czk::Contact> contacts;
    try {
        czk::ShareService service(client);
        contacts = co_await service.accessUsers(snapshot.shareCode, token);
    } catch (const std::exception &) {
        contacts.clear();
    }
    // Covers a failed request and an empty answer alike. With the ids "7" and "9" in the snapshot
    // the result is two contacts built from the id alone; without ids the list stays empty.
    if (contacts.isEmpty())
        for (const QString &id : snapshot.accessUserIds)
            contacts << czk::Contact{id, id, std::nullopt, false, QStringLiteral("0")};
    co_return contacts;
}

// Every std::exception, a cancellation included, becomes an empty optional; callers then keep the
// values they already have.
QCoro::Task<std::optional<czk::ShareSkipInfo>> readSkipInfo(czk::APIClient &client, QString shareCode,
                                                            platform::CancelToken token)
{
    try {
        czk::ShareService service(client);
        co_return co_await service.shareInfo(shareCode, token);
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
}
} // namespace

qint64 ShareDialogModel::daysLeft(const std::optional<QDateTime> &expiry, const QDateTime &now)
{
    if (!expiry)
        return -1;
    const qint64 seconds = now.secsTo(*expiry);
    if (seconds <= 0)
        return 0;
    // Rounds to the nearest day: 59 hours give 2, 61 hours give 3. Three hours would round to 0,
    // which stands for an expired link, so the result is raised to 1.
    return std::max<qint64>(1, qint64(std::llround(double(seconds) / 86'400.0)));
}

// The coroutine does not keep the model alive. After each wait it has to test `weak` before it
// touches a member; the snapshot is its own copy and stays valid throughout.
QCoro::Task<void> ShareDialogModel::loadExisting(czk::ShareSnapshot snapshot)
{
    std::weak_ptr<ShareDialogModel> weak = weak_from_this();
    // Used twice: as the first value shown, and as the fallback when the skip info names no
    // duration.
    const qint64 left = daysLeft(snapshot.expireTime, m_env->clock()->now());
    setResult(rebuilt(snapshot, {}));
    setAutofill(autofillCode(m_env->defaults(), snapshot.shareCode));
    saveAutofill();
    co_await applyCode(snapshot.receiveCode, snapshot.bindReceiveCode, false);
    if (weak.expired())
        co_return;
    setExpiryDays(left);
    // The server's value is recorded before the field gets its text, so that a loaded limit does
    // not pass for an unsent edit. A limit of 0 leaves the field alone.
    m_persistedReceiveLimit = snapshot.receiveUserLimit;
    if (snapshot.receiveUserLimit > 0)
        setReceiveLimit(QString::number(snapshot.receiveUserLimit));
    setReceivedCount(snapshot.receiveCount);

    // Both reads run at once; the accounts are taken first.
    czk::APIClient &client = m_env->apiClient();
    QCoro::Task<QList<czk::Contact>> accounts = readAccessContacts(client, snapshot, m_lifetime);
    QCoro::Task<std::optional<czk::ShareSkipInfo>> info = readSkipInfo(client, snapshot.shareCode, m_lifetime);
    QList<czk::Contact> contacts = co_await std::move(accounts);
    std::optional<czk::ShareSkipInfo> skipInfo = co_await std::move(info);
    if (weak.expired())
        co_return;
    setAccessContacts(contacts);
    if (skipInfo) {
        apply(*skipInfo);
        setExpiryDays(skipInfo->durationDays.value_or(left));
        if (!skipInfo->durationOptions.isEmpty())
            setResult(rebuilt(snapshot, skipInfo->durationOptions));
    }
    // The phase changes last, when the fields are filled. Failed reads lead here too, with the
    // snapshot's values standing.
    setPhase(Ready{});
}

void ShareDialogModel::apply(const czk::ShareSkipInfo &info)
{
    setGuest(info.skipLoginOn);
    setSkipFlowTexts(info.usedText, info.limitText);
    // A missing count keeps the one shown, while the guest state and both texts are overwritten in
    // any case.
    if (info.receivedCount)
        setReceivedCount(*info.receivedCount);
}

// False means no link, a failed read or a model that is gone; no field has changed then.
QCoro::Task<bool> ShareDialogModel::reloadSkipInfo()
{
    if (!m_result)
        co_return false;
    std::weak_ptr<ShareDialogModel> weak = weak_from_this();
    std::optional<czk::ShareSkipInfo> info = co_await readSkipInfo(m_env->apiClient(), m_result->shareCode, m_lifetime);
    if (weak.expired() || !info)
        co_return false;
    apply(*info);
    co_return true;
}

// Switches download without login on for a new link and leaves it on only if the traffic left
// covers the entries. The service reports that quota in its answer to the switch, so the switch
// comes first and is taken back when the quota is too small.
QCoro::Task<void> ShareDialogModel::enableSkipLoginAfterCreate()
{
    if (!m_result)
        co_return;
    std::weak_ptr<ShareDialogModel> weak = weak_from_this();
    // A copy, because the code is needed again after waits during which the model may go away.
    const QString code = m_result->shareCode;
    czk::ShareService service(m_env->apiClient());
    std::optional<czk::ShareSkipInfo> info = co_await readSkipInfo(m_env->apiClient(), code, m_lifetime);
    if (weak.expired())
        co_return;
    if (info) {
        apply(*info);
        if (info->skipLoginOn)
            co_return;
    }
    czk::SkipLoginQuota quota;
    bool switched = true;
    try {
        quota = co_await service.setSkipLogin(code, true, m_lifetime);
    } catch (const std::exception &) {
        // C++ allows no co_await inside a catch block, so the flag carries the failure out to
        // where the state can be read again.
        switched = false;
    }
    if (weak.expired())
        co_return;
    if (!switched) {
        co_await reloadSkipInfo();
        co_return;
    }
    qint64 shared = 0;
    for (const czk::FileItem &item : m_items)
        shared += item.size;
    // The service did not enable it, so there is nothing to take back and no second request.
    if (!quota.enabled) {
        setGuest(false);
        co_return;
    }
    // Entries of 300 bytes stay on with a surplus of 500 and are switched off with 200. A total of
    // 0 passes with any positive surplus; a surplus of 0 never passes.
    if (quota.surplus > 0 && (shared <= 0 || shared <= quota.surplus)) {
        setGuest(true);
        co_await reloadSkipInfo();
        co_return;
    }
    try {
        // An error here is dropped without a toast, and the toggle goes off either way.
        co_await service.setSkipLogin(code, false, m_lifetime);
    } catch (const std::exception &) {
    }
    if (!weak.expired())
        setGuest(false);
}

QCoro::Task<void> ShareDialogModel::refreshReceivedCount()
{
    if (!m_result)
        co_return;
    std::weak_ptr<ShareDialogModel> weak = weak_from_this();
    std::optional<czk::ShareSkipInfo> info = co_await readSkipInfo(m_env->apiClient(), m_result->shareCode, m_lifetime);
    // Takes the count alone and not apply(), so the guest state and the traffic texts stay as they
    // are.
    if (!weak.expired() && info && info->receivedCount)
        setReceivedCount(*info->receivedCount);
}

void ShareDialogModel::resetReceivedCount()
{
    if (!m_result)
        return;
    // The lambda captures nothing: it is destroyed when this method returns, while the coroutine
    // may still be waiting, and captures would die with it. Parameters are kept in the coroutine's
    // own frame. The client is only a reference and has to outlive the request.
    auto run = [](std::weak_ptr<ShareDialogModel> weak, czk::APIClient &client, QString code,
                  platform::CancelToken token) -> QCoro::Task<void> {
        try {
            czk::ShareService service(client);
            co_await service.resetReceiveCount(code, token);
        } catch (const std::exception &error) {
            if (std::shared_ptr<ShareDialogModel> self = weak.lock())
                self->reportFailure(error, QStringLiteral("重置失败，请重试"), true);
            co_return;
        }
        if (std::shared_ptr<ShareDialogModel> self = weak.lock()) {
            // The shown count drops to 0 only after the service has accepted the reset.
            self->setReceivedCount(0);
            self->showToast(UiText::key(QStringLiteral("接收次数已重置")), false);
        }
    };
    auto task = run(weak_from_this(), m_env->apiClient(), m_result->shareCode, m_lifetime);
    Q_UNUSED(task);
}

// An absent argument stays absent in the update, so one method serves each single option. It does
// not touch the dialog's fields, and success without a `successText` is silent.
void ShareDialogModel::startLinkUpdate(QString shareCode, std::optional<qint64> days, std::optional<QString> code,
                                       std::optional<QStringList> accountIds, std::optional<UiText> successText)
{
    auto run = [](std::weak_ptr<ShareDialogModel> weak, czk::APIClient &client, QString shareCode,
                  czk::ShareService::Update update, std::optional<UiText> successText,
                  platform::CancelToken token) -> QCoro::Task<void> {
        try {
            czk::ShareService service(client);
            co_await service.updateShares({shareCode}, update, token);
        } catch (const std::exception &error) {
            if (std::shared_ptr<ShareDialogModel> self = weak.lock())
                self->reportFailure(error, QStringLiteral("设置失败，请重试"), false);
            co_return;
        }
        if (std::shared_ptr<ShareDialogModel> self = weak.lock(); self && successText)
            self->showToast(*successText, false);
    };
    czk::ShareService::Update update;
    update.durationDays = days;
    update.receiveCode = std::move(code);
    update.accessUserIds = std::move(accountIds);
    auto task = run(weak_from_this(), m_env->apiClient(), std::move(shareCode), std::move(update), std::move(successText),
                    m_lifetime);
    Q_UNUSED(task);
}

void ShareDialogModel::regenerateRandomCode(std::optional<UiText> toastPrefix)
{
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
        std::shared_ptr<ShareDialogModel> self = weak.lock();
        if (!self)
            co_return;
        // The new code is shown only once the service has returned it, and the type becomes random
        // whatever it was before.
        self->setCode(ShareCodeType::random, code);
        // The environment is held by a QPointer, which turns null when it is destroyed during the
        // wait. Below annual VIP the choice is not remembered.
        if (self->m_env && self->m_env->isAnnualVIPOrAbove())
            rememberCodeType(self->m_env->defaults(), ShareCodeType::random);
        // The closure owns copies of prefix and code, so it can still run after this coroutine has
        // ended. The code follows the prefix after one space.
        if (prefix)
            self->showToast(UiText::composed([prefix = *prefix, code] { return prefix.text() + QLatin1Char(' ') + code; }),
                            false);
    };
    auto task = run(weak_from_this(), m_env->apiClient(), m_result->shareCode, std::move(toastPrefix), m_lifetime);
    Q_UNUSED(task);
}

void ShareDialogModel::changeRandomCode()
{
    regenerateRandomCode(UiText::key(QStringLiteral("访问码已更换为")));
}

bool ShareDialogModel::autofillCode(platform::UserDefaults &defaults, const QString &shareCode)
{
    if (shareCode.isEmpty())
        return true;
    const QVariant stored = defaults.object(kAutofillKeyPrefix + shareCode);
    // Autofill is on unless a stored bool says otherwise: a missing entry or a value of another
    // type, such as the number 0, reads as on.
    return stored.typeId() == QMetaType::Bool ? stored.toBool() : true;
}

void ShareDialogModel::setAutofillCode(platform::UserDefaults &defaults, bool on, const QString &shareCode)
{
    // Without a code the key would be the bare prefix, shared by no particular link; autofillCode
    // does not look it up either.
    if (!shareCode.isEmpty())
        defaults.set(kAutofillKeyPrefix + shareCode, on);
}

ShareCodeType ShareDialogModel::lastCodeType(platform::UserDefaults &defaults)
{
    const QString raw = defaults.string(kLastCodeTypeKey).value_or(QString());
    if (raw == QLatin1String("custom"))
        return ShareCodeType::custom;
    if (raw == QLatin1String("none"))
        return ShareCodeType::none;
    // An unset or unknown value falls back to random.
    return ShareCodeType::random;
}

void ShareDialogModel::rememberCodeType(platform::UserDefaults &defaults, ShareCodeType type)
{
    // lastCodeType compares with the literals "custom" and "none". If toRaw wrote other names,
    // those choices would be read back as random.
    defaults.set(kLastCodeTypeKey, sharecodetype::toRaw(type));
}

} // namespace quorvel
