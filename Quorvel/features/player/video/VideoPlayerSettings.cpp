/*
 * Turns the player's picture and sound choices into text, numbers and engine values, and back from
 * what the user defaults hold. Presets and aspect modes are rows of constant tables indexed by the
 * enum's value, so a lookup by case is plain indexing and a lookup by stored text is a linear
 * search that may find nothing. Colour adjustments travel as a small JSON object and become filter
 * values only when one of them is not neutral. StoredVideoSettings::read ties this together: it
 * checks the stored values one by one, so a bad one costs only itself.
 */
#include "Quorvel/features/player/video/VideoPlayerSettings.h"

#include "Quorvel/features/player/StoredNumber.h"

#include "platform/defaults/UserDefaults.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QVariant>

#include <algorithm>
#include <array>
#include <cmath>

namespace quorvel {

namespace {

// The position is the enum's value, so the order must follow AudioEQPreset's declaration: bass is
// 1 and gives u"bass". These texts are what is stored, so renaming one makes the values already
// saved under it unreadable. The array size is fixed: a name too many does not compile, but one
// too few does and leaves a null pointer at the end.
constexpr std::array<const char16_t *, 26> kPresetNames = {
    u"off", u"bass", u"treble", u"vocal", u"cinema", u"acoustic", u"classical", u"dance", u"deep",
    u"electronic", u"hipHop", u"bassBooster", u"trebleBooster", u"vocalBooster", u"jazz", u"latin",
    u"loudness", u"lounge", u"piano", u"pop", u"rnb", u"bassReducer", u"trebleReducer", u"rock",
    u"smallSpeakers", u"spokenWord"};

using Gains = std::array<float, 10>;

struct PresetRow {
    const char16_t *title;
    Gains gains;
};

// Indexed by the preset's case, in declaration order.
constexpr std::array<PresetRow, 26> kPresets = {{
    {u"不启用", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {u"低音增强", {6.0f, 5.0f, 4.0f, 2.5f, 1.0f, 0, 0, 0, 0, 0}},
    {u"高音增强", {0, 0, 0, 0, 0, 1.0f, 2.5f, 4.0f, 5.0f, 6.0f}},
    {u"人声", {-2.0f, -1.5f, 0, 1.5f, 3.0f, 3.5f, 3.0f, 1.5f, 0, -1.0f}},
    {u"影院", {4.0f, 3.0f, 1.5f, 0, 0, 0, 1.0f, 2.5f, 3.5f, 4.0f}},
    {u"原声", {5.0f, 5.0f, 4.0f, 1.0f, 2.0f, 2.0f, 3.5f, 4.0f, 3.5f, 2.0f}},
    {u"古典", {4.8f, 3.8f, 3.0f, 2.5f, -1.5f, -1.5f, 0, 2.3f, 3.3f, 3.8f}},
    {u"舞曲", {3.6f, 6.6f, 5.0f, 0, 1.9f, 3.6f, 5.2f, 4.5f, 3.6f, 0}},
    {u"深", {5.0f, 3.6f, 1.8f, 1.0f, 2.9f, 2.5f, 1.4f, -2.2f, -3.6f, -4.6f}},
    {u"电子乐", {4.3f, 3.8f, 1.2f, 0, -2.2f, 2.2f, 0.9f, 1.2f, 3.9f, 4.8f}},
    {u"嘻哈", {5.0f, 4.3f, 1.5f, 3.0f, -1.0f, -1.0f, 1.5f, -0.5f, 2.0f, 3.0f}},
    {u"增加低音", {5.5f, 4.3f, 3.6f, 2.6f, 1.3f, 0, 0, 0, 0, 0}},
    {u"增加高音", {0, 0, 0, 0, 0, 1.3f, 2.6f, 3.6f, 4.3f, 5.5f}},
    {u"增加人声", {-1.5f, -3.0f, -3.0f, 1.5f, 3.5f, 3.5f, 3.0f, 1.5f, 0, -1.5f}},
    {u"爵士", {4.0f, 3.0f, 1.5f, 2.2f, -1.5f, -1.5f, 0, 1.5f, 3.0f, 3.8f}},
    {u"拉丁音乐", {4.5f, 3.0f, 0, 0, -1.5f, -1.5f, -1.5f, 0, 3.0f, 4.5f}},
    {u"响度", {6.0f, 4.0f, 0, 0, -2.0f, 0, -1.0f, -4.5f, 5.0f, 1.0f}},
    {u"驰放音乐", {-3.0f, -1.5f, -0.5f, 1.5f, 4.0f, 2.5f, 0, -1.5f, 2.0f, 1.0f}},
    {u"钢琴音乐", {3.0f, 2.0f, 0, 2.5f, 3.0f, 1.5f, 3.5f, 4.5f, 3.0f, 3.5f}},
    {u"流行音乐", {-1.5f, -1.0f, 0, 2.0f, 4.0f, 4.0f, 2.0f, 0, -1.0f, -1.5f}},
    {u"节奏蓝调", {2.6f, 6.9f, 5.6f, 1.3f, -2.2f, -1.5f, 2.3f, 2.6f, 3.0f, 3.8f}},
    {u"减少低音", {-5.5f, -4.3f, -3.6f, -2.6f, -1.3f, 0, 0, 0, 0, 0}},
    {u"减少高音", {0, 0, 0, 0, 0, -1.3f, -2.6f, -3.6f, -4.3f, -5.5f}},
    {u"摇滚", {5.0f, 4.0f, 3.0f, 1.5f, -0.5f, -1.0f, 0.5f, 2.5f, 3.5f, 4.5f}},
    {u"小型扬声器", {5.5f, 4.3f, 3.6f, 2.6f, 1.3f, 0, -1.3f, -2.6f, -3.6f, -4.3f}},
    {u"朗诵诗音乐", {-3.5f, -0.5f, 0, 0.7f, 3.5f, 4.6f, 4.8f, 4.3f, 2.5f, 0}},
}};

// Rows stand in AspectMode's declaration order, since the mode's value is the index: r4_3 is 3 and
// finds the "4:3" row.
struct AspectRow {
    const char16_t *raw;
    const char16_t *label;
    double ratio; // 0 for the video's own
};

constexpr std::array<AspectRow, 8> kAspects = {{
    {u"fit", u"默认", 0},
    {u"r16_9", u"16:9", 16.0 / 9.0},
    {u"r16_10", u"16:10", 1.6},
    {u"r4_3", u"4:3", 4.0 / 3.0},
    {u"r21_9", u"21:9", 7.0 / 3.0},
    {u"r5_4", u"5:4", 1.25},
    {u"r2_1", u"2:1", 2.0},
    {u"r1_1", u"1:1", 1.0},
}};

// The order is shared with the values array in toJson and with the ColorEQ built in fromJson.
// Moving a key here alone would store one adjustment under another's name.
constexpr std::array<const char *, 5> kColorKeys = {"brightness", "contrast", "saturation", "hue", "gamma"};

// 0 or less gives 0, above `upper` gives `upper` (infinities included).
float clampedFrom0(double value, double upper)
{
    // The limit is applied while the value is still a double, so a huge stored number such as
    // 1e300 is cut to `upper` before the narrowing to float, which could not hold it.
    return float(std::clamp(value, 0.0, upper));
}

} // namespace

QString rawValue(AudioEQPreset preset)
{
    return QString::fromUtf16(kPresetNames[size_t(preset)]);
}

std::optional<AudioEQPreset> audioEQPresetFromRaw(const QString &raw)
{
    // Compares the exact text, case included: "hipHop" gives the preset at index 10, "hiphop"
    // gives none.
    for (size_t i = 0; i < kPresetNames.size(); ++i) {
        if (raw == QStringView(kPresetNames[i]))
            return AudioEQPreset(i);
    }
    return std::nullopt;
}

QString displayName(AudioEQPreset preset)
{
    return QString::fromUtf16(kPresets[size_t(preset)].title);
}

const std::array<float, 10> &bandGains(AudioEQPreset preset)
{
    // Refers into the constant table, so the reference stays valid for the whole run of the
    // program.
    return kPresets[size_t(preset)].gains;
}

QByteArray ColorEQ::toJson() const
{
    const int values[] = {brightness, contrast, saturation, hue, gamma};
    QJsonObject object;
    for (size_t i = 0; i < kColorKeys.size(); ++i)
        object.insert(QLatin1String(kColorKeys[i]), values[i]);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<ColorEQ> ColorEQ::fromJson(const QByteArray &json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    int values[5] = {};
    for (size_t i = 0; i < kColorKeys.size(); ++i) {
        const QJsonValue value = object.value(QLatin1String(kColorKeys[i]));
        const double number = value.toDouble(std::nan(""));
        // The NaN default differs from itself after trunc, so a missing or non-numeric value fails
        // here along with fractions like 12.5. The 1e9 bound keeps the conversion to int below
        // from overflowing. One bad key rejects the whole object rather than mixing stored and
        // neutral values.
        if (!value.isDouble() || number != std::trunc(number) || std::abs(number) > 1e9)
            return std::nullopt;
        values[i] = int(number);
    }
    return ColorEQ{values[0], values[1], values[2], values[3], values[4]};
}

std::optional<czk::FFVideoFilters> makeColorFilters(const ColorEQ &eq)
{
    // Neutral settings give no filters at all, which the caller can tell apart from filters that
    // happen to change nothing.
    if (eq == ColorEQ{})
        return std::nullopt;
    czk::FFVideoFilters filters;
    // The 100.0 keeps the division in floating point; with integers, 40 / 100 would be 0. Worked
    // through: brightness 40 gives 0.1, contrast -50 gives 0.75, saturation -100 gives 0 and hue
    // 50 gives half of pi.
    filters.brightness = eq.brightness / 100.0 * 0.25;
    filters.contrast = eq.contrast / 100.0 * 0.5 + 1;
    filters.saturation = eq.saturation / 100.0 + 1;
    filters.hueRadians = eq.hue / 100.0 * M_PI;
    // An exponential scale makes opposite settings reciprocal: 100 gives 0.5, -100 gives 2 and 0
    // gives 1.
    filters.gamma = std::pow(2.0, eq.gamma / -100.0);
    return filters;
}

QString rawValue(AspectMode mode)
{
    return QString::fromUtf16(kAspects[size_t(mode)].raw);
}

std::optional<AspectMode> aspectModeFromRaw(const QString &raw)
{
    for (size_t i = 0; i < kAspects.size(); ++i)
        if (raw == QStringView(kAspects[i].raw))
            return AspectMode(i);
    return std::nullopt;
}

QString aspectLabel(AspectMode mode)
{
    return QString::fromUtf16(kAspects[size_t(mode)].label);
}

std::optional<double> aspectRatio(AspectMode mode)
{
    const double ratio = kAspects[size_t(mode)].ratio;
    return ratio > 0 ? std::optional<double>(ratio) : std::nullopt;
}

czk::FFVideoGravity videoGravity(AspectMode mode)
{
    // Only fit keeps the picture's proportions. The other modes stretch it to fill its area, so
    // that area has to be given the shape from aspectRatio().
    return mode == AspectMode::fit ? czk::FFVideoGravity::resizeAspect : czk::FFVideoGravity::resize;
}

QStringList mergedTrackTitles(const QStringList &server, const QStringList &engine)
{
    // Names are paired by position alone, so with unequal counts there is no telling which belongs
    // to which. With equal counts, server {"", "Director"} and engine {"Track 1", "Track 2"} give
    // {"Track 1", "Director"}.
    if (engine.isEmpty() || server.size() != engine.size())
        return engine;
    QStringList merged;
    for (qsizetype i = 0; i < engine.size(); ++i)
        merged << (server[i].isEmpty() ? engine[i] : server[i]);
    return merged;
}

StoredVideoSettings StoredVideoSettings::read(const platform::UserDefaults &defaults)
{
    StoredVideoSettings settings;
    if (const auto json = defaults.data(kColorEQKey))
        settings.colorEQ = ColorEQ::fromJson(*json).value_or(ColorEQ{});
    if (const auto volume = storedNumber(kVolume.object(defaults)))
        settings.volume = clampedFrom0(*volume, 1);
    if (const auto gain = storedNumber(kAudioGain.object(defaults)))
        settings.audioGain = clampedFrom0(*gain, kMaxAudioGain);
    // The type is checked first because toString() would also turn a stored number into text. A
    // string that names no preset leaves the setting unset as well.
    if (const QVariant preset = kEqPreset.object(defaults); preset.typeId() == QMetaType::QString)
        settings.eqPreset = audioEQPresetFromRaw(preset.toString());
    // A list of any other length is dropped whole, since its gains could not be matched to the
    // bands.
    if (const auto gains = defaults.array(kEqCustomGainsKey); gains && gains->size() == kEqBandCount) {
        QList<float> bands;
        for (const QVariant &value : *gains) {
            const auto number = storedNumber(value);
            // One entry that is no number discards all the custom gains. Leaving early loses
            // nothing else, because the gains are read last; a setting added below this block
            // would be skipped here.
            if (!number)
                return settings;
            bands.append(float(std::clamp(*number, double(-kEqGainLimit), double(kEqGainLimit))));
        }
        settings.eqCustomGains = std::move(bands);
    }
    return settings;
}

} // namespace quorvel
