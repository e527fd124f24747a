#pragma once

#include "Quorvel/foundation/ui/UiText.h"

#include <QObject>
#include <QQmlEngine>
#include <QStringList>

namespace quorvel {

struct Alert;

// The texts of a shown alert in the interface language, announced again on every change of
// language (AlertSheet.qml binds to them). Main thread only.
class AlertTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by presentAlert")
    Q_PROPERTY(QString title READ title NOTIFY textsChanged FINAL)
    Q_PROPERTY(QString message READ message NOTIFY textsChanged FINAL)
    // In the order of the alert's buttons.
    Q_PROPERTY(QStringList buttonTitles READ buttonTitles NOTIFY textsChanged FINAL)
public:
    explicit AlertTexts(const Alert &alert, QObject *parent = nullptr);

    QString title() const { return m_title.text(); }
    QString message() const { return m_message.text(); }
    QStringList buttonTitles() const;

signals:
    void textsChanged();

private:
    UiText m_title;
    UiText m_message;
    QList<UiText> m_buttons;
};

} // namespace quorvel
