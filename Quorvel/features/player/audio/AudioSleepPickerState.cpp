#include "Quorvel/features/player/audio/AudioSleepPickerState.h"

#include "Quorvel/features/player/audio/AudioPlayerModel.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"

#include "CoreZarnKit/audio/AudioLyrics.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"

#include <limits>

namespace quorvel {

QList<int> AudioSleepPickerState::choices() const
{
    return {0, 15, 30, 45, 60, 90};
}

AudioSleepPickerState::AudioSleepPickerState(QObject *parent) : QObject(parent) {}

void AudioSleepPickerState::setModel(AudioPlayerModel *model)
{
    m_model = model;
}

void AudioSleepPickerState::setShown(bool shown)
{
    if (setIfChanged(m_shown, shown))
        emit changed();
}

void AudioSleepPickerState::setCustomText(const QString &text)
{
    if (setIfChanged(m_customText, text))
        emit changed();
}

void AudioSleepPickerState::open()
{
    setCustomText(QString());
    setShown(true);
}

void AudioSleepPickerState::choose(int minutes)
{
    if (m_model)
        m_model->setSleepTimer(minutes);
    setShown(false);
}

std::optional<qint64> AudioSleepPickerState::parseCustomMinutes(const QString &text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && (text[from] == u' ' || text[from] == u'\t'))
        ++from;
    while (to > from && (text[to - 1] == u' ' || text[to - 1] == u'\t'))
        --to;
    const QStringView number = QStringView(text).sliced(from, to - from);
    qsizetype i = 0;
    bool negative = false;
    if (i < number.size() && (number[i] == u'+' || number[i] == u'-')) {
        negative = number[i] == u'-';
        ++i;
    }
    if (i == number.size())
        return std::nullopt;
    // Seconds must fit 64 bits, so minutes stop at the largest value divided by 60.
    constexpr qint64 largest = std::numeric_limits<qint64>::max() / 60;
    qint64 value = 0;
    for (; i < number.size(); ++i) {
        const QChar c = number[i];
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c.unicode() - u'0';
        if (value > (largest - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    if (negative || value <= 0)
        return std::nullopt;
    return value;
}

void AudioSleepPickerState::applyCustom()
{
    if (const auto minutes = parseCustomMinutes(m_customText); minutes && m_model)
        m_model->setSleepTimer(*minutes);
    setShown(false);
}

QString AudioSleepPickerState::subtitle() const
{
    const qint64 minutes = m_model ? m_model->sleepMinutes() : 0;
    if (minutes < 1)
        return czk::AppLanguageBundle::localized(QStringLiteral("快速选择或自定义时长"));
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("%lld 分钟后停止播放"), minutes);
}

QString AudioSleepPickerState::remainingText() const
{
    if (!m_model || !m_model->sleepRemaining())
        return {};
    return czk::formatAudioTime(double(*m_model->sleepRemaining()));
}

QString AudioSleepPickerState::choiceText(int minutes) const
{
    if (minutes == 0)
        return czk::AppLanguageBundle::localized(QStringLiteral("关闭（选项）"));
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("%lld 分钟"), qint64(minutes));
}

} // namespace quorvel
