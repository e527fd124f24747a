#pragma once

#include "Quorvel/app/APIClientHooks.h"

#include <QObject>
#include <QString>
#include <QUrl>

namespace quorvel {

// The security verification panel as an awaitable prompt: present() publishes the captcha page
// to show and waits until the view answers with the page's result (answer) or closes it
// (close) or the token is cancelled (the panel closes). Asked while one is shown, it answers
// nothing at once. The panel's view comes with the security screens. Main thread.
class SecurityVerificationPanel : public QObject, public SecurityVerificationPresenter {
    Q_OBJECT
    Q_PROPERTY(bool presented READ isPresented NOTIFY presentedChanged)
    Q_PROPERTY(QUrl url READ url NOTIFY presentedChanged)
public:
    explicit SecurityVerificationPanel(QObject *parent = nullptr);

    bool isPresented() const override { return m_presented; }
    QUrl url() const { return m_url; }
    QCoro::Task<std::optional<QString>> present(QUrl url, platform::CancelToken token = {}) override;

    Q_INVOKABLE void answer(const QString &result);
    Q_INVOKABLE void close();

signals:
    void presentedChanged();
    void finished(bool answered, const QString &result);

private:
    void finish(bool answered, const QString &result);

    bool m_presented = false;
    QUrl m_url;
};

} // namespace quorvel
