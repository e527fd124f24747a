/*
 * Holds one player's colours, aspect mode and rotation. A setter compares first and returns on an
 * equal value; otherwise it stores the new one and signals, and colours and aspect also go to the
 * engine. Rotation is stored and signalled here without an engine call. applyTo hands the stored
 * aspect and colours to an engine without comparing, because a load needs them even when they have
 * not changed.
 */
#include "Quorvel/features/player/video/VideoPicture.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/playback/PlayerEngine.h"
#include "Quorvel/features/player/video/VideoOpenRules.h"
#include "Quorvel/features/player/video/VideoPlayerModel.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "platform/defaults/UserDefaults.h"

namespace quorvel {

VideoPicture::VideoPicture(VideoPlayerModel &player) : QObject(&player), m_player(player) {}

void VideoPicture::reapplyColorFilters()
{
    m_player.engine()->setVideoFilters(makeColorFilters(m_colorEQ));
}

void VideoPicture::takeRotation(qint64 degrees)
{
    // Compared after normalising: with 0 in place, a stored 360 changes nothing and sends no
    // signal.
    if (const int rotation = normalizedRotation(degrees); rotation != m_rotationDegrees) {
        m_rotationDegrees = rotation;
        emit rotationDegreesChanged();
    }
}

void VideoPicture::setColorEQ(const ColorEQ &eq)
{
    if (!setIfChanged(m_colorEQ, eq))
        return;
    // Without services there are no defaults to write to; the colours still apply to this player.
    if (m_player.services())
        m_player.services()->screen.defaults.set(StoredVideoSettings::kColorEQKey, eq.toJson());
    m_player.engine()->setVideoFilters(makeColorFilters(eq));
    emit colorEQChanged();
}

void VideoPicture::setColorEQ(int brightness, int contrast, int saturation, int hue, int gamma)
{
    // The values are filled in by position, so this order has to follow that of ColorEQ.
    setColorEQ(ColorEQ{brightness, contrast, saturation, hue, gamma});
}

QVariantMap VideoPicture::colorEQMap() const
{
    return {{QStringLiteral("brightness"), m_colorEQ.brightness},
            {QStringLiteral("contrast"), m_colorEQ.contrast},
            {QStringLiteral("saturation"), m_colorEQ.saturation},
            {QStringLiteral("hue"), m_colorEQ.hue},
            {QStringLiteral("gamma"), m_colorEQ.gamma}};
}

void VideoPicture::setAspectMode(AspectMode mode)
{
    if (!setIfChanged(m_aspectMode, mode))
        return;
    m_player.engine()->displayLayer()->setVideoGravity(videoGravity(mode));
    emit aspectModeChanged();
    // Captures the label and not this object, and translates it when the text is composed.
    m_player.showToast(UiText::composed([label = aspectLabel(mode)] {
        return czk::AppLanguageBundle::localizedFormat(QStringLiteral("宽高比：%@"), czk::AppLanguageBundle::localized(label));
    }));
}

void VideoPicture::setAspectMode(const QString &raw)
{
    // A text that names no mode leaves the current one in place, without signal or toast.
    if (const auto mode = aspectModeFromRaw(raw))
        setAspectMode(*mode);
}

void VideoPicture::setRotation(int degrees)
{
    const int rotation = normalizedRotation(degrees);
    // From 0, a call with -90 stores 270 and shows 270; a following call with 270 ends here.
    if (!setIfChanged(m_rotationDegrees, rotation))
        return;
    emit rotationDegreesChanged();
    m_player.showToast(UiText::format(QStringLiteral("旋转：%lld°"), qint64(rotation)));
}

void VideoPicture::applyTo(czk::PlayerEngine &engine) const
{
    engine.displayLayer()->setVideoGravity(videoGravity(m_aspectMode));
    engine.setVideoFilters(makeColorFilters(m_colorEQ));
}

} // namespace quorvel
