/*
 * Hands each call of the page unchanged to the model, which owns this object as QObject parent and
 * does the checks.
 */
#include "Quorvel/foundation/components/captcha/CaptchaBridge.h"

#include "Quorvel/foundation/components/captcha/CaptchaSheetModel.h"

namespace quorvel {

CaptchaBridge::CaptchaBridge(CaptchaSheetModel &model) : QObject(&model), m_model(model) {}

void CaptchaBridge::post(const QString &secret, const QString &name, const QVariant &body)
{
    m_model.post(secret, name, body);
}

} // namespace quorvel
