/*
 * Forwards posted messages unchanged to the captcha sheet model, which as QObject parent also
 * deletes the bridge.
 */
#include "Quorvel/features/login/CaptchaBridge.h"

#include "Quorvel/features/login/CaptchaSheetModel.h"

namespace quorvel {

CaptchaBridge::CaptchaBridge(CaptchaSheetModel &model) : QObject(&model), m_model(model) {}

void CaptchaBridge::post(const QString &secret, const QString &name, const QVariant &body)
{
    m_model.post(secret, name, body);
}

} // namespace quorvel
