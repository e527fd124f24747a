/*
 * Turns the reader model's settings into option lists, labels and preview values for a QML panel,
 * and writes the user's choices back. Getters read through settings(), which falls back to a
 * default-constructed set once the model is gone. A font step, a choice or a brightness change
 * edits a copy of the settings and hands the whole copy to the model; apply() then calls
 * settingsDidChange(), while brightness calls storeSettings() instead. The model's settingsChanged
 * and a change of the UI language both come out as changed(), the notify signal of the properties,
 * so the bindings read again.
 */
#include "Quorvel/features/reader/EbookSettingsPanelModel.h"

#include "CoreZarnKit/ebook/ChineseVariantConverter.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/features/reader/EbookReaderModel.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

#include <cmath>

namespace quorvel {

namespace {

QVariantMap option(const QString &value, const QString &label, const QString &icon = {})
{
    return {{QStringLiteral("value"), value}, {QStringLiteral("label"), label}, {QStringLiteral("icon"), icon}};
}

// toRaw() and label() are looked up for the type of the cases, so this works for an enum that has
// both overloads within reach. The rows keep the order of `cases`.
template<typename Cases, typename IconOf>
QVariantList optionsOf(const Cases &cases, IconOf iconOf)
{
    QVariantList list;
    for (auto value : cases)
        list.append(option(toRaw(value), label(value), iconOf(value)));
    return list;
}

// A function template because of the auto parameter: callers must name the enum, as in
// noIcon<EbookMargin>, since IconOf can't be deduced from an unresolved template.
QString noIcon(auto) { return {}; }

QString chineseVariantLabel(czk::ChineseVariant variant)
{
    switch (variant) {
    case czk::ChineseVariant::original:
        return czk::AppLanguageBundle::localized(QStringLiteral("原文"));
    case czk::ChineseVariant::simplified:
        return czk::AppLanguageBundle::localized(QStringLiteral("简体"));
    case czk::ChineseVariant::traditional:
        return czk::AppLanguageBundle::localized(QStringLiteral("繁体"));
    }
    return {};
}

// Writes `field` when `raw` names a value of Enum; otherwise the field keeps what it had and the
// result is false, which lets choose() skip apply().
template<typename Enum>
bool pick(const QString &raw, Enum &field)
{
    const auto value = ebookSettingFromRaw<Enum>(raw);
    if (value)
        field = *value;
    return value.has_value();
}

} // namespace

EbookSettingsPanelModel::EbookSettingsPanelModel(EbookReaderModel *model, QObject *parent)
    : QObject(parent)
    , m_model(model)
{
    // connect() needs a sender that is not null; without a model the panel simply stays on the
    // defaults.
    if (model)
        connect(model, &EbookReaderModel::settingsChanged, this, &EbookSettingsPanelModel::changed);
    // The options' names and the preview's text are in the language in use.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &EbookSettingsPanelModel::changed);
}

double EbookSettingsPanelModel::previewLineSpacingFor(double fontSize, EbookLineSpacing spacing)
{
    // Indexed by the enumerator's number, so the factors must follow the order of EbookLineSpacing
    // and cover each of its values. At size 20 the middle factor gives 20 * 0.8 * 0.5 = 8.
    constexpr std::array factors{0.5, 0.8, 1.2};
    return fontSize * factors[static_cast<std::size_t>(spacing)] * 0.5;
}

const EbookSettings &EbookSettingsPanelModel::settings() const
{
    // Static, because the method returns a reference and needs an object that outlives the call
    // when the model is null.
    static const EbookSettings defaults;
    return m_model ? m_model->settings() : defaults;
}

void EbookSettingsPanelModel::apply(const EbookSettings &settings)
{
    if (!m_model)
        return;
    // The values go in before the notice, so that settingsDidChange() works with the new settings
    // and not the former ones.
    m_model->setSettings(settings);
    m_model->settingsDidChange();
}

QString EbookSettingsPanelModel::fontSizeText() const
{
    const double size = settings().fontSize;
    // Cut off, not rounded: 17.9 shows as 17. Converting a NaN or an infinity to an integer is
    // undefined in C++, so such a size shows as 0.
    const qint64 whole = std::isfinite(size) ? static_cast<qint64>(std::trunc(size)) : 0;
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("%lldpx"), whole);
}

void EbookSettingsPanelModel::setBrightness(double brightness)
{
    if (!m_model)
        return;
    EbookSettings changed = settings();
    changed.brightness = brightness;
    m_model->setSettings(changed);
    m_model->storeSettings();
}

QVariantList EbookSettingsPanelModel::fontFamilies()
{
    QVariantList list;
    for (EbookFontFamily family : kAllEbookFontFamilies) {
        QVariantMap entry = option(toRaw(family), label(family));
        // The sample size is fixed, so the rows keep their height whatever size the book is set
        // to.
        entry.insert(QStringLiteral("font"), ebookFont(family, kSampleFontSize));
        list.append(entry);
    }
    return list;
}

QVariantList EbookSettingsPanelModel::chineseVariants()
{
    QVariantList list;
    for (czk::ChineseVariant variant : czk::kAllChineseVariants)
        list.append(option(czk::toRaw(variant), chineseVariantLabel(variant)));
    return list;
}

QVariantList EbookSettingsPanelModel::lineSpacings() { return optionsOf(kAllEbookLineSpacings, noIcon<EbookLineSpacing>); }

QVariantList EbookSettingsPanelModel::margins() { return optionsOf(kAllEbookMargins, noIcon<EbookMargin>); }

QVariantList EbookSettingsPanelModel::themes()
{
    QVariantList list;
    for (EbookTheme theme : kAllEbookThemes) {
        QVariantMap entry = option(toRaw(theme), label(theme));
        entry.insert(QStringLiteral("paper"), paperColor(theme));
        entry.insert(QStringLiteral("border"), swatchBorderColor(theme));
        list.append(entry);
    }
    return list;
}

QVariantList EbookSettingsPanelModel::columnOptions()
{
    return optionsOf(kAllEbookColumns, [](EbookColumns columns) {
        return columns == EbookColumns::single ? QStringLiteral("client_single_column") : QStringLiteral("client_double_column");
    });
}

QVariantList EbookSettingsPanelModel::pageModes()
{
    return optionsOf(kAllEbookPageModes, [](EbookPageMode mode) {
        switch (mode) {
        case EbookPageMode::flip:
            return QStringLiteral("client_book");
        case EbookPageMode::slide:
            return QStringLiteral("client_smooth_scrolling");
        case EbookPageMode::scroll:
            return QStringLiteral("client_vertical_scrolling");
        }
        // Spelled QString() because the lambda's return type is deduced: it must match the other
        // returns, and a bare {} would not compile.
        return QString();
    });
}

QString EbookSettingsPanelModel::previewText() const
{
    const QString text = czk::AppLanguageBundle::localized(QStringLiteral("这是一段预览文本，用于展示当前字体、字号、行距与主题的实际效果。"));
    return czk::ChineseVariantConverter::convert(text, settings().chineseVariant);
}

QFont EbookSettingsPanelModel::previewFont() const
{
    return ebookFont(settings().fontFamily, settings().fontSize);
}

void EbookSettingsPanelModel::stepFontSize(bool larger)
{
    EbookSettings changed = settings();
    // The negated comparisons also return for a NaN size, for which both < and > are false. A size
    // already at its limit returns before apply(), so nothing is stored or laid out again.
    if (larger ? !(changed.fontSize < EbookSettings::kMaxFontSize) : !(changed.fontSize > EbookSettings::kMinFontSize))
        return;
    changed.fontSize += larger ? kFontStep : -kFontStep;
    apply(changed);
}

void EbookSettingsPanelModel::choose(const QString &setting, const QString &value)
{
    EbookSettings changed = settings();
    bool known = false;
    if (setting == QLatin1String("fontFamily"))
        known = pick(value, changed.fontFamily);
    else if (setting == QLatin1String("lineSpacing"))
        known = pick(value, changed.lineSpacing);
    else if (setting == QLatin1String("margin"))
        known = pick(value, changed.margin);
    else if (setting == QLatin1String("theme"))
        known = pick(value, changed.theme);
    else if (setting == QLatin1String("columns"))
        known = pick(value, changed.columns);
    else if (setting == QLatin1String("pageMode"))
        known = pick(value, changed.pageMode);
    else if (setting == QLatin1String("chineseVariant")) {
        // This enum belongs to czk and has its own parser, so it can't go through pick(), which
        // uses ebookSettingFromRaw().
        const auto variant = czk::chineseVariantFromRaw(value);
        known = variant.has_value();
        if (variant)
            changed.chineseVariant = *variant;
    }
    if (known)
        apply(changed);
}

// Replaces every field, brightness included; since fields that affect the layout may change too,
// it goes through apply().
void EbookSettingsPanelModel::resetToDefaults() { apply(EbookSettings{}); }

void EbookSettingsPanelModel::close()
{
    if (m_model)
        m_model->setShowSettings(false);
}

} // namespace quorvel
