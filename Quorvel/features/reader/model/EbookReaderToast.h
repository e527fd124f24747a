#pragma once

#include "Quorvel/foundation/ui/UiText.h"
#include "platform/async/CancelToken.h"
#include "platform/async/Clock.h"

#include <QPointer>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace quorvel {

class EbookReaderModel;

enum class EbookToastKind { success, failure };

// The toast the reader shows over the page and its time on show: it goes
// EbookReaderModel::kToastSeconds after it came, unless a toast of another text came since.
// The model publishes it (toastChanged, also on every language change). Main thread.
class EbookReaderToast {
public:
    // `lifetime`: cancelled when the reader goes, which ends the toast's wait.
    EbookReaderToast(EbookReaderModel &reader, std::shared_ptr<platform::Clock> clock, platform::CancelToken lifetime);

    void show(UiText message, EbookToastKind kind);
    // The toast on show, in the interface language of this moment.
    std::optional<QString> message() const { return m_message ? std::optional(m_message->text()) : std::nullopt; }
    bool isShown() const { return m_message.has_value(); }
    EbookToastKind kind() const { return m_kind; }

private:
    // The reader holds this toast; its going ends the wait's effect.
    static QCoro::Task<void> clearLater(QPointer<EbookReaderModel> reader, UiText message);

    EbookReaderModel &m_reader;
    std::shared_ptr<platform::Clock> m_clock;
    platform::CancelToken m_lifetime;
    std::optional<UiText> m_message;
    EbookToastKind m_kind = EbookToastKind::success;
};

} // namespace quorvel
