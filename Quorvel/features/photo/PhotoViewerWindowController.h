#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "Quorvel/foundation/ui/UiText.h"
#include "Quorvel/foundation/ui/WindowSlot.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QSize>

#include <memory>
#include <optional>

namespace quorvel {

class PhotoPane;
class PhotoViewerModel;
class PhotoViewerViewState;
struct PhotoViewerServices;

// The photo viewer's window: at most one is open in the slot it is presented in (the shell's),
// and presenting closes the open one first. It opens at the frame of the window it is opened from (else 1000 × 640, centred), never
// smaller than 1000 × 640, dark under every appearance, titled by the photo it starts at. Its
// model and view state live as long as the window; the model is stopped when it closes.
// Main thread.
class PhotoViewerWindowController : public QObject {
    Q_OBJECT
public:
    static constexpr QSize kDefaultSize{1000, 640};

    ~PhotoViewerWindowController() override;

    using Slot = WindowSlot<PhotoViewerWindowController>;

    // The images of a list (from a file pane, else none) and the one to show first; a shared
    // folder's id puts the viewer in shared-folder mode.
    // `from`: the window the request comes from, whose frame the viewer takes.
    static void present(Slot &slot, PhotoViewerServices services, PhotoPane *pane, QList<czk::FileItem> images, qsizetype index,
                        std::optional<QString> shareId = std::nullopt, QWindow *from = nullptr);

    PhotoViewerModel *model() const { return m_model.get(); }
    PhotoViewerViewState *viewState() const { return m_viewState.get(); }
    const QList<czk::FileItem> &items() const;
    qsizetype index() const;
    PhotoPane *pane() const { return m_paneObject ? m_pane : nullptr; }
    QQuickWindow *window() const { return m_window; }
    // Closes the window; the controller goes with it.
    void close();

signals:
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PhotoViewerWindowController(Slot &slot, PhotoViewerServices services, PhotoPane *pane, QList<czk::FileItem> images,
                                qsizetype index, std::optional<QString> shareId);
    void show(QWindow *from);
    // The name of the photo shown, or "图片预览" while none is.
    UiText shownTitle() const;
    // The share dialog for the photo shown, over the viewer's window (one at a time).
    void presentShare();

    QPointer<WindowSlotBase> m_slot;
    PhotoPane *m_pane = nullptr;
    QPointer<QObject> m_paneObject;
    std::unique_ptr<PhotoViewerModel> m_model;
    std::unique_ptr<PhotoViewerViewState> m_viewState;
    QPointer<QQuickWindow> m_window;
    bool m_closing = false;
    bool m_sharing = false;
};

} // namespace quorvel
