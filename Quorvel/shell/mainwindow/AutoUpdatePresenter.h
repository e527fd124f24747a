#pragma once

#include "Quorvel/features/update/UpdateCheckModel.h"

#include <QObject>
#include <QPointer>
#include <QScopedPointer>
#include <QString>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace quorvel {

// The update window over the main window: shown by the menu, the settings screen or the
// automatic check at start-up, with a model of its own for each presentation. Asked for under
// the app lock, it waits for the unlock (it would open unseen and take the keyboard from the
// lock field). Main thread.
class AutoUpdatePresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window")
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged FINAL)
    // The update window's model while the window shows (a new one per presentation).
    Q_PROPERTY(quorvel::UpdateCheckModel *check READ check NOTIFY shownChanged FINAL)
public:
    // `model` is what each presentation's model is made with (its defaults also hold the
    // automatic check's switch and the skipped version); `checkForUpdate` yields the offered
    // version, none when current, and throws on failure (empty: no automatic check).
    AutoUpdatePresenter(UpdateCheckModel::Dependencies model,
                        std::function<QCoro::Task<std::optional<QString>>()> checkForUpdate,
                        std::function<bool()> isLocked, QObject *parent = nullptr);
    ~AutoUpdatePresenter() override;

    bool shown() const { return m_shown; }
    void setShown(bool show);
    UpdateCheckModel *check() const { return m_check.get(); }
    // Shows the window when the switch is on and a version not skipped is offered.
    QCoro::Task<void> runAutomaticCheck();
    // The lock opened: a window that waited for it shows.
    void lockDidOpen();

signals:
    void shownChanged();

private:
    UpdateCheckModel::Dependencies m_modelDependencies;
    std::function<QCoro::Task<std::optional<QString>>()> m_checkForUpdate;
    std::function<bool()> m_isLocked;
    bool m_shown = false;
    bool m_held = false;
    std::unique_ptr<UpdateCheckModel, QScopedPointerDeleteLater> m_check;
};

} // namespace quorvel
