#pragma once

#include "platform/defaults/Preference.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqml.h>

class QQuickItem;

namespace quorvel {

// Switching help tooltips off for a whole container: `HelpTooltips.disabled: true` on any
// ancestor silences every AppHelp below it; setting it back brings them back.
//
// AppHelp reads `HelpTooltips.silenced` (itself or an ancestor disabled) and `HelpTooltips.delay`,
// the registered "NSInitialToolTipDelay" in milliseconds (400 unless registered otherwise).
class HelpTooltips : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("HelpTooltips is an attached property: HelpTooltips.disabled")
    QML_ATTACHED(quorvel::HelpTooltips)
    Q_PROPERTY(bool disabled READ disabled WRITE setDisabled NOTIFY disabledChanged FINAL)
    Q_PROPERTY(bool silenced READ silenced NOTIFY silencedChanged FINAL)
    Q_PROPERTY(int delay READ delay CONSTANT FINAL)

public:
    static constexpr int kDefaultDelay = 400;
    // The delay in milliseconds, registered by the program (the name it has always had).
    static inline const platform::Preference<qint64> kDelay{QStringLiteral("NSInitialToolTipDelay"), kDefaultDelay};

    explicit HelpTooltips(QObject *attachee);
    static HelpTooltips *qmlAttachedProperties(QObject *object);

    bool disabled() const { return m_disabled; }
    void setDisabled(bool disabled);
    bool silenced() const { return m_silenced; }
    static int delay();

    // Whether the item or any of its ancestors switches tooltips off.
    static bool isSilenced(const QQuickItem *item);

signals:
    void disabledChanged();
    void silencedChanged();

private:
    void update();

    QPointer<QQuickItem> m_item;
    bool m_disabled = false;
    bool m_silenced = false;
};

} // namespace quorvel
