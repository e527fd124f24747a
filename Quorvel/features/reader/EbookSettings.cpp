/*
 * Converts the reader's settings between enum values, stored names, panel labels and the figures,
 * colours and fonts they stand for, and loads and saves the whole record. Most of it rests on
 * tables indexed by an enum's numeric value, so the order of enumerators in the header and of
 * entries here must change together. Loading passes each stored value through a check that yields
 * the field's default or a value in range, while saving writes the fields as they are.
 */
#include "Quorvel/features/reader/EbookSettings.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "platform/defaults/Preference.h"
#include "platform/defaults/UserDefaults.h"

#include <QFontDatabase>

#include <algorithm>

namespace quorvel {

namespace {

// Left undefined for the general case, so using the helpers below with an enum that has no table
// fails to compile.
template<typename Enum>
struct Names;
// Entry i of raw and of labels belongs to the enumerator with value i. The raw names are what is
// stored, so renaming one makes load() reject values saved under the old name and use the default;
// labels can change without that effect.
template<>
struct Names<EbookFontFamily> {
    static constexpr std::array raw{u"system", u"songti", u"kaiti", u"heiti", u"fangsong"};
    static constexpr std::array labels{u"默认", u"宋体", u"楷体", u"黑体", u"仿宋"};
};
template<>
struct Names<EbookLineSpacing> {
    static constexpr std::array raw{u"compact", u"normal", u"relaxed"};
    static constexpr std::array labels{u"紧凑", u"适中", u"宽松"};
};
template<>
struct Names<EbookMargin> {
    static constexpr std::array raw{u"small", u"medium", u"large"};
    static constexpr std::array labels{u"小", u"中", u"大"};
};
template<>
struct Names<EbookTheme> {
    static constexpr std::array raw{u"white", u"warm", u"green", u"sepia", u"dark"};
    static constexpr std::array labels{u"白色", u"护眼", u"暗绿", u"棕褐", u"夜间"};
};
template<>
struct Names<EbookPageMode> {
    static constexpr std::array raw{u"slide", u"flip", u"scroll"};
    static constexpr std::array labels{u"平滑滑动", u"仿真翻页", u"上下滚动"};
};
template<>
struct Names<EbookColumns> {
    // The stored name is "double" although the enumerator is double_, since double is a C++
    // keyword.
    static constexpr std::array raw{u"single", u"double"};
    static constexpr std::array labels{u"单栏", u"双栏"};
};

// The index is not checked, so the value must be a declared enumerator. Reading up to the
// terminating zero works because the table holds string literals.
template<typename Enum>
QString rawOf(Enum value)
{
    return QString::fromUtf16(Names<Enum>::raw[static_cast<std::size_t>(value)]);
}

// The label text is itself the lookup key, so changing a label in a table also changes the key
// looked up in the string tables.
template<typename Enum>
QString labelOf(Enum value)
{
    return czk::AppLanguageBundle::localized(QString::fromUtf16(Names<Enum>::labels[static_cast<std::size_t>(value)]));
}

QColor rgb(int r, int g, int b) { return QColor::fromRgb(r, g, b); }

// load() and save() share these keys. If a key is renamed, load() finds nothing under the new one
// and the field takes its default. No defaults are given here, because they live in the field
// initialisers of EbookSettings.
const platform::Preference<double> kFontSize{QStringLiteral("ebook.fontSize")};
const platform::Preference<QString> kFontFamily{QStringLiteral("ebook.fontFamily")};
const platform::Preference<QString> kLineSpacing{QStringLiteral("ebook.lineSpacing")};
const platform::Preference<QString> kMargin{QStringLiteral("ebook.margin")};
const platform::Preference<QString> kTheme{QStringLiteral("ebook.theme")};
const platform::Preference<QString> kPageMode{QStringLiteral("ebook.pageMode")};
const platform::Preference<QString> kColumns{QStringLiteral("ebook.columns")};
const platform::Preference<QString> kChineseVariant{QStringLiteral("ebook.chineseVariant")};
const platform::Preference<double> kBrightness{QStringLiteral("ebook.brightness")};

template<typename Enum>
Enum storedCase(const platform::UserDefaults &defaults, const platform::Preference<QString> &preference, Enum fallback)
{
    // The type is tested before the text, so a number or other value under the key gives the
    // fallback, as do a missing key and an unknown name. For a stored "Dark" the theme falls back
    // too, because the match is case sensitive.
    const QVariant stored = preference.object(defaults);
    if (stored.typeId() != QMetaType::QString)
        return fallback;
    return ebookSettingFromRaw<Enum>(stored.toString()).value_or(fallback);
}

double storedNumber(const platform::UserDefaults &defaults, const platform::Preference<double> &preference, double fallback,
                    double low, double high)
{
    // A missing key has to be caught before the clamp, so that the field's own default is returned
    // instead of whatever read() gives for an absent value.
    if (!preference.object(defaults).isValid())
        return fallback;
    const double value = preference.read(defaults);
    // NaN is handled apart because std::clamp would let it through, as every comparison with it is
    // false. With the font size limits 14 and 30, a stored 12 becomes 14, 40 becomes 30 and NaN
    // becomes 14.
    return std::isnan(value) ? low : std::clamp(value, low, high);
}

} // namespace

QString toRaw(EbookFontFamily value) { return rawOf(value); }
QString toRaw(EbookLineSpacing value) { return rawOf(value); }
QString toRaw(EbookMargin value) { return rawOf(value); }
QString toRaw(EbookTheme value) { return rawOf(value); }
QString toRaw(EbookPageMode value) { return rawOf(value); }
QString toRaw(EbookColumns value) { return rawOf(value); }

// Searches the raw table and turns the position found back into the enumerator: "relaxed" is at
// index 2 of the line spacings, which is EbookLineSpacing::relaxed. An empty or unknown name gives
// nullopt.
template<typename Enum>
std::optional<Enum> ebookSettingFromRaw(const QString &raw)
{
    const auto &names = Names<Enum>::raw;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (raw == QStringView(names[i]))
            return static_cast<Enum>(i);
    }
    return std::nullopt;
}
// The template's body is in this source file, so other source files can link only to the instances
// listed here. A new settings enum needs its own line as well as a Names table.
template std::optional<EbookFontFamily> ebookSettingFromRaw(const QString &);
template std::optional<EbookLineSpacing> ebookSettingFromRaw(const QString &);
template std::optional<EbookMargin> ebookSettingFromRaw(const QString &);
template std::optional<EbookTheme> ebookSettingFromRaw(const QString &);
template std::optional<EbookPageMode> ebookSettingFromRaw(const QString &);
template std::optional<EbookColumns> ebookSettingFromRaw(const QString &);

QString label(EbookFontFamily value) { return labelOf(value); }
QString label(EbookLineSpacing value) { return labelOf(value); }
QString label(EbookMargin value) { return labelOf(value); }
QString label(EbookTheme value) { return labelOf(value); }
QString label(EbookPageMode value) { return labelOf(value); }
QString label(EbookColumns value) { return labelOf(value); }

double lineHeightMultiple(EbookLineSpacing spacing)
{
    // Indexed by enumerator value, so normal, with value 1, gives 1.8. A new spacing needs an
    // entry at its own position.
    constexpr std::array multiples{1.5, 1.8, 2.2};
    return multiples[static_cast<std::size_t>(spacing)];
}

double horizontalMargin(EbookMargin margin)
{
    constexpr std::array margins{52.0, 84.0, 124.0};
    return margins[static_cast<std::size_t>(margin)];
}

QColor paperColor(EbookTheme theme)
{
    // The entries follow the order white, warm, green, sepia, dark, as do those of textColor() and
    // swatchBorderColor(). A theme inserted in the middle must go into the same place in all
    // three, or paper and text come from different themes.
    const std::array colors{rgb(255, 255, 255), rgb(255, 248, 225), rgb(232, 245, 233), rgb(245, 230, 208), rgb(26, 26, 46)};
    return colors[static_cast<std::size_t>(theme)];
}

QColor textColor(EbookTheme theme)
{
    const std::array colors{rgb(26, 39, 52), rgb(93, 64, 55), rgb(46, 79, 46), rgb(91, 70, 54), rgb(200, 200, 208)};
    return colors[static_cast<std::size_t>(theme)];
}

QColor swatchBorderColor(EbookTheme theme)
{
    const std::array colors{rgb(232, 232, 232), rgb(232, 213, 163), rgb(165, 214, 167), rgb(212, 184, 150), rgb(51, 51, 51)};
    return colors[static_cast<std::size_t>(theme)];
}

QColor linkColor(EbookTheme theme)
{
    // Only dark has its own link colour; a new theme gets the darker blue unless it is added to
    // this test.
    return theme == EbookTheme::dark ? rgb(110, 168, 255) : rgb(39, 119, 248);
}

QStringList fontCandidates(EbookFontFamily family)
{
    // Order matters, since ebookFont() takes the first installed name. The empty list for system
    // sends it straight to the system font.
    switch (family) {
    case EbookFontFamily::system:
        return {};
    case EbookFontFamily::songti:
        return {QStringLiteral("Songti SC"), QStringLiteral("STSong"), QStringLiteral("Noto Serif CJK SC")};
    case EbookFontFamily::kaiti:
        return {QStringLiteral("Kaiti SC"), QStringLiteral("STKaiti"), QStringLiteral("AR PL UKai CN")};
    case EbookFontFamily::heiti:
        return {QStringLiteral("Heiti SC"), QStringLiteral("STHeiti"), QStringLiteral("WenQuanYi Zen Hei")};
    case EbookFontFamily::fangsong:
        return {QStringLiteral("STFangsong"), QStringLiteral("FangSong"), QStringLiteral("cwTeXFangSong")};
    }
    return {};
}

QFont ebookFont(EbookFontFamily family, double pointSize, const std::function<bool(const QString &)> &installed)
{
    // An empty std::function counts as false, so leaving the argument out selects the font
    // database; passing one lets the choice be made without regard to the fonts actually
    // installed.
    const auto isInstalled = installed ? installed : [](const QString &name) { return QFontDatabase::hasFamily(name); };
    for (const QString &name : fontCandidates(family)) {
        if (isInstalled(name)) {
            QFont font(name);
            font.setPointSizeF(pointSize);
            return font;
        }
    }
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(pointSize);
    // Bold stands in for heiti only when none of its candidates is installed; a candidate found in
    // the loop keeps its normal weight.
    font.setBold(family == EbookFontFamily::heiti);
    return font;
}

EbookSettings EbookSettings::load(const platform::UserDefaults &defaults)
{
    // Starts from the field initialisers and passes each field's current value as its own
    // fallback, so one unusable entry does not disturb the others and the defaults are written in
    // one place.
    EbookSettings settings;
    settings.fontSize = storedNumber(defaults, kFontSize, settings.fontSize, kMinFontSize, kMaxFontSize);
    settings.fontFamily = storedCase(defaults, kFontFamily, settings.fontFamily);
    settings.lineSpacing = storedCase(defaults, kLineSpacing, settings.lineSpacing);
    settings.margin = storedCase(defaults, kMargin, settings.margin);
    settings.theme = storedCase(defaults, kTheme, settings.theme);
    settings.pageMode = storedCase(defaults, kPageMode, settings.pageMode);
    settings.columns = storedCase(defaults, kColumns, settings.columns);
    // This field repeats the steps of storedCase() by hand because its enum belongs to czk and has
    // its own name conversion instead of a Names table.
    if (const QVariant stored = kChineseVariant.object(defaults); stored.typeId() == QMetaType::QString)
        settings.chineseVariant = czk::chineseVariantFromRaw(stored.toString()).value_or(settings.chineseVariant);
    settings.brightness = storedNumber(defaults, kBrightness, settings.brightness, kMinBrightness, kMaxBrightness);
    return settings;
}

void EbookSettings::save(platform::UserDefaults &defaults) const
{
    // Nothing is clamped on the way out, so a font size of 40 is stored as 40 and comes back from
    // load() as 30. A field added to the record needs a line both here and in load().
    kFontSize.write(defaults, fontSize);
    kFontFamily.write(defaults, toRaw(fontFamily));
    kLineSpacing.write(defaults, toRaw(lineSpacing));
    kMargin.write(defaults, toRaw(margin));
    kTheme.write(defaults, toRaw(theme));
    kPageMode.write(defaults, toRaw(pageMode));
    kColumns.write(defaults, toRaw(columns));
    kChineseVariant.write(defaults, czk::toRaw(chineseVariant));
    kBrightness.write(defaults, brightness);
}

} // namespace quorvel
