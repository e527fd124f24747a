/*
 * Holds the code image, its scanned and refreshing flags and the seconds left, and signals a field
 * only when its value changes. A WeChat code is drawn locally or downloaded, while a cancellable
 * loop ticks the countdown and asks the owner for a new code through the callbacks in Uses.
 */
#include "Quorvel/features/purchase/PurchaseQRCode.h"

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/api/Endpoint.h"
#include "Quorvel/features/purchase/PurchaseCenterModel.h"
#include "Quorvel/features/purchase/PurchaseCenterTasks.h"
#include "Quorvel/foundation/components/QRCodeImage.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"

namespace quorvel {

PurchaseQRCode::PurchaseQRCode(Uses uses, QObject *parent) : QObject(parent), m_uses(std::move(uses)) {}

void PurchaseQRCode::setImage(QImage value)
{
    if (setIfChanged(m_image, std::move(value)))
        emit imageChanged();
}

void PurchaseQRCode::setSecondsLeft(int value)
{
    if (setIfChanged(m_secondsLeft, value))
        emit secondsLeftChanged();
}

void PurchaseQRCode::setRefreshing(bool value)
{
    if (setIfChanged(m_refreshing, value))
        emit refreshingChanged();
}

void PurchaseQRCode::setScanned(bool value)
{
    if (setIfChanged(m_scanned, value))
        emit scannedChanged();
}

void PurchaseQRCode::restartValidity()
{
    setSecondsLeft(PurchaseCenterModel::kQRValidity);
}

void PurchaseQRCode::show(const czk::WeChatQRPayload &payload)
{
    if (payload.bizPayURL) {
        if (auto image = makeQRCodeImage(*payload.bizPayURL, PurchaseCenterModel::kQRSide)) {
            setImage(*image);
            return;
        }
    }
    // The previous code is removed first, so it cannot be scanned while the download runs. If the
    // download fails, the image stays empty.
    setImage({});
    runDownload(this, payload.qrcodeURL);
}

QCoro::Task<void> PurchaseQRCode::runDownload(QPointer<PurchaseQRCode> self, QUrl url)
{
    czk::APIClient &client = self->m_uses.api;
    const platform::CancelToken lifetime = self->m_uses.lifetime;
    const auto bytes = co_await optionally(client.requestData(czk::Endpoint::get(url.toString(QUrl::FullyEncoded)), lifetime));
    if (!self || !bytes)
        co_return;
    const QImage image = QImage::fromData(*bytes);
    if (!image.isNull())
        self->setImage(image);
}

void PurchaseQRCode::startCountdown()
{
    // Without this, a second loop would run beside the first and take off two seconds per second.
    stopCountdown();
    restartValidity();
    platform::CancelToken token = m_uses.lifetime.child();
    m_timer = token;
    runCountdown(this, token);
}

void PurchaseQRCode::stopCountdown()
{
    if (m_timer)
        m_timer->cancel();
}

void PurchaseQRCode::endCountdown()
{
    stopCountdown();
    m_timer.reset();
}

QCoro::Task<void> PurchaseQRCode::runCountdown(QPointer<PurchaseQRCode> self, platform::CancelToken token)
{
    auto clock = self->m_uses.clock;
    for (;;) {
        try {
            co_await clock->sleep(1.0, token);
        } catch (const platform::CancellationError &) {
            co_return;
        }
        if (!self || token.isCancelled())
            co_return;
        self->tick(PurchaseCenterModel::kQRRefreshAt);
    }
}

void PurchaseQRCode::tick(int refreshAt)
{
    // While the order is not waiting the loop goes on but the seconds stand still.
    if (!m_uses.waiting())
        return;
    // 1 becomes 0 and 0 stays 0, so at zero each tick asks again until restartValidity sets the
    // full time.
    const int left = std::max(m_secondsLeft - 1, 0);
    setSecondsLeft(left);
    if (left == refreshAt || left == 0)
        m_uses.refresh();
}

} // namespace quorvel
