/*
 * Turns key presses and clicks into single-character slots and a caret that stays on one of them.
 * A key enters through handleKeyPress, whose result tells the caller whether the key was taken,
 * and a click through clickAt. Edits and caret moves end in `changed`, which has bindings read the
 * properties again.
 */
#include "Quorvel/foundation/components/CodeSlotsModel.h"

#include <cmath>

namespace quorvel {

namespace {
constexpr int kCodeLength = 4;

bool isAsciiAlnum(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
}
} // namespace

CodeSlotsModel::CodeSlotsModel(int slotCount, qreal boxWidth, qreal spacing, QObject *parent)
    : QObject(parent), m_boxWidth(boxWidth), m_spacing(spacing)
{
    // At least one slot is made, even for a count of zero or less, so the caret's index 0 exists.
    for (int i = 0; i < std::max(slotCount, 1); ++i)
        m_slots << QString();
}

QString CodeSlotsModel::sanitize(const QString &text)
{
    QString kept;
    for (QChar c : text) {
        if (kept.size() == kCodeLength)
            break;
        if (isAsciiAlnum(c))
            kept += c.toLower();
    }
    return kept;
}

void CodeSlotsModel::loadInitial(const QString &initial)
{
    const QString characters = sanitize(initial);
    // "a-B9" gives a, b, 9 and an empty fourth slot; slots beyond the sanitised text are cleared,
    // so no earlier entry survives.
    for (qsizetype i = 0; i < m_slots.size(); ++i)
        m_slots[i] = i < characters.size() ? QString(characters.at(i)) : QString();
    m_caret = 0;
    emit changed();
}

bool CodeSlotsModel::complete() const
{
    for (const QString &slot : m_slots)
        if (slot.isEmpty())
            return false;
    return true;
}

void CodeSlotsModel::setCaret(int caret)
{
    m_caret = std::clamp(caret, 0, lastIndex());
    emit changed();
}

bool CodeSlotsModel::handleKeyPress(const KeyPressInput &input)
{
    using Kind = KeyPressInput::Kind;
    switch (input.kind) {
    case Kind::escape:
        return false;
    case Kind::left:
    case Kind::shiftLeft:
        setCaret(m_caret - 1);
        return true;
    case Kind::right:
    case Kind::shiftRight:
        setCaret(m_caret + 1);
        return true;
    case Kind::character:
        break;
    default:
        return true;
    }
    const QString &text = input.text;
    if (text.isEmpty() || text == QLatin1String("\t"))
        return false;
    if (text == QLatin1String("\r") || text == QLatin1String("\n")) {
        emit submitted();
        return true;
    }
    if (text == QLatin1String("\b")) {
        // Backspace empties the caret's box first; only on an empty box does it step left and
        // clear that one.
        if (!m_slots.value(m_caret).isEmpty()) {
            m_slots[m_caret].clear();
        } else if (m_caret > 0) {
            --m_caret;
            m_slots[m_caret].clear();
        }
        emit changed();
        return true;
    }
    const QString lowered = text.toLower();
    for (QChar c : lowered) {
        if (!isAsciiAlnum(c))
            continue;
        if (m_caret >= 0 && m_caret < m_slots.size()) {
            // A filled box is overwritten. On the last box the caret stays, so further typing
            // replaces that character.
            m_slots[m_caret] = QString(c);
            if (m_caret < lastIndex())
                ++m_caret;
            emit changed();
        }
        break;
    }
    return true;
}

void CodeSlotsModel::clickAt(qreal x)
{
    const qreal pitch = m_boxWidth + m_spacing;
    if (pitch <= 0 || !std::isfinite(x))
        return;
    // With 42 wide boxes and 8 between, x = 120 gives 2.4, so box 2. The range is checked before
    // the cast, as a double too large for int has no defined conversion.
    const double index = std::trunc(x / pitch);
    setCaret(index < 0 ? 0 : (index > lastIndex() ? lastIndex() : int(index)));
}

} // namespace quorvel
