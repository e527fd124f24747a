#pragma once

namespace platform {
class UserDefaults;
}

namespace quorvel {

class AudioPlayerModel;

// The audio player's silence skipping: all silences, or only one at the start of a track, kept
// in the user defaults. The silences are those the service found in the playing track; a jump
// moves the engine and the clock past the silence. Changes are published through the model's
// signals. Main thread.
class AudioSilenceSkipping {
public:
    explicit AudioSilenceSkipping(AudioPlayerModel &player);

    void restore(platform::UserDefaults &defaults);

    bool skipSilence() const { return m_skipSilence; }
    bool skipIntroSilence() const { return m_skipIntroSilence; }
    void toggleSkipSilence();
    void toggleSkipIntroSilence();
    // Jumps past the silence the position `seconds` is in, when it is to be skipped.
    void skipIfNeeded(double seconds);

private:
    AudioPlayerModel &m_player;
    bool m_skipSilence = false;
    bool m_skipIntroSilence = false;
};

} // namespace quorvel
