#pragma once

#include "Quorvel/features/share/ShareReceiveViewModel.h"
#include "Quorvel/foundation/ui/ShareReceiveContext.h"
#include "platform/async/Clock.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace quorvel {

// The share-receive sheet over the main window: the open context (a share code and its access
// code), and its model, made anew for each context. A context that arrives under the app lock
// waits for the unlock (the sheet's access-code field would take the keys typed into the lock
// field). The sheet closes itself shortly after a save; the confirmation it shows then goes on in
// the window (`windowToast`). Main thread.
class ShareReceivePresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window")
    Q_PROPERTY(bool shown READ shown NOTIFY contextChanged FINAL)
    Q_PROPERTY(QString code READ code NOTIFY contextChanged FINAL)
    // The open context's model; null while none is open.
    Q_PROPERTY(quorvel::ShareReceiveViewModel *model READ model NOTIFY contextChanged FINAL)
public:
    // Seconds the sheet stays after a successful save.
    static constexpr double kCloseDelay = 1.1;

    // `windowToast` shows a text in the main window's toast.
    ShareReceivePresenter(ShareReceiveServices services, std::shared_ptr<platform::Clock> clock,
                          std::function<bool()> isLocked, std::function<void(UiText text, bool isError)> windowToast,
                          QObject *parent = nullptr);

    const std::optional<ShareReceiveContext> &context() const { return m_context; }
    void setContext(std::optional<ShareReceiveContext> context);
    bool shown() const { return m_context.has_value(); }
    QString code() const { return m_context ? m_context->shareCode : QString(); }
    ShareReceiveViewModel *model() const { return m_model; }
    Q_INVOKABLE void dismiss() { setContext(std::nullopt); }
    // The sheet of that model asks to close: only the sheet still shown closes.
    Q_INVOKABLE void close(quorvel::ShareReceiveViewModel *model);
    // The lock opened: a context that waited for it shows.
    void lockDidOpen();

signals:
    void contextChanged();

private:
    static QCoro::Task<void> closeLater(QPointer<ShareReceivePresenter> self, QPointer<ShareReceiveViewModel> model,
                                        std::shared_ptr<platform::Clock> clock);

    ShareReceiveServices m_services;
    std::shared_ptr<platform::Clock> m_clock;
    std::function<bool()> m_isLocked;
    std::function<void(UiText, bool)> m_windowToast;
    std::optional<ShareReceiveContext> m_context;
    QPointer<ShareReceiveViewModel> m_model;
    QPointer<ShareReceiveViewModel> m_retiredModel;
    // Asked for under the lock, shown at the unlock.
    std::optional<ShareReceiveContext> m_heldContext;
};

} // namespace quorvel
