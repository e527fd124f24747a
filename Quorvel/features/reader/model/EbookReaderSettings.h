#pragma once

#include "Quorvel/features/reader/EbookSettings.h"

#include <QColor>

namespace platform {
class UserDefaults;
}

namespace quorvel {

class EbookReaderModel;

// The reader's settings and where they are kept: read from the user defaults when the reader
// opens, stored back as they are when the settings panel changed them. The model publishes them
// (settingsChanged) and lays the book out again after a change. Main thread.
class EbookReaderSettings {
public:
    // `defaults`: where the settings live; the standard user defaults when none.
    EbookReaderSettings(EbookReaderModel &reader, platform::UserDefaults *defaults);

    const EbookSettings &settings() const { return m_settings; }
    // Replaces the settings; settingsChanged when they differ.
    void setSettings(const EbookSettings &settings);
    // Stores the settings, as they are, where they live.
    void store() const;
    platform::UserDefaults &defaults() const { return m_defaults; }
    // The colour the sentence read aloud is marked with, for the theme.
    QColor readAloudHighlightColor() const;

private:
    EbookReaderModel &m_reader;
    platform::UserDefaults &m_defaults;
    EbookSettings m_settings;
};

} // namespace quorvel
