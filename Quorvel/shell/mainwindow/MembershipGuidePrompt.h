#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqml.h>

#include <functional>
#include <optional>

namespace quorvel {

class AppEnvironment;

// The members-only prompt the environment publishes, as the main window shows it: its texts
// (keys), its icon and buttons. Buying clears it and opens the purchase centre on the chosen
// action's tab; closing clears it. Main thread.
class MembershipGuidePrompt : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window")
    Q_PROPERTY(bool shown READ shown NOTIFY changed FINAL)
    Q_PROPERTY(QString title READ title NOTIFY changed FINAL)
    Q_PROPERTY(QString desc READ desc NOTIFY changed FINAL)
    Q_PROPERTY(QString primary READ primary NOTIFY changed FINAL)
    // Empty when the prompt has one action.
    Q_PROPERTY(QString secondary READ secondary NOTIFY changed FINAL)
    // "diamond", "space" or "download".
    Q_PROPERTY(QString icon READ icon NOTIFY changed FINAL)
    Q_PROPERTY(bool scrim READ scrim NOTIFY changed FINAL)
public:
    // `openPurchaseCenter` takes the chosen action's anchor (none: the centre's first tab).
    MembershipGuidePrompt(AppEnvironment &env, std::function<void(const std::optional<QString> &)> openPurchaseCenter,
                          QObject *parent = nullptr);

    bool shown() const;
    QString title() const;
    QString desc() const;
    QString primary() const;
    QString secondary() const;
    QString icon() const;
    bool scrim() const;
    Q_INVOKABLE void buy(bool primary);
    Q_INVOKABLE void close();

signals:
    void changed();

private:
    AppEnvironment &m_env;
    std::function<void(const std::optional<QString> &)> m_openPurchaseCenter;
};

} // namespace quorvel
