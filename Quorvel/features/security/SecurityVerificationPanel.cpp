#include "Quorvel/features/security/SecurityVerificationPanel.h"

#include "platform/async/ThreadContext.h"

#include <QPointer>

#include <cmath>

#include <qcoro/qcorosignal.h>

namespace quorvel {

SecurityVerificationPanel::SecurityVerificationPanel(QObject *parent) : QObject(parent) {}

QCoro::Task<std::optional<QString>> SecurityVerificationPanel::present(QUrl url, platform::CancelToken token)
{
    if (m_presented)
        co_return std::nullopt;
    m_presented = true;
    m_url = url;
    emit presentedChanged();
    // A cancelled token closes the panel at the next turn of the loop (not from inside cancel()).
    QPointer<SecurityVerificationPanel> self(this);
    const platform::CancelToken::Registration closing = token.onCancel([self] {
        platform::postTo(self.data(), [self] {
            if (self)
                self->close();
        });
    });
    const auto [answered, result] = co_await qCoro(this, &SecurityVerificationPanel::finished);
    if (!answered)
        co_return std::nullopt;
    co_return result;
}

QPointF SecurityVerificationPanel::centredPosition(QRectF reference, QSizeF size, QRectF screen)
{
    const QRectF around = reference.isValid() && reference.width() > 1 ? reference : screen;
    return {around.center().x() - size.width() / 2, around.center().y() - size.height() / 2};
}

QRectF SecurityVerificationPanel::followHeight(QRectF frame, qreal height)
{
    if (std::abs(height - frame.height()) <= 1)
        return frame;
    return {frame.x(), frame.y() + (frame.height() - height) * 0.5, frame.width(), height};
}

void SecurityVerificationPanel::answer(const QString &result)
{
    finish(true, result);
}

void SecurityVerificationPanel::close()
{
    finish(false, QString());
}

void SecurityVerificationPanel::finish(bool answered, const QString &result)
{
    if (!m_presented)
        return;
    m_presented = false;
    m_url.clear();
    emit presentedChanged();
    emit finished(answered, result);
}

} // namespace quorvel
