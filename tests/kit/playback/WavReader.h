// Reads the float WAV files the test audio output writes.
#pragma once

#include <QFile>
#include <QString>
#include <QtEndian>

#include <vector>

namespace playbacktest {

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
    wav.channels = qFromLittleEndian<quint16>(bytes.constData() + 22);
    wav.rate = qFromLittleEndian<quint32>(bytes.constData() + 24);
    const qint64 dataBytes = std::min<qint64>(qFromLittleEndian<quint32>(bytes.constData() + 40), bytes.size() - 44);
    wav.samples.resize(size_t(dataBytes / 4));
    memcpy(wav.samples.data(), bytes.constData() + 44, size_t(dataBytes / 4) * 4);
    return wav;
}

} // namespace playbacktest
