/*
 * Reads and writes the subtitle style straight through the user defaults, with no copy of the
 * values in the object. Setters only write; the changed signal comes back from the defaults' own
 * notification, so several instances over the same store stay in step. The static functions below
 * turn raw stored numbers into sizes, colours and labels without touching the store. Only the
 * encoding reaches further, since a new one makes the model reload its subtitle.
 */
#include "Quorvel/features/player/video/SubtitleDisplaySettings.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/features/player/video/VideoPlayerModel.h"
#include "Quorvel/foundation/ui/UiLanguage.h"
#include "platform/defaults/UserDefaults.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

const QString kAuto = QStringLiteral("auto");

QString localized(const char16_t *key)
{
    return czk::AppLanguageBundle::localized(QString::fromUtf16(key));
}

// Tenths of a second, halves away from zero.
double onTenths(double seconds)
{
    return double(std::lround(seconds * 10)) / 10;
}

} // namespace

SubtitleDisplaySettings::SubtitleDisplaySettings(platform::UserDefaults &defaults, QObject *parent)
    : QObject(parent), m_defaults(&defaults)
{
    // The offset's text is made in the language in use.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &SubtitleDisplaySettings::changed);
    // The one route from a write to the views: any of the six keys raises the shared signal,
    // whoever wrote it. A new stored setting must join this list, or its properties would not
    // refresh.
    connect(&defaults, &platform::UserDefaults::valueChanged, this, [this](const QString &key) {
        for (const QString &ours : {kFontSize.key(), kPosition.key(), kColor.key(), kEffect.key(), kSyncOffset.key(), kEncoding.key()})
            if (key == ours) {
                emit changed();
                return;
            }
    });
}

int SubtitleDisplaySettings::fontSizeRaw() const
{
    return int(kFontSize.read(*m_defaults));
}

int SubtitleDisplaySettings::position() const
{
    return int(kPosition.read(*m_defaults));
}

int SubtitleDisplaySettings::colorHex() const
{
    return int(kColor.read(*m_defaults));
}

int SubtitleDisplaySettings::effectStyle() const
{
    return int(kEffect.read(*m_defaults));
}

double SubtitleDisplaySettings::syncOffset() const
{
    return kSyncOffset.read(*m_defaults);
}

QString SubtitleDisplaySettings::encoding() const
{
    return kEncoding.read(*m_defaults);
}

bool SubtitleDisplaySettings::atDefaults() const
{
    // The size is compared after the step rule, so a stored 1, the old step for 22, counts as
    // default as well as a stored 22. The offset gets a tolerance because it is a floating-point
    // value.
    return fontSize() == kDefaultFontSize && position() == 0 && std::abs(syncOffset()) <= 0.001
           && colorHex() == kDefaultColor && effectStyle() == kDefaultEffect && encoding() == kAuto;
}

void SubtitleDisplaySettings::setFontSize(double points)
{
    // Rounds first, then clamps: 22.6 is stored as 23 and 70 as 56. The result is at least 16, so
    // it can never be mistaken for one of the old step numbers 0 to 4.
    kFontSize.write(*m_defaults, qint64(std::clamp<long>(std::lround(points), kMinFontSize, kMaxFontSize)));
}

void SubtitleDisplaySettings::setPosition(int position)
{
    kPosition.write(*m_defaults, position);
}

void SubtitleDisplaySettings::setColorHex(int color)
{
    kColor.write(*m_defaults, color);
}

void SubtitleDisplaySettings::setEffectStyle(int effect)
{
    kEffect.write(*m_defaults, effect);
}

void SubtitleDisplaySettings::setSyncOffset(double seconds)
{
    kSyncOffset.write(*m_defaults, seconds);
}

void SubtitleDisplaySettings::chooseEncoding(const QString &value, VideoPlayerModel *model)
{
    // Choosing the current encoding again must not cost a reload; resetToDefaults() relies on this
    // too.
    if (value == encoding())
        return;
    // Stored before the reload, so whatever reads the setting while decoding finds the new value.
    // With a null model the choice is only stored.
    kEncoding.write(*m_defaults, value);
    if (model)
        model->subtitles()->reloadSubtitleWithEncoding();
}

void SubtitleDisplaySettings::resetToDefaults(VideoPlayerModel *model)
{
    kFontSize.write(*m_defaults, kDefaultFontSize);
    kPosition.write(*m_defaults, 0);
    kSyncOffset.write(*m_defaults, 0.0);
    kColor.write(*m_defaults, kDefaultColor);
    kEffect.write(*m_defaults, kDefaultEffect);
    // Goes through chooseEncoding() rather than a plain write, because that compares with the
    // stored value and reloads only on a difference. Being last, it lets the reload run with the
    // other five already reset.
    chooseEncoding(kAuto, model);
}

void SubtitleDisplaySettings::stepEarlier()
{
    setSyncOffset(stepped(syncOffset(), true));
}

void SubtitleDisplaySettings::stepLater()
{
    setSyncOffset(stepped(syncOffset(), false));
}

int SubtitleDisplaySettings::fontSize(int raw)
{
    static constexpr std::array<int, 5> kSteps = {16, 22, 28, 34, 40};
    // Old step numbers and point sizes share one key, and they cannot collide because the smallest
    // point size is 16. So 2 gives 28, while 5 is taken as points and raised to 16.
    if (raw >= 0 && raw < int(kSteps.size()))
        return kSteps[size_t(raw)];
    return std::clamp(raw, kMinFontSize, kMaxFontSize);
}

double SubtitleDisplaySettings::drawnFontSize(int raw, bool miniPlayer)
{
    const double size = fontSize(raw);
    // The step rule runs first, then the scaling: a stored 1 gives 22 and draws at 14.3 in the
    // mini player, 16 gives 10.4 and is raised to 12, and 56 gives 36.4 and is cut to 20.
    return miniPlayer ? std::clamp(size * 0.65, 12.0, 20.0) : size;
}

QString SubtitleDisplaySettings::positionLabel(int position)
{
    switch (position) {
    case PlaceMiddle:
        return localized(u"中部");
    case PlaceTop:
        return localized(u"顶部");
    // Bottom shares this branch with any stored number outside the enum, so an unknown value still
    // gets a label.
    default:
        return localized(u"底部");
    }
}

QString SubtitleDisplaySettings::effectLabel(int effect)
{
    switch (effect) {
    case EdgeOutline:
        return localized(u"描边");
    case EdgeShadow:
        return localized(u"阴影");
    case EdgeBox:
        return localized(u"边框");
    default:
        return localized(u"关闭（选项）");
    }
}

QColor SubtitleDisplaySettings::textColor(int hex)
{
    // Red sits in the high byte: 0xFFC132 gives 255, 193, 50. Bits above the lowest 24 are
    // ignored.
    return QColor((hex >> 16) & 0xFF, (hex >> 8) & 0xFF, hex & 0xFF);
}

QColor SubtitleDisplaySettings::outlineColor(int hex)
{
    const QColor text = textColor(hex);
    // Weighted by how bright each channel looks, green most. 0x43BA81 comes to about 144 and gets
    // a black outline; 0xFF4B30 comes to about 126 and gets a white one.
    const double brightness = 0.299 * text.red() + 0.587 * text.green() + 0.114 * text.blue();
    QColor outline = brightness > 128 ? QColor(Qt::black) : QColor(Qt::white);
    outline.setAlphaF(0.9f);
    return outline;
}

QColor SubtitleDisplaySettings::swatchColor(int hex)
{
    // Changes the swatch alone; subtitles in white are still drawn with textColor().
    return textColor(hex == 0xFFFFFF ? 0xD8D8D8 : hex);
}

QString SubtitleDisplaySettings::offsetText(double offset)
{
    if (std::abs(offset) < 0.001)
        return localized(u"未调整");
    // The sign is dropped here because the wording carries it: -1.3 reads "提前 1.3 秒".
    const QString amount = QString::number(std::abs(offset), 'f', 1);
    return czk::AppLanguageBundle::localizedFormat(offset < 0 ? QStringLiteral("提前 %@ 秒") : QStringLiteral("延后 %@ 秒"),
                                                   amount);
}

double SubtitleDisplaySettings::stepped(double offset, bool earlier)
{
    // Rounding after the step keeps floating-point error from piling up over many presses and
    // pulls an off-grid offset back: 1.23 stepped later becomes 1.33, then 1.3.
    return onTenths(offset + (earlier ? -0.1 : 0.1));
}

QString SubtitleDisplaySettings::styleWarning(const std::optional<QString> &trackType)
{
    // A missing type becomes an empty string, which matches neither group and gives no warning.
    // Lower case makes "ASS" and "ass" equal.
    const QString type = trackType.value_or(QString()).toLower();
    if (type == QLatin1String("ass") || type == QLatin1String("ssa"))
        return localized(u"ASS 特效字幕按其内置样式渲染（大小/颜色设置不生效）");
    if (type == QLatin1String("pgs") || type == QLatin1String("sup"))
        return localized(u"图形字幕按片源位图呈现（大小/颜色/位置设置不生效）");
    return {};
}

const QList<SubtitleDisplaySettings::EncodingGroup> &SubtitleDisplaySettings::encodingGroups()
{
    // Built once on first use and kept for the program's life, so the returned reference stays
    // valid. Titles are not localized here; doing so would freeze them in the language of the
    // first call.
    static const QList<EncodingGroup> groups = [] {
        // For encodings whose label is the stored value itself; the others spell out both, as with
        // "macintosh" shown as "Mac Roman".
        const auto same = [](std::initializer_list<const char *> values) {
            QList<EncodingEntry> entries;
            for (const char *value : values)
                entries.append({QString::fromLatin1(value), QString::fromLatin1(value)});
            return entries;
        };
        return QList<EncodingGroup>{
            {QString(), {{kAuto, QStringLiteral("自动检测")}}},
            {QStringLiteral("Unicode"), same({"UTF-8", "UTF-16", "UTF-16BE", "UTF-16LE"})},
            {QStringLiteral("简体中文"), same({"GB18030", "GBK", "GB2312"})},
            {QStringLiteral("繁体中文"), {{QStringLiteral("Big5"), QStringLiteral("Big5")},
                                      {QStringLiteral("Big5-HKSCS"), QStringLiteral("Big5 HKSCS")}}},
            {QStringLiteral("日语"), {{QStringLiteral("Shift_JIS"), QStringLiteral("Shift JIS")},
                                    {QStringLiteral("EUC-JP"), QStringLiteral("EUC-JP")},
                                    {QStringLiteral("ISO-2022-JP"), QStringLiteral("ISO 2022-JP")}}},
            {QStringLiteral("韩语"), same({"EUC-KR"})},
            {QStringLiteral("西里尔文"), {{QStringLiteral("windows-1251"), QStringLiteral("Windows-1251")},
                                      {QStringLiteral("KOI8-R"), QStringLiteral("KOI8-R")},
                                      {QStringLiteral("KOI8-U"), QStringLiteral("KOI8-U")}}},
            {QStringLiteral("泰语"), same({"TIS-620"})},
            {QStringLiteral("土耳其语"), {{QStringLiteral("ISO-8859-9"), QStringLiteral("ISO-8859-9")},
                                      {QStringLiteral("windows-1254"), QStringLiteral("Windows-1254")}}},
            {QStringLiteral("希腊语"), {{QStringLiteral("ISO-8859-7"), QStringLiteral("ISO-8859-7")},
                                    {QStringLiteral("windows-1253"), QStringLiteral("Windows-1253")}}},
            {QStringLiteral("希伯来语"), {{QStringLiteral("ISO-8859-8"), QStringLiteral("ISO-8859-8")},
                                      {QStringLiteral("windows-1255"), QStringLiteral("Windows-1255")}}},
            {QStringLiteral("阿拉伯语"), {{QStringLiteral("ISO-8859-6"), QStringLiteral("ISO-8859-6")},
                                      {QStringLiteral("windows-1256"), QStringLiteral("Windows-1256")}}},
            {QStringLiteral("中欧"), {{QStringLiteral("ISO-8859-2"), QStringLiteral("ISO-8859-2")},
                                    {QStringLiteral("windows-1250"), QStringLiteral("Windows-1250")}}},
            {QStringLiteral("西欧"), {{QStringLiteral("ISO-8859-1"), QStringLiteral("ISO-8859-1")},
                                    {QStringLiteral("ISO-8859-15"), QStringLiteral("ISO-8859-15")},
                                    {QStringLiteral("windows-1252"), QStringLiteral("Windows-1252")},
                                    {QStringLiteral("macintosh"), QStringLiteral("Mac Roman")}}},
        };
    }();
    return groups;
}

QString SubtitleDisplaySettings::encodingDisplayName(const QString &value)
{
    // The match is exact and case-sensitive, so a stored "utf-8" finds no entry and is shown as it
    // stands.
    for (const EncodingGroup &group : encodingGroups())
        for (const EncodingEntry &entry : group.entries)
            if (entry.value == value)
                return entry.label;
    return value;
}

} // namespace quorvel
