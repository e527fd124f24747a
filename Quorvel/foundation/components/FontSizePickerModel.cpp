/*
 * Turns pointer positions and keys into text-size levels. During a drag m_dragLevel overrides the
 * scale's level in shownLevel(), and nothing reaches AppFontScale until endDrag(); keys go to the
 * scale directly. Both signals are sent together when the shown level changes, while a language
 * change renews only the spoken text.
 */
#include "Quorvel/foundation/components/FontSizePickerModel.h"

#include "Quorvel/foundation/chrome/AppFontScale.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/FontScale.h"

#include <cmath>

namespace quorvel {

FontSizePickerModel::FontSizePickerModel(AppFontScale &scale, QObject *parent) : QObject(parent), m_scale(&scale)
{
    connect(&scale, &AppFontScale::levelChanged, this, [this] {
        // During a drag the shown level is the drag's, so a change of the scale does not alter it.
        if (!m_dragLevel) {
            emit shownLevelChanged();
            emit accessibleValueChanged();
        }
    });
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &FontSizePickerModel::accessibleValueChanged);
}

int FontSizePickerModel::levelCount() const
{
    return czk::FontScale::levelCount;
}

double FontSizePickerModel::spacing() const
{
    // Needs at least two levels; five would give 220 / 4 = 55.
    return kTrackWidth / (levelCount() - 1);
}

int FontSizePickerModel::shownLevel() const
{
    if (m_dragLevel)
        return *m_dragLevel;
    return m_scale ? m_scale->level() : czk::FontScale::defaultLevel;
}

QString FontSizePickerModel::accessibleValue() const
{
    // Levels count from 0 but are read out from 1; the casts match the 64-bit %lld.
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("第 %lld 档，共 %lld 档"), qint64(shownLevel() + 1),
                                                  qint64(levelCount()));
}

int FontSizePickerModel::levelAt(double x) const
{
    const double level = std::round((x - kKnobWidth / 2) / spacing());
    // The range is checked on the double, as converting one that int cannot hold is undefined.
    // With a spacing of 55, x = 100 gives 92 / 55, rounded to level 2.
    if (!std::isfinite(level) || level < 0)
        return 0;
    return level > levelCount() - 1 ? levelCount() - 1 : int(level);
}

void FontSizePickerModel::setDragLevel(std::optional<int> level)
{
    const int before = shownLevel();
    m_dragLevel = level;
    // A drag that starts on the current level, or moves within one, announces nothing.
    if (shownLevel() != before) {
        emit shownLevelChanged();
        emit accessibleValueChanged();
    }
}

void FontSizePickerModel::dragTo(double x)
{
    setDragLevel(levelAt(x));
}

void FontSizePickerModel::endDrag(double x)
{
    const int level = levelAt(x);
    // The drag level goes first, so that the knob shows the level AppFontScale then publishes.
    m_dragLevel.reset();
    if (m_scale)
        m_scale->setLevel(level);
    // Sent even if the scale's level stays the same: a drag last shown at 3 may end at the scale's
    // own 2.
    emit shownLevelChanged();
    emit accessibleValueChanged();
}

void FontSizePickerModel::step(int levels)
{
    // Ignored during a drag, though pressKey() still claims the key.
    if (m_scale && !m_dragLevel)
        m_scale->setLevel(m_scale->level() + levels);
}

bool FontSizePickerModel::pressKey(int key)
{
    switch (key) {
    case Qt::Key_Left: step(-1); return true;
    case Qt::Key_Right: step(1); return true;
    // Past either end: the level is clamped to the scale's.
    case Qt::Key_Home: step(-levelCount()); return true;
    case Qt::Key_End: step(levelCount()); return true;
    default: return false;
    }
}

} // namespace quorvel
