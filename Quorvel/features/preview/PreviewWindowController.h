#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "Quorvel/features/preview/PreviewViewModel.h"
#include "Quorvel/foundation/ui/ScreenServices.h"
#include "Quorvel/foundation/ui/WindowSlot.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QSize>
#include <QtQml/qqml.h>

#include <functional>
#include <memory>
#include <optional>

namespace czk {
class DownloadService;
} // namespace czk

namespace quorvel {

// What the viewer opens drive files with: the screens' services (the membership asked of the
// account, the reader the books open in) and the downloads that give the files' addresses.
struct PreviewServices {
    ScreenServices screen;
    czk::DownloadService &downloads;
};

// The preview window of PDF and text files opened from a file list (with the ebook, picture
// and audio files of the same list): at most one is open in the slot it is presented in (the
// shell's), and presenting closes the open one first. It takes the frame of the window it is opened from (else 1000 × 700, centred), loads its
// model once shown, and stops the model when it closes.
//
// Its keys, heard before the window's items: Escape closes the window, or only leaves full
// screen; the left and right arrows step through the files; Space does nothing, except on a
// focused button, which it presses. Main thread.
class PreviewWindowController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by PreviewWindowController::present")
public:
    static constexpr QSize kDefaultSize{1000, 700};

    // What the ebook button needs of the program.
    struct Hooks {
        std::function<bool()> isVIP;
        // The reader for the item, at the frame of the window given (the preview's).
        std::function<void(const czk::FileItem &, QWindow *)> openReader;
    };

    ~PreviewWindowController() override;

    using Slot = WindowSlot<PreviewWindowController>;

    // `from`: the window the request comes from, whose frame the preview takes.
    static void present(Slot &slot, PreviewServices services, QList<czk::FileItem> items, qsizetype index,
                        std::optional<QString> shareId = std::nullopt, QWindow *from = nullptr);
    // `present` with a model made by the caller (tests).
    static void presentModel(Slot &slot, std::unique_ptr<PreviewViewModel> model, Hooks hooks, QWindow *from = nullptr);

    PreviewViewModel *model() const { return m_model.get(); }
    const QList<czk::FileItem> &items() const { return m_model->items(); }
    qsizetype index() const { return m_model->index(); }
    QQuickWindow *window() const { return m_window; }
    // Closes the window; the controller goes with it.
    void close();

    Q_INVOKABLE void zoomAction();
    Q_INVOKABLE void closeAction();
    // The reader for the current file for members; the members-only prompt for the others.
    Q_INVOKABLE void ebookAction();
    Q_INVOKABLE void windowWillClose();

signals:
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PreviewWindowController(Slot &slot, std::unique_ptr<PreviewViewModel> model, Hooks hooks);
    void show(QWindow *from);

    QPointer<WindowSlotBase> m_slot;
    std::unique_ptr<PreviewViewModel> m_model;
    Hooks m_hooks;
    QPointer<QQuickWindow> m_window;
    bool m_closing = false;
    bool m_windowClosing = false;
};

} // namespace quorvel
