// The share dialog's receive limit: the field, its pause before the update, the update itself,
// and the count of receipts.
#include "Quorvel/features/sharelink/ShareReceiveLimit.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/share/ShareService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/features/sharelink/ShareDialogModel.h"
#include "Quorvel/features/sharelink/ShareGuestDownload.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"

#include <QChar>

#include <limits>

namespace quorvel {

using czk::AppLanguageBundle;

ShareReceiveLimit::ShareReceiveLimit(ShareDialogModel &dialog) : QObject(&dialog), m_dialog(dialog) {}

// Ends a pause or an update still under way.
ShareReceiveLimit::~ShareReceiveLimit()
{
    m_task.cancel();
}

void ShareReceiveLimit::setText(const QString &text)
{
    if (setIfChanged(m_text, text))
        emit changed();
}

void ShareReceiveLimit::setReceivedCount(qint64 count)
{
    if (setIfChanged(m_receivedCount, count))
        emit changed();
}

// Takes the limit the link already has, without an update. It is stored before the field is set:
// if the change signal leads back to edited(), pending() finds no difference. A limit of 0 or less
// leaves the field as it is.
void ShareReceiveLimit::takeOver(qint64 limit)
{
    m_persisted = limit;
    if (limit > 0)
        setText(QString::number(limit));
}

// Keeps the decimal digits of any script and drops the rest, signs included: "-1a2" becomes "12".
// It walks by code point, since some digits take two UTF-16 units.
QString ShareReceiveLimit::digitsOnly(const QString &text)
{
    QString digits;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char32_t c = text.at(i).isHighSurrogate() && i + 1 < text.size()
                               ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1))
                               : char32_t(text.at(i).unicode());
        const qsizetype width = c > 0xFFFF ? 2 : 1;
        if (QChar::category(c) == QChar::Number_DecimalDigit)
            digits += text.mid(i, width);
        // The loop itself steps over one unit; this skips the second half of a pair.
        i += width - 1;
    }
    return digits;
}

// Reads an optional sign and decimal digits. Empty text, a sign alone, a foreign character or an
// overflow gives 0, which apply() treats as no limit.
qint64 ShareReceiveLimit::parse(const QString &text)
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
        // Tests before multiplying, as signed overflow is undefined. After 922337203685477580, a
        // digit 8 still fits as the lowest value, while a 9 makes the bound -922337203685477579
        // and the result 0.
        if (value < (std::numeric_limits<qint64>::min() + digit) / 10)
            return 0;
        value = value * 10 - digit;
    }
    if (negative)
        return value;
    // The lowest value has no positive counterpart, so negating it would overflow.
    return value == std::numeric_limits<qint64>::min() ? 0 : -value;
}

void ShareReceiveLimit::edited(const QString &text)
{
    const QString filtered = digitsOnly(text);
    if (filtered != m_text || filtered != text)
        setText(filtered);
    // Runs on each edit, so the pause starts anew: typing 1 and then 0 within it sends only 10.
    schedule();
}

// Cancels the earlier pause or update even when it returns false, so typing the stored limit again
// also drops a waiting change. The parsed number is written to value in either case.
bool ShareReceiveLimit::pending(qint64 &value)
{
    m_task.cancel();
    value = parse(m_text);
    return value != m_persisted;
}

void ShareReceiveLimit::schedule()
{
    qint64 value = 0;
    if (!pending(value))
        return;
    // A child of the dialog's token, so the run can be cancelled alone and also ends with the
    // dialog.
    m_task = m_dialog.lifetime().child();
    // The coroutine captures nothing and takes all it needs as parameters: those are kept in its
    // frame, while captures would vanish with the lambda when this method returns.
    auto run = [](std::weak_ptr<ShareDialogModel> weak, std::shared_ptr<platform::Clock> clock, qint64 value,
                  platform::CancelToken token) -> QCoro::Task<void> {
        try {
            co_await clock->sleep(kDelay, token);
        } catch (const std::exception &) {
            co_return;
        }
        // The pause holds the model weakly, so it does not keep a closed dialog alive. The token
        // is tested again because a newer edit may have cancelled it meanwhile.
        std::shared_ptr<ShareDialogModel> self = weak.lock();
        if (!self || token.isCancelled())
            co_return;
        // From here the application holds the model: the request is on its way.
        co_await self->receive().apply(value, token);
    };
    auto task = run(m_dialog.weak_from_this(), m_dialog.services().screen.clock, value, m_task);
    Q_UNUSED(task);
}

// Sends the pending limit at once, without the pause, and does not wait. The strong pointer keeps
// the model until the answer.
void ShareReceiveLimit::commit()
{
    qint64 value = 0;
    if (!pending(value))
        return;
    m_task = m_dialog.lifetime().child();
    auto run = [](std::shared_ptr<ShareDialogModel> self, qint64 value, platform::CancelToken token) -> QCoro::Task<void> {
        co_await self->receive().apply(value, token);
    };
    auto task = run(m_dialog.shared_from_this(), value, m_task);
    Q_UNUSED(task);
}

// Like commit(), but the caller can await the answer.
QCoro::Task<void> ShareReceiveLimit::flush()
{
    qint64 value = 0;
    if (!pending(value))
        co_return;
    std::shared_ptr<ShareDialogModel> self = m_dialog.shared_from_this();
    m_task = m_dialog.lifetime().child();
    co_await apply(value, m_task);
}

// The token belongs to this run alone; m_task may already hold a newer one. Without a link nothing
// is sent and m_persisted stays, so the value remains pending.
QCoro::Task<void> ShareReceiveLimit::apply(qint64 value, platform::CancelToken token)
{
    if (!m_dialog.result())
        co_return;
    std::shared_ptr<ShareDialogModel> self = m_dialog.shared_from_this();
    czk::ShareService::Update update;
    update.receiveUserLimit = value;
    try {
        czk::ShareService service(m_dialog.services().screen.api);
        co_await service.updateShares({m_dialog.result()->shareCode}, update, token);
    } catch (const std::exception &error) {
        // After a cancel the field may hold a newer edit, so it is neither restored nor reported
        // on.
        if (token.isCancelled() || platform::isCancellation(error))
            co_return;
        // Returns the field to the last stored limit: with 5 stored and 10 refused it shows 5
        // again, and it is empty when there was no limit.
        setText(m_persisted < 1 ? QString() : QString::number(m_persisted));
        m_dialog.reportFailure(error, QStringLiteral("设置失败，请重试"), false);
        co_return;
    }
    if (token.isCancelled())
        co_return;
    // Stored before the field changes, so that an echo of the new text finds nothing pending.
    m_persisted = value;
    if (value < 1) {
        setText(QString());
        m_dialog.showToast(UiText::key(QStringLiteral("已取消接收次数限制")), false);
    } else {
        // Writes the number back in plain form: "007" becomes "7".
        setText(QString::number(value));
        m_dialog.showToast(UiText::format(QStringLiteral("接收次数已设为 %lld 次"), value), false);
    }
}

// ---- the count

QCoro::Task<void> ShareReceiveLimit::refreshReceivedCount()
{
    if (!m_dialog.result())
        co_return;
    std::weak_ptr<ShareDialogModel> weak = m_dialog.weak_from_this();
    std::optional<czk::ShareSkipInfo> info = co_await ShareGuestDownload::readInfo(
        m_dialog.services().screen.api, m_dialog.result()->shareCode, m_dialog.lifetime());
    // The model may have gone during the read, so it is checked before this object is touched. A
    // failed read or an answer without a count keeps the old number.
    if (!weak.expired() && info && info->receivedCount)
        setReceivedCount(*info->receivedCount);
}

void ShareReceiveLimit::resetReceivedCount()
{
    if (!m_dialog.result())
        return;
    // Holds the model weakly, so the dialog may close before the answer. The client goes by
    // reference and must outlive the request.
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
            // The count drops to 0 only once the service has confirmed the reset.
            self->receive().setReceivedCount(0);
            self->showToast(UiText::key(QStringLiteral("接收次数已重置")), false);
        }
    };
    auto task = run(m_dialog.weak_from_this(), m_dialog.services().screen.api, m_dialog.result()->shareCode,
                    m_dialog.lifetime());
    Q_UNUSED(task);
}

QString ShareReceiveLimit::receivedCountLine() const
{
    return AppLanguageBundle::localizedFormat(QStringLiteral("当前已接收次数：%lld次"), m_receivedCount);
}

} // namespace quorvel
