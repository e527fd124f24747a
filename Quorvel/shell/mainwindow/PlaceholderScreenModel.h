#pragma once

#include "platform/async/Clock.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace quorvel {

// The state object of a screen whose own subsystem has not landed yet: what the main window
// calls of it (its first load, reload and refresh when stale), with an honest placeholder page.
// A load here has nothing to fetch: it records when it happened, so the main window's refresh
// rules run on it as on the real screens. The screens' own models replace these. Main thread.
class PlaceholderScreenModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window")
    Q_PROPERTY(QString title READ title CONSTANT FINAL)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY loadStateChanged FINAL)
    Q_PROPERTY(bool didLoad READ didLoad NOTIFY loadStateChanged FINAL)
public:
    // Content older than this (seconds) is reloaded when the user comes back to it.
    static constexpr double kStaleAge = 2700;

    PlaceholderScreenModel(QString title, std::shared_ptr<platform::Clock> clock, QObject *parent = nullptr);

    QString title() const { return m_title; }
    bool isLoading() const { return m_isLoading; }
    bool didLoad() const { return m_didLoad; }
    const std::optional<QDateTime> &lastLoadedAt() const { return m_lastLoadedAt; }
    // Loads counted since the model was made (tests and the placeholder page read it).
    int loadCount() const { return m_loadCount; }

    // Loads the first page again.
    QCoro::Task<void> reload();
    // Reloads when it has loaded before, is not loading and its last load is more than
    // kStaleAge seconds old; otherwise nothing.
    QCoro::Task<void> refreshWhenStale();
    bool isStale() const;

signals:
    void loadStateChanged();

protected:
    std::shared_ptr<platform::Clock> m_clock;

private:
    QString m_title;
    bool m_isLoading = false;
    bool m_didLoad = false;
    std::optional<QDateTime> m_lastLoadedAt;
    int m_loadCount = 0;
};

} // namespace quorvel
