/*
 * Resolves the colours QML reads through the attached Colors in the scheme of the window an item
 * is shown in. The object attached to a window holds the scheme; one attached to anything else
 * keeps a guarded pointer to its window's object and relays that object's schemeChanged, so one
 * write on the window refreshes its items' bindings. Setting a new scheme also updates the
 * window's Controls palette.
 */
#include "Quorvel/foundation/ui/Colors.h"

#include "Quorvel/foundation/log/AppLog.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"

#include <QQuickItem>
#include <QMetaProperty>
#include <QQuickWindow>

namespace quorvel {

namespace {

// The item that decides the window of an attachee that is neither an item nor a window (a
// Popup, say): its nearest item ancestor.
QQuickItem *nearestItem(QObject *object)
{
    // Starts at the object itself, so an item is its own answer; null when no item is on the
    // parent chain.
    for (QObject *o = object; o; o = o->parent()) {
        if (auto *item = qobject_cast<QQuickItem *>(o))
            return item;
    }
    return nullptr;
}

// The colours Qt Quick Controls' own views take from their window's palette (the file chooser,
// a control left in its default look), in the dark scheme; the light scheme keeps Qt's but for
// the placeholder's.
void applyControlsPalette(QQuickWindow *window, ColorScheme scheme)
{
    // The palette is reached by name through the meta-object, so a window class without that
    // property is left as it is.
    const int index = window->metaObject()->indexOfProperty("palette");
    if (index < 0)
        return;
    const QMetaProperty property = window->metaObject()->property(index);
    if (scheme == ColorScheme::light) {
        // Resetting drops the roles an earlier dark pass wrote. It comes before the placeholder's
        // colour is set, which it would otherwise wipe too.
        property.reset(window);
        // Qt's placeholder grey is drawn at half its opacity, under 4.5 : 1 on a field.
        if (auto *palette = qvariant_cast<QObject *>(property.read(window)))
            palette->setProperty("placeholderText", ReadableColors::textTertiary.resolve(ColorScheme::light));
        return;
    }
    auto *palette = qvariant_cast<QObject *>(property.read(window));
    if (!palette)
        return;
    const auto dark = [](DynamicColor color) { return color.resolve(ColorScheme::dark); };
    const std::pair<const char *, QColor> roles[] = {
        {"window", dark(Palette::windowBackground)},
        {"windowText", dark(Palette::textPrimary)},
        {"base", dark(Palette::surface)},
        {"alternateBase", dark(Palette::subtleFill)},
        {"text", dark(Palette::textPrimary)},
        {"button", dark(Palette::cardBackground)},
        {"buttonText", dark(Palette::textPrimary)},
        {"brightText", QColor(QRgb(FixedColors::white))},
        {"light", dark(Palette::cardBackground)},
        {"midlight", dark(Palette::hoverFill)},
        {"mid", dark(Palette::border)},
        {"dark", dark(Palette::borderStrong)},
        {"shadow", QColor(QRgb(FixedColors::black))},
        {"highlight", dark(ReadableColors::accentFill)},
        {"highlightedText", QColor(QRgb(FixedColors::white))},
        {"placeholderText", dark(ReadableColors::textTertiary)},
        {"toolTipBase", dark(Palette::cardBackground)},
        {"toolTipText", dark(Palette::textPrimary)},
        {"link", dark(ReadableColors::accentText)},
        {"linkVisited", dark(Palette::accentHover)},
    };
    for (const auto &[role, color] : roles)
        palette->setProperty(role, color);
}

} // namespace

Colors *Colors::of(QObject *object, bool create)
{
    // By our own attaching function rather than the QML type's: a window made in C++ before any
    // QML of this module was loaded has no engine, and the type is registered only once the
    // module is imported, so a lookup by type would find nothing and the scheme set here would be
    // lost. QML keys its attached objects by the same function.
    return qobject_cast<Colors *>(
        qmlAttachedPropertiesObject(object, QQmlPrivate::attachedPropertiesFunc<Colors>(), create));
}

Colors::Colors(QObject *attachee) : QObject(attachee)
{
    if (auto *window = qobject_cast<QQuickWindow *>(attachee)) {
        m_isWindow = true;
        return;
    }
    // An attachee with no item above it makes no connection and stays light. For the others
    // windowChanged reports only later moves, so the window already there is taken up by hand.
    if (QQuickItem *item = nearestItem(attachee)) {
        connect(item, &QQuickItem::windowChanged, this, &Colors::followWindow);
        followWindow(item->window());
    }
}

Colors *Colors::qmlAttachedProperties(QObject *object)
{
    return new Colors(object);
}

void Colors::setScheme(QQuickWindow *window, ColorScheme scheme)
{
    // Creates the window's object if nothing has asked for it yet, so a scheme set before the
    // content loads is there when items attach and look it up.
    if (Colors *colors = of(window, true))
        colors->setScheme(scheme == ColorScheme::dark ? Dark : Light);
}

ColorScheme Colors::scheme(QQuickWindow *window)
{
    // Only looks: asking for the scheme attaches nothing, and a window without a Colors counts as
    // light.
    Colors *colors = of(window, false);
    return colors ? colors->colorScheme() : ColorScheme::light;
}

Colors::Scheme Colors::scheme() const
{
    // A follower points at a window's object, which answers from m_scheme, so the call recurses
    // once at most. The pointer clears itself when that object is destroyed, and the follower then
    // reads light.
    if (m_isWindow)
        return m_scheme;
    return m_windowColors ? m_windowColors->scheme() : Light;
}

void Colors::setScheme(Scheme scheme)
{
    if (!m_isWindow) {
        AppLog::quick().warning(QStringLiteral("Colors.scheme 只设在窗口上，项目跟随所在窗口的配色"));
        return;
    }
    if (!setIfChanged(m_scheme, scheme))
        return;
    // The palette goes first, so whoever handles schemeChanged finds it in the new scheme already.
    if (auto *window = qobject_cast<QQuickWindow *>(parent()))
        applyControlsPalette(window, colorScheme());
    emit schemeChanged();
}

void Colors::followWindow(QQuickWindow *window)
{
    // The old scheme is read before the pointer moves, to compare at the end: going from a dark
    // window to none gives Dark, then Light, and signals; going between two dark windows stays
    // silent.
    const Scheme before = scheme();
    // Without this the item would go on relaying changes of the window it left.
    disconnect(m_windowConnection);
    m_windowColors = window ? of(window, true) : nullptr;
    if (m_windowColors)
        m_windowConnection = connect(m_windowColors, &Colors::schemeChanged, this, &Colors::schemeChanged);
    if (scheme() != before)
        emit schemeChanged();
}

QColor Colors::readableFill(const QColor &color, Scheme scheme) const
{
    const ColorScheme in = scheme == Dark ? ColorScheme::dark : ColorScheme::light;
    // Compared with the alpha included, so a half-transparent accent comes back unchanged. The
    // palette colours are resolved in the scheme passed, not in this object's own.
    if (color.rgba() == Palette::accent.resolve(in).rgba())
        return ReadableColors::accentFill.resolve(in);
    if (color.rgba() == Palette::accentHover.resolve(in).rgba())
        return ReadableColors::accentFillHover.resolve(in);
    if (color.rgba() == red().rgba() || color.rgba() == danger().rgba())
        return ReadableColors::dangerFill.resolve(in);
    return color;
}

QColor Colors::textOn(const QColor &fill) const
{
    return readsOn(QColor::fromRgb(FixedColors::white), fill) ? QColor::fromRgb(FixedColors::white)
                                                               : QColor::fromRgb(FixedColors::black);
}

QColor Colors::readableText(const QColor &color, Scheme scheme) const
{
    const ColorScheme in = scheme == Dark ? ColorScheme::dark : ColorScheme::light;
    // The lambdas below resolve in the scheme argument; the member functions of the same names,
    // which they hide, would use the scheme of this object's window.
    const auto resolve = [in](const DynamicColor &dynamic) { return dynamic.resolve(in); };
    const auto accent = [&] { return resolve(Palette::accent); };
    const auto accentHover = [&] { return resolve(Palette::accentHover); };
    const auto success = [&] { return resolve(Palette::success); };
    const auto warning = [&] { return resolve(Palette::warning); };
    const auto textSecondary = [&] { return resolve(Palette::textSecondary); };
    const auto iconSecondary = [&] { return resolve(Palette::iconSecondary); };
    const auto textTertiary = [&] { return resolve(Palette::textTertiary); };
    const auto textQuaternary = [&] { return resolve(Palette::textQuaternary); };
    const auto iconTertiary = [&] { return resolve(Palette::iconTertiary); };
    const std::pair<QColor, DynamicColor> shades[] = {
        {accent(), ReadableColors::accentText},
        {accentHover(), ReadableColors::accentText},
        {red(), ReadableColors::dangerText},
        {danger(), ReadableColors::dangerText},
        {success(), ReadableColors::successText},
        {warning(), ReadableColors::warningText},
        {textSecondary(), ReadableColors::textSecondary},
        {iconSecondary(), ReadableColors::textSecondary},
        {textTertiary(), ReadableColors::textTertiary},
        {textQuaternary(), ReadableColors::textTertiary},
        {iconTertiary(), ReadableColors::textTertiary},
        {listenAllLetter(), ReadableColors::dangerText},
        {gold(), ReadableColors::warningText},
        {orange(), ReadableColors::warningText},
        {shareJoinedTagText(), ReadableColors::successText},
        {shareSheetWarning(), ReadableColors::warningText},
        {shareLeave(), ReadableColors::warningText},
    };
    // The first equal row wins, so where two names share a value in this scheme the order of the
    // table decides.
    for (const auto &[shown, readable] : shades) {
        if (color.rgba() == shown.rgba())
            return resolve(readable);
    }
    return color;
}

} // namespace quorvel
