#pragma once

#include "Quorvel/foundation/ui/SecurityVerificationPresenter.h"

#include <QObject>
#include <QRectF>
#include <QString>
#include <QUrl>
#include <QtQml/qqml.h>

namespace quorvel {

// The security verification panel as an awaitable prompt: present() publishes the captcha page
// to show and waits until the view answers with the page's result (answer) or closes it
// (close) or the token is cancelled (the panel closes). Asked while one is shown, it answers
// nothing at once. SecurityVerificationWindow.qml shows it: a frameless window on top,
// centred on the main window, that follows the page's height about its middle. Main thread.
class SecurityVerificationPanel : public QObject, public SecurityVerificationPresenter {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the environment makes the one panel")
    Q_PROPERTY(bool presented READ isPresented NOTIFY presentedChanged)
    Q_PROPERTY(QUrl url READ url NOTIFY presentedChanged)
public:
    explicit SecurityVerificationPanel(QObject *parent = nullptr);

    bool isPresented() const override { return m_presented; }
    QUrl url() const { return m_url; }
    QCoro::Task<std::optional<QString>> present(QUrl url, platform::CancelToken token = {}) override;

    // The panel's size before the page reports its height.
    static constexpr qreal kWidth = 360;
    static constexpr qreal kInitialHeight = 373;

    // Where a panel of `size` goes: centred on the reference window, or on the screen when
    // there is none or it is at most a point wide. Not clamped to the screen.
    Q_INVOKABLE static QPointF centredPosition(QRectF reference, QSizeF size, QRectF screen);
    // The frame after the page reports `height`: the same middle, the new height; unchanged
    // for a difference of a point or less.
    Q_INVOKABLE static QRectF followHeight(QRectF frame, qreal height);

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
