#pragma once

#include "Quorvel/foundation/components/KeyPressInput.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqml.h>

namespace quorvel {

// The code slots input: a row of character boxes with one caret box, filled by key presses
// (KeyPressAny) and moved by clicks and the arrow keys. A slot is empty or holds one ASCII
// letter (always lower case) or digit; the caret stays on a box. Return and Enter submit; Tab,
// Shift+Tab and Escape are left to the sheet around it (focus and cancelling), every other key
// is taken. There is no input method and no paste: one key adds at most one character. Used by
// the custom-code sheet and, with boxes of its own size, by the access-code gate. Main thread.
class CodeSlotsModel : public QObject, public KeyPressHandler {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the sheet's owner")
    // Each slot's character, "" when empty.
    Q_PROPERTY(QStringList boxes READ boxes NOTIFY changed FINAL)
    Q_PROPERTY(int caret READ caret NOTIFY changed FINAL)
    Q_PROPERTY(QString code READ code NOTIFY changed FINAL)
    Q_PROPERTY(bool complete READ complete NOTIFY changed FINAL)
    Q_PROPERTY(qreal boxWidth READ boxWidth CONSTANT FINAL)
    Q_PROPERTY(qreal spacing READ spacing CONSTANT FINAL)
public:
    explicit CodeSlotsModel(int slotCount = 4, qreal boxWidth = 42, qreal spacing = 8, QObject *parent = nullptr);

    // At most four lower-case ASCII letters or digits of the text, in order.
    static QString sanitize(const QString &text);

    // Fills the slots from the text (sanitised) and puts the caret on the first box.
    void loadInitial(const QString &initial);
    const QStringList &boxes() const { return m_slots; }
    int caret() const { return m_caret; }
    QString code() const { return m_slots.join(QString()); }
    bool complete() const;
    qreal boxWidth() const { return m_boxWidth; }
    qreal spacing() const { return m_spacing; }

    bool handleKeyPress(const KeyPressInput &input) override;
    // A click at x (in the row's coordinates) selects the box under it, a gap its left box.
    Q_INVOKABLE void clickAt(qreal x);

signals:
    void changed();
    void submitted();

private:
    void setCaret(int caret);
    int lastIndex() const { return std::max(int(m_slots.size()) - 1, 0); }

    QStringList m_slots;
    int m_caret = 0;
    qreal m_boxWidth;
    qreal m_spacing;
};

} // namespace quorvel
