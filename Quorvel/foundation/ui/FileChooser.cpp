/*
 * Asks for files or a folder with a QML dialog and delivers the result as an awaited value.
 * `choose` gathers the dialog's properties, creates it, ties its possible endings to one shared
 * answer, opens it and waits. Once it has been asked to open, helpers walk the window's item tree
 * to adjust Qt's own non-native dialog: breadcrumb colour, locale and accessible row names. The
 * folder of the last accepted dialog is kept for the whole process and shared by the choosers in
 * it.
 */
#include "Quorvel/foundation/ui/FileChooser.h"

#include "Quorvel/foundation/log/AppLog.h"
#include "Quorvel/foundation/ui/Answer.h"
#include "Quorvel/foundation/ui/DialogNames.h"
#include "Quorvel/foundation/ui/PopupRequests.h"
#include "Quorvel/foundation/ui/QuickUi.h"
#include "Quorvel/foundation/ui/SignalRelay.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QLocale>
#include <QStandardPaths>

namespace quorvel {

namespace {

// FileDialog.fileMode values of QtQuick.Dialogs.
constexpr int kOpenFile = 0;
constexpr int kOpenFiles = 1;
constexpr int kSaveFile = 2;

// The folder the last accepted chooser showed, for the next one of this run.
QUrl &fileChooserLastFolder()
{
    static QUrl folder;
    return folder;
}

QLocale fileChooserLocale()
{
    const QString code = UiLanguage::shared().code();
    // Tested before the "zh" prefix below, which "zh-Hant" would match as well. A code outside
    // Chinese gets US English.
    if (code == QLatin1String("zh-Hant"))
        return QLocale(QLocale::Chinese, QLocale::TraditionalHanScript, QLocale::Taiwan);
    if (code.startsWith(QLatin1String("zh")))
        return QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China);
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

// Qt's dialog formats its sizes ("KiB", "bytes") in its popup's locale, the system's unless
// told: it gets the interface language's.
void localiseFileDialogs(QQuickItem *item, const QLocale &locale)
{
    if (item->inherits("QQuickPopupItem")) {
        QObject *popup = item->parent();
        if (popup && (popup->inherits("QQuickFileDialogImpl") || popup->inherits("QQuickFolderDialogImpl")))
            popup->setProperty("locale", locale);
        // A popup item ends the descent whether or not it belongs to a file dialog; its children
        // are not searched.
        return;
    }
    const auto children = item->childItems();
    for (QQuickItem *child : children)
        localiseFileDialogs(child, locale);
}

QList<QUrl> urlsOf(const QVariant &value)
{
    QList<QUrl> urls;
    // A single selection arrives as one QUrl, a multiple one as a list. An invalid URL gives an
    // empty list, which `choose` treats as no choice.
    if (value.metaType() == QMetaType::fromType<QUrl>()) {
        if (value.toUrl().isValid())
            urls << value.toUrl();
    } else {
        urls = value.value<QList<QUrl>>();
    }
    return urls;
}

// Qt's breadcrumb bar in the non-native dialog draws a plain white background whatever palette
// it is given, a white strip in a dark window: it takes its palette's base colour instead (white
// in Qt's light palette, as before), and follows that palette while the dialog is open.
void colourBreadcrumbBars(QQuickItem *item)
{
    if (item->inherits("QQuickFolderBreadcrumbBar")) {
        auto *background = qvariant_cast<QQuickItem *>(item->property("background"));
        if (!background)
            return;
        // The closure outlives this call and its connection is tied to the background, so the bar
        // is guarded separately.
        const QPointer<QQuickItem> bar(item);
        const auto apply = [bar, background] {
            if (auto *palette = bar ? qvariant_cast<QObject *>(bar->property("palette")) : nullptr)
                background->setProperty("color", palette->property("base"));
        };
        apply();
        SignalRelay::connect(item, "paletteChanged()", background, [apply](const QVariant &) { apply(); });
        return;
    }
    const auto children = item->childItems();
    for (QQuickItem *child : children)
        colourBreadcrumbBars(child);
}

// The rows of Qt's non-native dialog draw their file's name in a label of their own and leave
// their accessible name empty: a screen reader read a list of unnamed rows. Each row is named by
// its file's name when the list makes it (the list makes its rows anew for every folder shown and
// as it scrolls).
void nameFileRow(QQuickItem *row)
{
    DialogNames::setAccessibleName(row, row->property("file").toUrl().fileName());
}

void nameFileRows(QQuickItem *item)
{
    if (item->inherits("QQuickListView")) {
        auto *rows = qvariant_cast<QQuickItem *>(item->property("contentItem"));
        // The mark keeps a list that is met again from getting a second childrenChanged
        // connection.
        if (!rows || rows->property("_quorvelFileRowsNamed").toBool())
            return;
        rows->setProperty("_quorvelFileRowsNamed", true);
        const QPointer<QQuickItem> guarded(rows);
        const auto nameAll = [guarded] {
            if (!guarded)
                return;
            for (QQuickItem *row : guarded->childItems()) {
                // childrenChanged runs this over all rows again, so rows already marked are
                // skipped and each gets a single fileChanged connection.
                if (!row->inherits("QQuickFileDialogDelegate") || row->property("_quorvelFileRowNamed").toBool())
                    continue;
                row->setProperty("_quorvelFileRowNamed", true);
                nameFileRow(row);
                const QPointer<QQuickItem> named(row);
                // A row can be given another file after it was named, and its accessible name has
                // to follow.
                SignalRelay::connect(row, "fileChanged()", row, [named](const QVariant &) {
                    if (named)
                        nameFileRow(named);
                });
            }
        };
        nameAll();
        QObject::connect(rows, &QQuickItem::childrenChanged, rows, nameAll);
        return;
    }
    const auto children = item->childItems();
    for (QQuickItem *child : children)
        nameFileRows(child);
}

// The lists of the shown file and folder dialogs below the item.
void nameFileDialogRows(QQuickItem *item)
{
    if (item->inherits("QQuickPopupItem")) {
        QObject *popup = item->parent();
        if (popup && (popup->inherits("QQuickFileDialogImpl") || popup->inherits("QQuickFolderDialogImpl")))
            nameFileRows(item);
        return;
    }
    const auto children = item->childItems();
    for (QQuickItem *child : children)
        nameFileDialogRows(child);
}

} // namespace

QuickFileChooser::QuickFileChooser(QQuickWindow *window) : m_window(window) {}

void QuickFileChooser::resetStartFolder()
{
    fileChooserLastFolder() = QUrl();
}

QUrl QuickFileChooser::startFolder()
{
    // Holds once a chooser has been accepted in a local folder; before that, and after a reset,
    // the home folder is used.
    if (fileChooserLastFolder().isValid())
        return fileChooserLastFolder();
    return QUrl::fromLocalFile(QStandardPaths::writableLocation(QStandardPaths::HomeLocation));
}

QCoro::Task<std::optional<QList<QUrl>>> QuickFileChooser::choose(FileChooserRequest request, platform::CancelToken cancel)
{
    QQmlEngine *engine = QuickUi::engineOf(m_window);
    // visibleChanged below reports only changes, so a window that is already hidden has to be
    // turned away here: its hiding could no longer end the wait.
    if (!engine || cancel.isCancelled() || !m_window->isVisible())
        co_return std::nullopt;
    const bool folder = request.mode == FileChooserRequest::Mode::openFolder;
    QVariantMap properties{{QStringLiteral("parentWindow"), QVariant::fromValue(m_window.data())},
                           {QStringLiteral("title"), request.title}};
    properties.insert(QStringLiteral("currentFolder"), request.folder.isValid() ? request.folder : startFolder());
    if (!folder) {
        const int mode = request.mode == FileChooserRequest::Mode::openFiles ? kOpenFiles
                         : request.mode == FileChooserRequest::Mode::saveFile ? kSaveFile
                                                                               : kOpenFile;
        properties.insert(QStringLiteral("fileMode"), mode);
        if (!request.nameFilters.isEmpty())
            properties.insert(QStringLiteral("nameFilters"), request.nameFilters);
        if (!request.suggestedName.isEmpty() && request.folder.isValid())
            properties.insert(QStringLiteral("selectedFile"), request.folder.resolved(QUrl(request.suggestedName)));
    }
    // Has no parent until the dialog exists, so the failure path deletes it by hand; afterwards it
    // belongs to the dialog and goes with it.
    auto *requests = new PopupRequests;
    properties.insert(QStringLiteral("requests"), QVariant::fromValue<QObject *>(requests));
    QQmlComponent component(engine, QUrl(folder ? QStringLiteral("qrc:/Quorvel/foundation/ui/FolderChooser.qml")
                                                : QStringLiteral("qrc:/Quorvel/foundation/ui/FilesChooser.qml")));
    QObject *dialog = component.createWithInitialProperties(properties, engine->rootContext());
    if (!dialog) {
        delete requests;
        AppLog::quick().warning(QStringLiteral("文件选择框无法创建：%{public}s"), component.errorString());
        co_return std::nullopt;
    }
    // Keeps the QML engine's garbage collector from deleting the dialog; the window, as its
    // parent, owns it instead.
    QQmlEngine::setObjectOwnership(dialog, QQmlEngine::CppOwnership);
    dialog->setParent(m_window);
    requests->setParent(dialog);
    const QPointer<QObject> guard(dialog);
    const QPointer<PopupRequests> guardedRequests(requests);

    Answer<QList<QUrl>> answer;
    // Covers the dialog being destroyed during the wait, for instance along with its parent
    // window. The answer is captured by value, so the handler does not refer to this coroutine's
    // frame.
    QObject::connect(dialog, &QObject::destroyed, [answer] { answer.give(std::nullopt); });
    const char *chosen = folder ? "selectedFolder" : (request.mode == FileChooserRequest::Mode::openFiles ? "selectedFiles" : "selectedFile");
    SignalRelay::connect(dialog, "accepted()", dialog, [answer, dialog, chosen](const QVariant &) {
        const QList<QUrl> urls = urlsOf(dialog->property(chosen));
        // Remembered only for an accepted, non-empty choice in a local folder; a cancelled dialog
        // leaves the next start folder as it was.
        if (const QUrl shown = dialog->property("currentFolder").toUrl(); !urls.isEmpty() && shown.isLocalFile())
            fileChooserLastFolder() = shown;
        answer.give(urls.isEmpty() ? std::nullopt : std::optional(urls));
    });
    SignalRelay::connect(dialog, "rejected()", dialog, [answer](const QVariant &) { answer.give(std::nullopt); });
    QObject::connect(m_window, &QWindow::visibleChanged, dialog, [answer](bool visible) {
        if (!visible)
            answer.give(std::nullopt);
    });
    // The answer is queued, so it is given from the event loop and not inside the call that fires
    // the token.
    auto registration = cancel.onCancel([answer, guard] {
        QMetaObject::invokeMethod(guard.data(), [answer] { answer.give(std::nullopt); }, Qt::QueuedConnection);
    });
    emit requests->openRequested();
    // These three walks look for the dialog's items in the window's item tree, so they come after
    // the request that opens it.
    colourBreadcrumbBars(m_window->contentItem());
    localiseFileDialogs(m_window->contentItem(), fileChooserLocale());
    nameFileDialogRows(m_window->contentItem());

    // Nothing after the wait uses the chooser or its window; the dialog and its requests may be
    // gone too and are reached only through guards.
    const std::optional<QList<QUrl>> result = co_await answer;
    registration.reset();
    if (guard) {
        // The deletion below would otherwise emit destroyed and give another answer after the wait
        // is over.
        QObject::disconnect(guard.data(), &QObject::destroyed, nullptr, nullptr);
        if (guardedRequests)
            emit guardedRequests->closeRequested();
        // Deferred to the event loop, so a signal handler of the dialog that is still on the stack
        // keeps a live object.
        guard->deleteLater();
    }
    co_return result;
}

} // namespace quorvel
