// The link's options: validity, access code, receive limit, access accounts, download without
// login with its traffic limit and records, and the hand-over to the purchase centre.
#include "Quorvel/sharelink/ShareDialogModel.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/share/ShareService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/app/AppEnvironment.h"
#include "Quorvel/ui/AppNotifications.h"
#include "platform/notify/NotificationCenter.h"

#include <QChar>

#include <limits>

namespace quorvel {

using czk::AppLanguageBundle;

// ---- validity and access code

void ShareDialogModel::updateExpiry(int days)
{
    // A negative day count together with download without login needs the annual membership.
    // toggleGuest makes the same check from the other side, so neither order of the two choices
    // gets round it. The return comes before setExpiryDays, so a refused choice leaves the old
    // validity in place.
    if (days < 0 && m_guest && !m_env->isAnnualVIPOrAbove()) {
        setVipGuide(MembershipGuideConfig::longTermSkipLogin());
        return;
    }
    // Without a result the choice is only stored in the model. Once a link exists, the same value
    // is also sent for its share code. The three optionals of startLinkUpdate are days, access
    // code and account ids, and each caller here fills just the one it changes.
    setExpiryDays(days);
    if (m_result)
        startLinkUpdate(m_result->shareCode, qint64(days), std::nullopt, std::nullopt,
                        UiText::key(QStringLiteral("有效期已更新")));
}

void ShareDialogModel::selectCodeType(ShareCodeType type)
{
    switch (type) {
    case ShareCodeType::custom:
        requestCustomCode();
        return;
    case ShareCodeType::random:
        // Choosing random again while a random code is already there keeps that code. A new one is
        // made only when coming from another type or when the code is empty.
        if (m_codeType == ShareCodeType::random && !m_currentCode.isEmpty())
            return;
        regenerateRandomCode(std::nullopt);
        return;
    case ShareCodeType::none:
        // A link whose result has bindReceiveCode set cannot lose its code, so the request ends
        // here with type, defaults and link unchanged.
        if (m_result && m_result->bindReceiveCode)
            return;
        setCode(ShareCodeType::none, m_currentCode);
        rememberCodeType(m_env->defaults(), ShareCodeType::none);
        if (m_result)
            startLinkUpdate(m_result->shareCode, std::nullopt, QString(), std::nullopt,
                            UiText::key(QStringLiteral("已设为无需访问码")));
        return;
    }
}

void ShareDialogModel::selectCodeType(const QString &raw)
{
    // A raw string that maps to no type is ignored, and the current selection stays.
    if (const std::optional<ShareCodeType> type = sharecodetype::fromRaw(raw))
        selectCodeType(*type);
}

void ShareDialogModel::requestCustomCode()
{
    if (m_env->isAnnualVIPOrAbove())
        setShowCustomCode(true);
    else
        setVipGuide(MembershipGuideConfig::customAccessCode());
}

// The membership check happens earlier, in requestCustomCode, before the input is shown. This step
// stores the code, remembers both type and code for later use, closes the input and then updates
// an existing link.
void ShareDialogModel::applyCustomCode(const QString &code)
{
    setCode(ShareCodeType::custom, code);
    rememberCodeType(m_env->defaults(), ShareCodeType::custom);
    rememberCustomCode(code);
    setShowCustomCode(false);
    if (m_result)
        startLinkUpdate(m_result->shareCode, std::nullopt, code, std::nullopt,
                        UiText::format(QStringLiteral("访问码已设为 %@"), code));
}

// ---- receive limit

QString ShareDialogModel::digitsOnly(const QString &text)
{
    // Works on code points, not UTF-16 units, because some decimal digits lie above 0xFFFF and
    // take two units. Digits of other scripts are kept as typed: "1a２" becomes "1２", which
    // parseReceiveLimit then reads as 12.
    QString digits;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char32_t c = text.at(i).isHighSurrogate() && i + 1 < text.size()
                               ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1))
                               : char32_t(text.at(i).unicode());
        const qsizetype width = c > 0xFFFF ? 2 : 1;
        if (QChar::category(c) == QChar::Number_DecimalDigit)
            digits += text.mid(i, width);
        // Skips the second half of a surrogate pair; the loop's own increment covers the first.
        i += width - 1;
    }
    return digits;
}

// Returns 0 for empty text, a lone sign, a non-digit or a number out of range. Values below 1 mean
// "no limit" to applyReceiveLimit, so 0 is both the fallback and a valid request to remove the
// limit. "12" runs through 0, -1 and -12 and comes back as 12.
qint64 ShareDialogModel::parseReceiveLimit(const QString &text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    if (i >= text.size())
        return 0;
    // Accumulated as a negative number, so that the lowest value fits too.
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        if (text.at(i).isHighSurrogate() && i + 1 < text.size()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        if (QChar::category(c) != QChar::Number_DecimalDigit)
            return 0;
        const int digit = QChar::digitValue(c);
        if (digit < 0)
            return 0;
        // Tests before multiplying, since signed overflow is undefined. With value
        // -922337203685477580, digit 8 passes and lands exactly on the minimum, while digit 9
        // moves the bound to -922337203685477579 and is rejected.
        if (value < (std::numeric_limits<qint64>::min() + digit) / 10)
            return 0;
        value = value * 10 - digit;
    }
    if (negative)
        return value;
    // The minimum has no positive counterpart in qint64, so "9223372036854775808" without a minus
    // sign counts as out of range.
    return value == std::numeric_limits<qint64>::min() ? 0 : -value;
}

void ShareDialogModel::receiveLimitEdited(const QString &text)
{
    const QString filtered = digitsOnly(text);
    // The second test matters when "12a" is typed over "12": the filtered text equals the stored
    // one, but the setter must still run because the input differs from it.
    if (filtered != m_receiveLimit || filtered != text)
        setReceiveLimit(filtered);
    scheduleReceiveLimitUpdate();
}

// Shared first step of the delayed, immediate and awaited ways to save. It cancels the previous
// task even when it returns false: with 3 persisted, typing 5 and then 3 again within the delay
// drops the update to 5 and starts no other.
bool ShareDialogModel::receiveLimitPending(qint64 &value)
{
    m_receiveLimitTask.cancel();
    value = parseReceiveLimit(m_receiveLimit);
    return value != m_persistedReceiveLimit;
}

void ShareDialogModel::scheduleReceiveLimitUpdate()
{
    qint64 value = 0;
    if (!receiveLimitPending(value))
        return;
    // A child of the lifetime token, so the update can be cancelled alone by the next edit or
    // together with the model's other work.
    m_receiveLimitTask = m_lifetime.child();
    // The lambda captures nothing and takes its data as parameters, which are copied into the
    // coroutine frame. Captures would live in the closure, which is gone once this function
    // returns. The weak pointer keeps a waiting update from prolonging the model's life.
    auto run = [](std::weak_ptr<ShareDialogModel> weak, std::shared_ptr<platform::Clock> clock, qint64 value,
                  platform::CancelToken token) -> QCoro::Task<void> {
        try {
            co_await clock->sleep(kReceiveLimitDelay, token);
        } catch (const std::exception &) {
            co_return;
        }
        std::shared_ptr<ShareDialogModel> self = weak.lock();
        if (!self || token.isCancelled())
            co_return;
        // From here the application holds the model: the request is on its way.
        co_await self->applyReceiveLimit(value, token);
    };
    auto task = run(weak_from_this(), m_env->clock(), value, m_receiveLimitTask);
    // Dropping the handle does not stop the coroutine; it runs on by itself and ends through its
    // token.
    Q_UNUSED(task);
}

void ShareDialogModel::commitReceiveLimit()
{
    qint64 value = 0;
    if (!receiveLimitPending(value))
        return;
    m_receiveLimitTask = m_lifetime.child();
    // No delay here, so the request starts at once, and the strong pointer keeps the model alive
    // until it has finished.
    auto run = [](std::shared_ptr<ShareDialogModel> self, qint64 value, platform::CancelToken token) -> QCoro::Task<void> {
        co_await self->applyReceiveLimit(value, token);
    };
    auto task = run(shared_from_this(), value, m_receiveLimitTask);
    Q_UNUSED(task);
}

// For callers that must wait until the limit has been dealt with. A failed request does not throw
// out of here, because applyReceiveLimit handles it by restoring the field and reporting.
QCoro::Task<void> ShareDialogModel::flushReceiveLimit()
{
    qint64 value = 0;
    if (!receiveLimitPending(value))
        co_return;
    std::shared_ptr<ShareDialogModel> self = shared_from_this();
    m_receiveLimitTask = m_lifetime.child();
    co_await applyReceiveLimit(value, m_receiveLimitTask);
}

QCoro::Task<void> ShareDialogModel::applyReceiveLimit(qint64 value, platform::CancelToken token)
{
    if (!m_result)
        co_return;
    std::shared_ptr<ShareDialogModel> self = shared_from_this();
    czk::ShareService::Update update;
    update.receiveUserLimit = value;
    try {
        czk::ShareService service(m_env->apiClient());
        co_await service.updateShares({m_result->shareCode}, update, token);
    } catch (const std::exception &error) {
        // A cancelled request must not touch the field, which may already hold a newer edit.
        if (token.isCancelled() || platform::isCancellation(error))
            co_return;
        // Goes back to the last value the server accepted: with 3 persisted and 10 refused, the
        // field shows 3 again. Persisted values below 1 show as an empty field.
        setReceiveLimit(m_persistedReceiveLimit < 1 ? QString() : QString::number(m_persistedReceiveLimit));
        reportFailure(error, QStringLiteral("设置失败，请重试"), false);
        co_return;
    }
    if (token.isCancelled())
        co_return;
    // Set only after the server has accepted the value, because receiveLimitPending compares
    // against it to decide whether anything needs sending.
    m_persistedReceiveLimit = value;
    if (value < 1) {
        setReceiveLimit(QString());
        showToast(UiText::key(QStringLiteral("已取消接收次数限制")), false);
    } else {
        setReceiveLimit(QString::number(value));
        showToast(UiText::format(QStringLiteral("接收次数已设为 %lld 次"), value), false);
    }
}

// ---- access accounts

void ShareDialogModel::applyAccessContacts(const QList<czk::Contact> &contacts)
{
    setAccessContacts(contacts);
    setShowAccessAccounts(false);
    QStringList ids;
    for (const czk::Contact &contact : contacts)
        ids << contact.id;
    const UiText text = contacts.isEmpty()
                            ? UiText::key(QStringLiteral("已取消访问账号限制"))
                            : UiText::format(QStringLiteral("已限制 %lld 个访问账号"), qint64(ids.size()));
    // An empty selection is sent as an empty list, not as nullopt, so that it counts as a change
    // and lifts the restriction.
    if (m_result)
        startLinkUpdate(m_result->shareCode, std::nullopt, std::nullopt, ids, text);
}

// ---- download without login

void ShareDialogModel::toggleGuest()
{
    if (!m_result || m_guestToggling)
        return;
    const bool on = !m_guest;
    if (on && m_expiryDays < 0 && !m_env->isAnnualVIPOrAbove()) {
        setVipGuide(MembershipGuideConfig::longTermSkipLogin());
        return;
    }
    // Set before the coroutine starts, as it runs straight away up to its first suspension. It
    // blocks further toggles, so each exit of switchSkipLogin that still has a model must clear
    // it.
    setGuestToggling(true);
    auto task = switchSkipLogin(on, m_result->shareCode);
    Q_UNUSED(task);
}

QCoro::Task<void> ShareDialogModel::switchSkipLogin(bool on, QString shareCode)
{
    // The coroutine holds no strong reference, so the model may be destroyed during any wait.
    // Members may be used after a co_await only once weak.expired() has been checked.
    std::weak_ptr<ShareDialogModel> weak = weak_from_this();
    czk::ShareService service(m_env->apiClient());
    czk::SkipLoginQuota quota;
    std::exception_ptr failure;
    try {
        quota = co_await service.setSkipLogin(shareCode, on, m_lifetime);
    } catch (...) {
        // The exception is stored because co_await is not allowed inside a catch handler, and the
        // failure path has to wait for reloadSkipInfo.
        failure = std::current_exception();
    }
    if (weak.expired())
        co_return;
    if (failure) {
        QString message;
        try {
            std::rethrow_exception(failure);
        } catch (const czk::APIError &error) {
            if (error.isCancelled()) {
                setGuestToggling(false);
                co_return;
            }
            if (error.kind() == czk::APIError::Case::notLoggedIn) {
                setGuestToggling(false);
                m_env->logout();
                co_return;
            }
            message = error.userMessage();
        } catch (const std::exception &error) {
            if (platform::isCancellation(error)) {
                setGuestToggling(false);
                co_return;
            }
        }
        // An error does not prove that the switch failed, since the server may have applied it
        // before the reply was lost. The state is therefore read again, and if it matches the
        // request, success is reported.
        const bool refreshed = co_await reloadSkipInfo();
        if (weak.expired())
            co_return;
        if (refreshed && m_guest == on) {
            showToast(UiText::key(on ? QStringLiteral("已开启免登录下载") : QStringLiteral("已关闭免登录下载")),
                      false);
        } else if (message.contains(QStringLiteral("流量")) || message.contains(QStringLiteral("购买"))) {
            // A server message about traffic or purchase leads to the prompt instead of an error
            // toast. The flag is false if the message says the traffic is insufficient and true
            // otherwise.
            setGuestTrafficPrompt(GuestTrafficPrompt{QUuid::createUuid(), !message.contains(QStringLiteral("不足"))});
        } else {
            showToast(message.isEmpty() ? UiText::key(QStringLiteral("免登录下载设置失败，请重试")) : UiText::verbatim(message),
                      true);
        }
        setGuestToggling(false);
        co_return;
    }
    if (!on) {
        setGuest(false);
        setSkipFlowTexts(QString(), QString());
        showToast(UiText::key(QStringLiteral("已关闭免登录下载")), false);
        setGuestToggling(false);
        co_return;
    }
    qint64 shared = 0;
    for (const czk::FileItem &item : m_items)
        shared += item.size;
    // The remaining traffic must cover one full download of all items. Files of 300 and 500 bytes
    // need 800: a surplus of 800 passes, 799 does not. If the sizes add up to 0, any positive
    // surplus is enough.
    if (quota.enabled && quota.surplus > 0 && (shared <= 0 || quota.surplus >= shared)) {
        setGuest(true);
        showToast(UiText::key(QStringLiteral("已开启免登录下载")), false);
        co_await reloadSkipInfo();
        if (!weak.expired())
            setGuestToggling(false);
        co_return;
    }
    if (quota.enabled) {
        // The server switched it on, but the traffic left does not cover the share.
        try {
            co_await service.setSkipLogin(shareCode, false, m_lifetime);
        } catch (const std::exception &) {
        }
        if (weak.expired())
            co_return;
    }
    setGuest(false);
    // Here the flag tells an exhausted quota from one that is merely too small: true for a surplus
    // of 0, false for 799 against 800.
    setGuestTrafficPrompt(GuestTrafficPrompt{QUuid::createUuid(), quota.surplus <= 0});
    setGuestToggling(false);
}

void ShareDialogModel::setFlowLimit(qint64 bytes)
{
    if (!m_result)
        return;
    auto run = [](std::weak_ptr<ShareDialogModel> weak, czk::APIClient &client, QString code, qint64 bytes,
                  platform::CancelToken token) -> QCoro::Task<void> {
        czk::ShareService::Update update;
        update.skipLoginDownFlowLimit = bytes;
        try {
            czk::ShareService service(client);
            co_await service.updateShares({code}, update, token);
        } catch (const std::exception &error) {
            // On failure the limit dialog is left open; it closes only after the server has
            // accepted the value.
            if (std::shared_ptr<ShareDialogModel> self = weak.lock())
                self->reportFailure(error, QStringLiteral("设置失败，请重试"), false);
            co_return;
        }
        if (std::shared_ptr<ShareDialogModel> self = weak.lock())
            self->setShowFlowLimitDialog(false);
        else
            co_return;
        // The strong pointer lasts for this statement, so the model stays alive while the reload
        // runs. The toast comes afterwards, and a limit of 0 bytes is announced as removed.
        if (std::shared_ptr<ShareDialogModel> self = weak.lock())
            co_await self->reloadSkipInfo();
        if (std::shared_ptr<ShareDialogModel> self = weak.lock())
            self->showToast(UiText::key(bytes != 0 ? QStringLiteral("流量限制已更新")
                                                                    : QStringLiteral("已取消流量限制")),
                            false);
    };
    auto task = run(weak_from_this(), m_env->apiClient(), m_result->shareCode, bytes, m_lifetime);
    Q_UNUSED(task);
}

void ShareDialogModel::openFlowDetails()
{
    if (!m_result)
        return;
    setShowFlowDetails(true);
    // Earlier records are cleared before the request, so they are not shown while loading or after
    // a failure.
    m_flowDetails.clear();
    m_flowDetailsTotalSize.clear();
    m_flowDetailsLoading = true;
    emit flowDetailsChanged();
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
        // On failure page stays empty, so the list remains blank, but loading still ends and the
        // change is still signalled.
        if (page) {
            self->m_flowDetails = page->records.mid(0, kFlowDetailsLimit);
            self->m_flowDetailsTotalSize = page->totalSize;
        }
        self->m_flowDetailsLoading = false;
        emit self->flowDetailsChanged();
    };
    auto task = run(weak_from_this(), m_env->apiClient(), m_result->shareCode, m_lifetime);
    Q_UNUSED(task);
}

void ShareDialogModel::openPurchase(std::optional<QString> anchor)
{
    setGuestTrafficPrompt(std::nullopt);
    // Takes the clock and the application's lifetime token instead of the model, so the purchase
    // request still goes out if the dialog is closed during the delay.
    auto run = [](std::shared_ptr<platform::Clock> clock, std::optional<QString> anchor,
                  platform::CancelToken token) -> QCoro::Task<void> {
        try {
            co_await clock->sleep(kPurchaseDelay, token);
        } catch (const std::exception &) {
            co_return;
        }
        QVariantMap info;
        if (anchor)
            info.insert(QStringLiteral("anchor"), *anchor);
        platform::NotificationCenter::defaultCenter().post(AppNotification::openVIPPurchase, info);
    };
    auto task = run(m_env->clock(), std::move(anchor), m_env->lifetime());
    Q_UNUSED(task);
}

void ShareDialogModel::buyTraffic()
{
    openPurchase(QStringLiteral("nld"));
}

QString ShareDialogModel::flowDetailsTotalText(const QString &totalSize)
{
    // Without a total there is no text at all, rather than a sentence with a gap in it.
    if (totalSize.isEmpty())
        return {};
    return AppLanguageBundle::localizedFormat(QStringLiteral("共消耗 %@"), totalSize);
}

QVariantList ShareDialogModel::flowDetailRows(const QList<czk::SkipDownRecord> &records)
{
    QVariantList rows;
    const QString host = czk::ServiceHosts::current().shareLinkDomain;
    for (const czk::SkipDownRecord &record : records) {
        QString link = record.shareURL;
        // The record's own link comes first. Without one, a share code "abc" gives the current
        // share domain followed by /s/abc, and with neither a dash fills the cell.
        if (link.isEmpty())
            link = record.shareCode.isEmpty() ? QStringLiteral("\u2014")
                                              : QStringLiteral("https://") + host + QStringLiteral("/s/") + record.shareCode;
        rows << QVariantMap{{QStringLiteral("fileName"), record.fileName},     {QStringLiteral("fileType"), record.fileType},
                            {QStringLiteral("link"), link},                    {QStringLiteral("downloadTime"), record.downloadTime},
                            {QStringLiteral("fileSize"), record.fileSize}};
    }
    return rows;
}

} // namespace quorvel
