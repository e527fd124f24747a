#include "Quorvel/features/reader/model/EbookReaderSettings.h"

#include "Quorvel/features/reader/EbookReaderModel.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "platform/defaults/UserDefaults.h"

namespace quorvel {

EbookReaderSettings::EbookReaderSettings(EbookReaderModel &reader, platform::UserDefaults *defaults)
    : m_reader(reader), m_defaults(defaults), m_settings(defaults ? EbookSettings::load(*defaults) : EbookSettings::load())
{
}

void EbookReaderSettings::setSettings(const EbookSettings &settings)
{
    if (setIfChanged(m_settings, settings))
        emit m_reader.settingsChanged();
}

void EbookReaderSettings::store() const
{
    if (m_defaults)
        m_settings.save(*m_defaults);
    else
        m_settings.save();
}

platform::UserDefaults &EbookReaderSettings::defaults() const
{
    return m_defaults ? *m_defaults : platform::UserDefaults::standard();
}

QColor EbookReaderSettings::readAloudHighlightColor() const
{
    if (m_settings.theme == EbookTheme::dark) {
        QColor white(Qt::white);
        white.setAlphaF(0.22f);
        return white;
    }
    QColor yellow(0xFF, 0xCC, 0x00);
    yellow.setAlphaF(0.38f);
    return yellow;
}

} // namespace quorvel
