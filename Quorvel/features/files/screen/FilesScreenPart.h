#pragma once

#include "Quorvel/features/files/screen/PaneConnections.h"
#include "Quorvel/foundation/ui/UiText.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqml.h>

class QQuickWindow;

#include <functional>
#include <initializer_list>
#include <utility>

// What every part's class opens with after Q_OBJECT: QML knows the part by its name (a property
// of the screen, `screen.<part>`) and never makes one.
#define QUORVEL_FILES_SCREEN_PART QML_ELEMENT QML_UNCREATABLE("made by the file list screen")

namespace quorvel {

class FilesViewModel;

// Stores `value` in `field` and, when that changed it, has `owner` send `notice`; whether it
// changed.
template<typename T, typename Owner>
bool publishChange(Owner *owner, T &field, T value, void (Owner::*notice)())
{
    if (field == value)
        return false;
    field = std::move(value);
    emit(owner->*notice)();
    return true;
}

// What every part of the file list screen shares: the pane it shows, given by the screen
// whenever it shows another (`setPane`), and the connections the part keeps to that pane, which
// go with it. A part connects in `paneDidChange`, called with the new pane (or none) once the
// old one's connections are gone; giving the same pane again does nothing. A part names this
// base qualified (`public quorvel::FilesScreenPart`): QML's type registration finds a base by
// the name written there, and only so knows a part for a QObject. Main thread.
class FilesScreenPart : public QObject {
    Q_OBJECT
    // Known to QML as the parts' base, so that a part goes where a QObject is taken.
    QML_ANONYMOUS
public:
    explicit FilesScreenPart(QObject *parent = nullptr) : QObject(parent) {}

    void setPane(FilesViewModel *pane);
    FilesViewModel *pane() const;

protected:
    virtual void paneDidChange(FilesViewModel *pane) = 0;
    // Stores `value` in `field` and, when that changed it, sends `notice`.
    template<typename T, typename Part>
    void update(T &field, T value, void (Part::*notice)())
    {
        publishChange(static_cast<Part *>(this), field, std::move(value), notice);
    }
    // Runs `slot` of `part` whenever `sender` (the pane or its environment) sends any of `notices`.
    template<typename Sender, typename Part, typename Slot>
    void relay(Sender *sender, std::initializer_list<void (Sender::*)()> notices, Part *part, Slot slot)
    {
        for (auto notice : notices)
            m_connections << connect(sender, notice, part, slot);
    }

    // The text of the pane's kind of history list, localized: `receive` or `upload`; empty
    // outside a history.
    QString historyKindText(const QString &receive, const QString &upload) const;
    // Shows a one-button alert over the window, one at a time for the part: `dismissed` runs
    // once the user closed it, while the part is still there.
    void presentAlertOnce(QQuickWindow *window, const UiText &title, const UiText &message,
                          std::function<void()> dismissed);

    QPointer<FilesViewModel> m_pane;

private:
    PaneConnections m_connections;
    bool m_alertShown = false;
};

} // namespace quorvel
