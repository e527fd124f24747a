/*
 * Binds a screen part to its pane and gives all parts two helpers, a localized history text and an
 * alert shown one at a time. The derived class hears of a new pane only when the rebinding reports
 * a change.
 */
#include "Quorvel/features/files/screen/FilesScreenPart.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/features/files/model/FilesViewModel.h"
#include "Quorvel/foundation/ui/Alert.h"
#include "Quorvel/foundation/ui/SheetHost.h"

#include <QQuickWindow>

namespace quorvel {

void FilesScreenPart::setPane(FilesViewModel *pane)
{
    if (m_connections.rebind(m_pane, pane))
        paneDidChange(pane);
}

FilesViewModel *FilesScreenPart::pane() const
{
    return m_pane;
}

QString FilesScreenPart::historyKindText(const QString &receive, const QString &upload) const
{
    if (!m_pane || !m_pane->historyKind())
        return {};
    return czk::AppLanguageBundle::localized(*m_pane->historyKind() == FilesViewModel::HistoryKind::receive ? receive
                                                                                                            : upload);
}

// A call made while the part's alert is open, or without a window or host, returns at once and
// drops its `dismissed` unrun.
void FilesScreenPart::presentAlertOnce(QQuickWindow *window, const UiText &title, const UiText &message,
                                       std::function<void()> dismissed)
{
    if (m_alertShown || !window)
        return;
    SheetHost *host = SheetHost::of(window);
    if (!host)
        return;
    m_alertShown = true;
    // Captures nothing: a coroutine keeps its parameters through a suspension, but not the
    // closure's captures.
    auto show = [](QPointer<FilesScreenPart> self, SheetHost *host, Alert alert,
                   std::function<void()> dismissed) -> QCoro::Task<void> {
        co_await presentAlert(*host, std::move(alert));
        if (!self)
            co_return;
        // Cleared before `dismissed` runs, so that callback may itself present another alert.
        self->m_alertShown = false;
        dismissed();
    };
    const Alert alert{title, message, {{UiText::key(QStringLiteral("好")), true}}};
    auto task = show(QPointer<FilesScreenPart>(this), host, alert, std::move(dismissed));
    Q_UNUSED(task);
}

} // namespace quorvel
