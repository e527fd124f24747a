#pragma once

#include "CoreZarnKit/ebook/ChineseVariant.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

namespace platform {
class UserDefaults;
}

namespace quorvel {

// The reader's preferences, one set for all books, kept in the user defaults under nine keys
// beginning with "ebook.". Loading falls back to the default of each field on its own and
// clamps the two numbers; the record and save() do not clamp. Main thread.

enum class EbookFontFamily { system, songti, kaiti, heiti, fangsong };
enum class EbookLineSpacing { compact, normal, relaxed };
enum class EbookMargin { small, medium, large };
enum class EbookTheme { white, warm, green, sepia, dark };
enum class EbookPageMode { slide, flip, scroll };
enum class EbookColumns { single, double_ };

inline constexpr std::array kAllEbookFontFamilies{EbookFontFamily::system, EbookFontFamily::songti, EbookFontFamily::kaiti,
                                                  EbookFontFamily::heiti, EbookFontFamily::fangsong};
inline constexpr std::array kAllEbookLineSpacings{EbookLineSpacing::compact, EbookLineSpacing::normal, EbookLineSpacing::relaxed};
inline constexpr std::array kAllEbookMargins{EbookMargin::small, EbookMargin::medium, EbookMargin::large};
inline constexpr std::array kAllEbookThemes{EbookTheme::white, EbookTheme::warm, EbookTheme::green, EbookTheme::sepia,
                                            EbookTheme::dark};
// In the order the settings panel offers them.
inline constexpr std::array kAllEbookPageModes{EbookPageMode::flip, EbookPageMode::slide, EbookPageMode::scroll};
inline constexpr std::array kAllEbookColumns{EbookColumns::single, EbookColumns::double_};

// The stored name of each case (its identity too), and the case of a stored name (exact match).
QString toRaw(EbookFontFamily value);
QString toRaw(EbookLineSpacing value);
QString toRaw(EbookMargin value);
QString toRaw(EbookTheme value);
QString toRaw(EbookPageMode value);
QString toRaw(EbookColumns value);
template<typename Enum>
std::optional<Enum> ebookSettingFromRaw(const QString &raw);

// The chip label of the settings panel (a key of the string tables).
QString label(EbookFontFamily value);
QString label(EbookLineSpacing value);
QString label(EbookMargin value);
QString label(EbookTheme value);
QString label(EbookPageMode value);
QString label(EbookColumns value);

// The line-height multiple of body text.
double lineHeightMultiple(EbookLineSpacing spacing);
// The horizontal margin on each side of the text, in points.
double horizontalMargin(EbookMargin margin);
QColor paperColor(EbookTheme theme);
QColor textColor(EbookTheme theme);
QColor swatchBorderColor(EbookTheme theme);
// The colour of links in the text: a blue that reads on the theme's paper.
QColor linkColor(EbookTheme theme);

// The names tried for a family, in order, before its fallback (the system font; bold for heiti).
QStringList fontCandidates(EbookFontFamily family);
// The family's font at the size: the first installed candidate, else the fallback. `installed`
// answers whether a family is installed (the font database when left out).
QFont ebookFont(EbookFontFamily family, double pointSize, const std::function<bool(const QString &)> &installed = {});

struct EbookSettings {
    static constexpr double kMinFontSize = 14;
    static constexpr double kMaxFontSize = 30;
    static constexpr double kMinBrightness = 50;
    static constexpr double kMaxBrightness = 100;

    double fontSize = 18;
    EbookFontFamily fontFamily = EbookFontFamily::system;
    EbookLineSpacing lineSpacing = EbookLineSpacing::normal;
    EbookMargin margin = EbookMargin::medium;
    EbookTheme theme = EbookTheme::white;
    EbookPageMode pageMode = EbookPageMode::slide;
    EbookColumns columns = EbookColumns::double_;
    czk::ChineseVariant chineseVariant = czk::ChineseVariant::original;
    double brightness = 100;

    static EbookSettings load(const platform::UserDefaults &defaults);
    // Writes all nine keys, unchanged.
    void save(platform::UserDefaults &defaults) const;

    bool operator==(const EbookSettings &) const = default;
};

} // namespace quorvel
