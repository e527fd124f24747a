// Reads the float WAV files the test audio output writes.
#pragma once

#include <QFile>
#include <QString>
#include <QtEndian>

#include <vector>

namespace playbacktest {

// The defaults stand for an unreadable file: no channels and no samples, for which frames() gives
// 0 instead of dividing by zero.
struct Wav {
    int channels = 0;
    qint64 rate = 0;
    std::vector<float> samples; // interleaved
    qint64 frames() const { return channels ? qint64(samples.size()) / channels : 0; }
};

inline Wav readWav(const QString &path)
{
    Wav wav;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return wav;
    const QByteArray bytes = file.readAll();
    if (bytes.size() < 44 || !bytes.startsWith("RIFF"))
        return wav;
    // Fixed offsets, so the header must be the plain 44-byte form with the data chunk straight
    // after the format.
    wav.channels = qFromLittleEndian<quint16>(bytes.constData() + 22);
    wav.rate = qFromLittleEndian<quint32>(bytes.constData() + 24);
    // A stated size larger than the file is cut to the bytes present.
    const qint64 dataBytes = std::min<qint64>(qFromLittleEndian<quint32>(bytes.constData() + 40), bytes.size() - 44);
    wav.samples.resize(size_t(dataBytes / 4));
    memcpy(wav.samples.data(), bytes.constData() + 44, size_t(dataBytes / 4) * 4);
    return wav;
}

// The dominant frequency of the first channel over a stretch, from its zero crossings.
inline double crossingsFrequency(const Wav &wav, qint64 from, qint64 frames)
{
    qint64 crossings = 0;
    for (qint64 i = from + 1; i < from + frames && i < wav.frames(); ++i) {
        const float a = wav.samples[size_t((i - 1) * wav.channels)];
        const float b = wav.samples[size_t(i * wav.channels)];
        // Zero counts as positive, so touching zero from above is no crossing.
        if ((a < 0) != (b < 0))
            ++crossings;
    }
    // A cycle crosses zero twice: 880 crossings in 48000 frames at 48000 Hz make 440 Hz.
    return double(crossings) / 2 / (double(frames) / double(wav.rate));
}

} // namespace playbacktest
