/*
 * Gives QML one object through which to show and steer automatic reading, holding no reading state
 * of its own. Getters ask the model's controller on each call, and its two signals arrive here as
 * the single changed signal, upon which bindings read again. Without a model the getters fall back
 * to not running and the default speed, and the actions do nothing.
 */
#include "Quorvel/features/reader/EbookAutoTurnBarModel.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/features/reader/EbookAutoTurnController.h"
#include "Quorvel/features/reader/EbookReaderModel.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

EbookAutoTurnBarModel::EbookAutoTurnBarModel(EbookReaderModel *model, QObject *parent) : QObject(parent), m_model(model)
{
    // The step's text is made here: it reads the new language at once.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &EbookAutoTurnBarModel::changed);
    if (!m_model)
        return;
    connect(&m_model->autoTurn(), &EbookAutoTurnController::stateChanged, this, &EbookAutoTurnBarModel::changed);
    connect(&m_model->autoTurn(), &EbookAutoTurnController::speedChanged, this, &EbookAutoTurnBarModel::changed);
}

bool EbookAutoTurnBarModel::running() const
{
    return m_model && m_model->autoTurn().isRunning();
}

bool EbookAutoTurnBarModel::paused() const
{
    return m_model && m_model->autoTurn().isPaused();
}

int EbookAutoTurnBarModel::speed() const
{
    return m_model ? int(m_model->autoTurn().speed()) : int(EbookAutoTurnController::kDefaultSpeed);
}

void EbookAutoTurnBarModel::setSpeed(double speed)
{
    // NaN would pass through the rounding and the clamp, and converting it to an integer is
    // undefined.
    if (!m_model || !std::isfinite(speed))
        return;
    // Clamped while still a double, so that a huge value fits the integer: 4.5 becomes 5, 9.6
    // becomes 10 and then 9.
    const double clamped = std::clamp(std::round(speed), double(EbookAutoTurnController::kMinSpeed), double(EbookAutoTurnController::kMaxSpeed));
    m_model->autoTurn().setSpeed(qint64(clamped));
}

QString EbookAutoTurnBarModel::speedText() const
{
    // %lld takes a 64-bit argument, hence the widening.
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("%lld 档"), qint64(speed()));
}

void EbookAutoTurnBarModel::togglePause()
{
    if (m_model)
        m_model->autoTurn().togglePause();
}

void EbookAutoTurnBarModel::stop()
{
    if (m_model)
        m_model->autoTurn().stop();
}

} // namespace quorvel
