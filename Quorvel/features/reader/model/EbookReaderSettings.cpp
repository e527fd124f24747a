/*
 * Holds the reader's settings in memory between loading and storing them. A change is announced
 * but not written; it reaches the user defaults only when store() is called.
 */
#include "Quorvel/features/reader/model/EbookReaderSettings.h"

#include "Quorvel/features/reader/EbookReaderModel.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "platform/defaults/UserDefaults.h"

namespace quorvel {

// m_settings loads through m_defaults, so m_defaults must stay declared first. Only a reference is
// kept: defaults passed in must outlive this object.
EbookReaderSettings::EbookReaderSettings(EbookReaderModel &reader, platform::UserDefaults *defaults)
    : m_reader(reader), m_defaults(defaults ? *defaults : platform::UserDefaults::standard()),
      m_settings(EbookSettings::load(m_defaults))
{
}

void EbookReaderSettings::setSettings(const EbookSettings &settings)
{
    if (setIfChanged(m_settings, settings))
        emit m_reader.settingsChanged();
}

void EbookReaderSettings::store() const
{
    m_settings.save(m_defaults);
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
