#pragma once

#include "platform/async/CancelToken.h"
#include "platform/async/Clock.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <memory>
#include <optional>

namespace quorvel {

// The batch-rename dialog's two notices: the toast, which goes by itself, and the error alert,
// which stays until dismissed. Every part of the dialog reports through them. Main thread.
class BatchRenameNotices : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a part of a BatchRenameViewModel")
    Q_PROPERTY(QString toast READ toastText NOTIFY toastChanged)
    Q_PROPERTY(QString errorAlert READ errorAlertText NOTIFY errorAlertChanged)
public:
    static constexpr double kToastDuration = 2.0;

    BatchRenameNotices(std::shared_ptr<platform::Clock> clock, QObject *parent);
    ~BatchRenameNotices() override;

    const std::optional<QString> &toast() const { return m_toast; }
    // Every text stays its own full time; a newer one takes over the clearing.
    void setToast(std::optional<QString> text);
    const std::optional<QString> &errorAlert() const { return m_errorAlert; }
    void setErrorAlert(std::optional<QString> text);
    QString toastText() const { return m_toast.value_or(QString()); }
    QString errorAlertText() const { return m_errorAlert.value_or(QString()); }
    Q_INVOKABLE void dismissAlert() { setErrorAlert(std::nullopt); }

    // A fixed text in the interface language.
    static QString text(const char *key);
    // An APIError's user text; for anything else the fixed text of `fallback`.
    static QString failureText(const std::exception &error, const char *fallback);

signals:
    void toastChanged();
    void errorAlertChanged();

private:
    std::shared_ptr<platform::Clock> m_clock;
    std::optional<QString> m_toast;
    std::optional<QString> m_errorAlert;
    platform::CancelToken m_toastToken;
};

} // namespace quorvel
