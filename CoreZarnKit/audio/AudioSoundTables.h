#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace czk {

// The audio player's playback rates, chosen by index (2 is 1.0x).
inline constexpr std::array<double, 9> kAudioSpeedRates = {0.5, 0.75, 1.0, 1.25, 1.5, 1.75, 2.0, 3.0, 4.0};
inline constexpr int kDefaultAudioSpeedIndex = 2;

// The label of a rate: its shortest decimal text, whole rates with one decimal ("0.75",
// "2.0"); no "x".
QString audioSpeedText(double rate);

// The ten-band equaliser's vocabulary. Gains are in dB, bands in label order.
inline constexpr int kEqualizerBandCount = 10;
const std::vector<float> &equalizerFlatGains();
// Every preset name except "自定义" with its ten gains ("无" is flat).
const QMap<QString, std::vector<float>> &equalizerPresetGains();
// The menu's entries in order, "自定义" last.
const QStringList &equalizerPresetNames();
const QStringList &equalizerBandLabels();
// A preset's gains; none for "自定义" and names not in the table.
std::optional<std::vector<float>> equalizerGains(const QString &preset);

} // namespace czk
