#include "Quorvel/purchase/PurchaseCenterModel.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/api/ServiceHosts.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"

#include <qcoro/qcorosignal.h>

#include <stdexcept>

namespace quorvel {

namespace {
QPointer<PurchaseCenterModel> &currentModel()
{
    static QPointer<PurchaseCenterModel> model;
    return model;
}
} // namespace

PurchaseCenterModel::PurchaseCenterModel(VerifyBalanceKey verifyBalanceKey, QObject *parent)
    : QObject(parent), m_verifyBalanceKey(std::move(verifyBalanceKey))
{
    currentModel() = this;
}

PurchaseCenterModel::~PurchaseCenterModel()
{
    if (currentModel() == this)
        currentModel() = nullptr;
}

PurchaseCenterModel *PurchaseCenterModel::current()
{
    return currentModel();
}

void PurchaseCenterModel::handlePaymentPush(const QString &event, const QString &orderId)
{
    emit paymentPushed(event, orderId);
}

bool PurchaseCenterModel::isSixDigitKey(const QString &key)
{
    const QList<uint> characters = key.toUcs4();
    if (characters.size() != 6)
        return false;
    for (uint c : characters) {
        if (!QChar::isNumber(char32_t(c)))
            return false;
    }
    return true;
}

QString PurchaseCenterModel::keyDigits(const QString &text)
{
    QList<uint> kept;
    for (uint c : text.toUcs4()) {
        if (kept.size() == 6)
            break;
        if (QChar::isNumber(char32_t(c)))
            kept.append(c);
    }
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(kept.constData()), kept.size());
}

QUrl PurchaseCenterModel::keySettingsURL()
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(czk::ServiceHosts::current().mainSite);
    url.setPath(QStringLiteral("/"));
    url.setQuery(QStringLiteral("nav=safe&open=superpwd&mode=my_set"));
    return url;
}

QCoro::Task<std::optional<QString>> PurchaseCenterModel::promptKey(KeyPromptKind kind)
{
    QPointer<PurchaseCenterModel> self = this;
    if (m_waiting)
        answer(QString(), false);
    const quint64 prompt = ++m_prompt;
    m_waiting = true;
    m_keyPromptError.clear();
    m_keyPrompt = kind;
    emit keyPromptChanged();
    for (;;) {
        const auto [answered, key, given] = co_await qCoro(this, &PurchaseCenterModel::keyAnswered);
        if (answered != prompt)
            continue;
        if (!given)
            co_return std::nullopt;
        co_return key;
    }
}

void PurchaseCenterModel::submitSecurityKey(const QString &key)
{
    if (!m_keyPrompt || !isSixDigitKey(key)) {
        setKeyPromptError(czk::AppLanguageBundle::localized(QStringLiteral("请输入 6 位数字安全密钥")));
        return;
    }
    if (m_keyVerifying)
        return;
    m_keyVerifying = true;
    emit keyPromptChanged();
    handleKey(key);
}

QCoro::Task<void> PurchaseCenterModel::handleKey(QString key)
{
    QPointer<PurchaseCenterModel> self = this;
    const quint64 prompt = m_prompt;
    if (m_keyPrompt == KeyPromptKind::balance) {
        QString failure;
        try {
            if (!m_verifyBalanceKey)
                throw std::runtime_error("no key check");
            co_await m_verifyBalanceKey(key);
        } catch (const czk::APIError &error) {
            failure = error.userMessage();
        } catch (...) {
            failure = czk::AppLanguageBundle::localized(QStringLiteral("安全密钥验证失败"));
        }
        if (!self)
            co_return;
        if (!failure.isEmpty() || prompt != m_prompt || !m_keyPrompt) {
            key.fill(QChar(u'0'));
            m_keyVerifying = false;
            if (!failure.isEmpty() && prompt == m_prompt)
                m_keyPromptError = failure;
            emit keyPromptChanged();
            co_return;
        }
    }
    m_keyPrompt.reset();
    m_keyVerifying = false;
    emit keyPromptChanged();
    answer(key, true);
    key.fill(QChar(u'0'));
}

void PurchaseCenterModel::cancelKeyPrompt()
{
    const bool wasShown = m_keyPrompt.has_value();
    m_keyPrompt.reset();
    if (wasShown)
        emit keyPromptChanged();
    if (m_waiting)
        answer(QString(), false);
}

void PurchaseCenterModel::answer(const QString &key, bool given)
{
    m_waiting = false;
    emit keyAnswered(m_prompt, key, given);
}

void PurchaseCenterModel::setKeyPromptError(const QString &error)
{
    m_keyPromptError = error;
    emit keyPromptChanged();
}

} // namespace quorvel
