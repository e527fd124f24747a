#include "Quorvel/foundation/components/QuickFileChooser.h"

#include "Quorvel/foundation/components/DisplayFormatters.h"
#include "Quorvel/foundation/components/PortalRequest.h"
#include "Quorvel/foundation/log/AppLog.h"
#include "Quorvel/foundation/ui/Answer.h"
#include "Quorvel/foundation/ui/Colors.h"
#include "Quorvel/foundation/ui/Palette.h"
#include "Quorvel/foundation/ui/DialogNames.h"
#include "Quorvel/foundation/ui/PopupRequests.h"
#include "Quorvel/foundation/ui/QuickUi.h"
#include "Quorvel/foundation/ui/SignalRelay.h"
#include "Quorvel/foundation/ui/UiLanguage.h"
#include "Quorvel/foundation/ui/ViewFailureNotice.h"
#include "Quorvel/foundation/viewmaking/ViewMaking.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlProperty>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QQmlContext>
#include <QQmlEngine>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QLocale>
#include <QStandardPaths>

#include <functional>

// The portal's name filters, a(sa(us)): a name and its patterns, each (0, glob) or (1, MIME type).
namespace quorvel::portal {
struct Pattern {
    uint kind = 0;
    QString pattern;
};
struct Filter {
    QString name;
    QList<Pattern> patterns;
};
} // namespace quorvel::portal

Q_DECLARE_METATYPE(quorvel::portal::Pattern)
Q_DECLARE_METATYPE(quorvel::portal::Filter)

namespace quorvel::portal {

QDBusArgument &operator<<(QDBusArgument &argument, const Pattern &pattern)
{
    argument.beginStructure();
    argument << pattern.kind << pattern.pattern;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, Pattern &pattern)
{
    argument.beginStructure();
    argument >> pattern.kind >> pattern.pattern;
    argument.endStructure();
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const Filter &filter)
{
    argument.beginStructure();
    argument << filter.name << filter.patterns;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, Filter &filter)
{
    argument.beginStructure();
    argument >> filter.name >> filter.patterns;
    argument.endStructure();
    return argument;
}

} // namespace quorvel::portal

namespace quorvel {

namespace {

const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kFileChooserInterface = QStringLiteral("org.freedesktop.portal.FileChooser");
// From this version on the portal chooses folders.
constexpr uint kPortalFolderVersion = 3;
// The portal's answers to a request.
constexpr uint kPortalChosen = 0;
// How long the question whether a portal runs may take (a portal started on it answers in well
// under a second; one whose start hangs is not waited for).
constexpr int kPortalVersionTimeoutMs = 5000;

// "Images (*.png *.jpg)" as the portal takes it; a filter without patterns in brackets is one
// glob ("*.txt").
QList<portal::Filter> portalFilters(const QStringList &nameFilters)
{
    static const QRegularExpression kFilter(QStringLiteral("^(.*?)\\s*\\(([^)]*)\\)\\s*$"));
    QList<portal::Filter> filters;
    for (const QString &text : nameFilters) {
        const QRegularExpressionMatch match = kFilter.match(text);
        portal::Filter filter;
        filter.name = match.hasMatch() && !match.captured(1).isEmpty() ? match.captured(1) : text;
        const QString globs = match.hasMatch() ? match.captured(2) : text;
        for (const QString &glob : globs.split(u' ', Qt::SkipEmptyParts))
            filter.patterns << portal::Pattern{0, glob};
        if (!filter.patterns.isEmpty())
            filters << filter;
    }
    return filters;
}

// A path as the portal takes it: its bytes and a closing zero.
QByteArray portalPath(const QUrl &folder)
{
    QByteArray bytes = QFile::encodeName(folder.toLocalFile());
    bytes.append('\0');
    return bytes;
}

// The window the portal's chooser stands over: "x11:" and its id on X11; none elsewhere.
QString portalParent(QWindow *window)
{
    if (!window || QGuiApplication::platformName() != QLatin1String("xcb"))
        return QString();
    return QStringLiteral("x11:") + QString::number(window->winId(), 16);
}

// The answer of one asynchronous call: the reply message, or nothing when the window or the
// token ended the wait first.
QCoro::Task<std::optional<QDBusMessage>> awaitCall(QDBusPendingCall call, QObject *context)
{
    Answer<QDBusMessage> answer;
    auto *watcher = new QDBusPendingCallWatcher(call, context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [answer](QDBusPendingCallWatcher *done) {
        answer.give(done->reply());
        done->deleteLater();
    });
    QObject::connect(context, &QObject::destroyed, [answer] { answer.give(std::nullopt); });
    co_return co_await answer;
}

// Ends the wait for `answer` with nothing as the window hides or the token fires, while `context`
// lives (the token's call comes back to this thread first); until the registration is reset.
template <typename T>
platform::CancelToken::Registration endOnHideOrCancel(const Answer<T> &answer, QWindow *window, QObject *context,
                                                      const platform::CancelToken &cancel)
{
    QObject::connect(window, &QWindow::visibleChanged, context, [answer](bool visible) {
        if (!visible)
            answer.give(std::nullopt);
    });
    return cancel.onCancel([answer, guard = QPointer<QObject>(context)] {
        QMetaObject::invokeMethod(guard.data(), [answer] { answer.give(std::nullopt); }, Qt::QueuedConnection);
    });
}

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
    if (code == QLatin1String("zh-Hant"))
        return QLocale(QLocale::Chinese, QLocale::TraditionalHanScript, QLocale::Taiwan);
    if (code.startsWith(QLatin1String("zh")))
        return QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China);
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

// The shown file and folder dialogs below the item: each one's popup item and its dialog.
void forEachFileDialog(QQuickItem *item, const std::function<void(QQuickItem *popupItem, QObject *dialog)> &apply)
{
    if (item->inherits("QQuickPopupItem")) {
        QObject *popup = item->parent();
        if (popup && (popup->inherits("QQuickFileDialogImpl") || popup->inherits("QQuickFolderDialogImpl")))
            apply(item, popup);
        return;
    }
    const auto children = item->childItems();
    for (QQuickItem *child : children)
        forEachFileDialog(child, apply);
}

QList<QUrl> urlsOf(const QVariant &value)
{
    QList<QUrl> urls;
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

void formatFileRow(QQuickItem *row);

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
        if (!rows || rows->property("_quorvelFileRowsNamed").toBool())
            return;
        rows->setProperty("_quorvelFileRowsNamed", true);
        const QPointer<QQuickItem> guarded(rows);
        const auto nameAll = [guarded] {
            if (!guarded)
                return;
            for (QQuickItem *row : guarded->childItems()) {
                if (!row->inherits("QQuickFileDialogDelegate") || row->property("_quorvelFileRowNamed").toBool())
                    continue;
                row->setProperty("_quorvelFileRowNamed", true);
                nameFileRow(row);
                formatFileRow(row);
                const QPointer<QQuickItem> named(row);
                SignalRelay::connect(row, "fileChanged()", row, [named](const QVariant &) {
                    if (named) {
                        nameFileRow(named);
                        formatFileRow(named);
                    }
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

// In the dark scheme Qt's buttons and the path bar's separators take the palette's button colour,
// the colour of the dialog's footer and header there: the buttons showed no shape and the
// separators could not be seen. They take the program's stronger outline and its icons' grey.
void colourButtonsAndSeparators(QQuickItem *item, ColorScheme scheme)
{
    const auto setButtonColour = [](QQuickItem *target, const QColor &colour) {
        if (auto *palette = qvariant_cast<QObject *>(target->property("palette")))
            palette->setProperty("button", colour);
    };
    if (item->inherits("QQuickDialogButtonBox")) {
        if (scheme == ColorScheme::dark)
            setButtonColour(item, Palette::outlineStrong.resolve(scheme));
        return;
    }
    if (item->inherits("QQuickFolderBreadcrumbBar")) {
        if (scheme == ColorScheme::dark)
            setButtonColour(item, Palette::iconTertiary.resolve(scheme));
        return;
    }
    const auto children = item->childItems();
    for (QQuickItem *child : children)
        colourButtonsAndSeparators(child, scheme);
}

// The texts of a row's details: Qt's sizes ("4.00 KiB", in units of its own) and its dates (in
// the system's language, not the interface's) become the program's. Qt's labels bind their text;
// writing it through QML takes the binding off, and it is written again for every file the row
// shows.
void formatFileRow(QQuickItem *row)
{
    auto *content = qvariant_cast<QQuickItem *>(row->property("contentItem"));
    if (!content)
        return;
    QList<QQuickItem *> labels;
    const std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
        if (item->inherits("QQuickLabel"))
            labels << item;
        const auto children = item->childItems();
        for (QQuickItem *child : children)
            collect(child);
    };
    collect(content);
    // The name, then the size and the date below it.
    if (labels.size() < 3)
        return;
    const bool folder = row->property("fileIsDir").toBool();
    const qint64 size = row->property("fileSize").toLongLong();
    const QDateTime modified = row->property("fileModified").toDateTime();
    QQmlProperty(labels[1], QStringLiteral("text")).write(folder ? QStringLiteral("-") : formatFileSize(size));
    QQmlProperty(labels[2], QStringLiteral("text")).write(formatDateTime(modified.isValid() ? std::optional(modified) : std::nullopt));
}

// The row the keys highlight is the file chosen, as a clicked one is: Qt left the dialog's choice
// where a click had put it, so that "打开" stayed off for a row reached by the arrow keys.
void chooseHighlightedRows(QObject *dialog, QQuickItem *item)
{
    if (item->inherits("QQuickListView") && item->objectName() == QLatin1String("fileDialogListView")) {
        const QPointer<QObject> guardedDialog(dialog);
        const QPointer<QQuickItem> list(item);
        const auto choose = [guardedDialog, list] {
            if (!guardedDialog || !list || !list->hasActiveFocus())
                return;
            auto *current = qvariant_cast<QQuickItem *>(list->property("currentItem"));
            const QUrl file = current ? current->property("file").toUrl() : QUrl();
            if (file.isValid() && guardedDialog->property("selectedFile").toUrl() != file)
                guardedDialog->setProperty("selectedFile", file);
        };
        SignalRelay::connect(item, "currentIndexChanged()", item, [choose](const QVariant &) { choose(); });
        QObject::connect(item, &QQuickItem::activeFocusChanged, item, [choose](bool) { choose(); });
        return;
    }
    const auto children = item->childItems();
    for (QQuickItem *child : children)
        chooseHighlightedRows(dialog, child);
}

} // namespace

QuickFileChooser::QuickFileChooser(QQuickWindow *window) : m_window(window) {}

QuickFileChooser::QuickFileChooser(QQuickWindow *window, Portal portal) : m_window(window), m_portal(std::move(portal)) {}

void QuickFileChooser::resetStartFolder()
{
    fileChooserLastFolder() = QUrl();
}

QUrl QuickFileChooser::startFolder()
{
    if (fileChooserLastFolder().isValid())
        return fileChooserLastFolder();
    return QUrl::fromLocalFile(QStandardPaths::writableLocation(QStandardPaths::HomeLocation));
}

QCoro::Task<std::optional<QList<QUrl>>> QuickFileChooser::choose(FileChooserRequest request, platform::CancelToken cancel)
{
    if (!m_window || cancel.isCancelled() || !m_window->isVisible())
        co_return std::nullopt;
    if (m_portal.enabled) {
        const PortalAnswer answer = co_await askPortal(request, cancel);
        if (answer.asked) {
            if (answer.files && !answer.files->isEmpty()) {
                const QUrl first = answer.files->first();
                fileChooserLastFolder() = request.mode == FileChooserRequest::Mode::openFolder
                                              ? first
                                              : QUrl::fromLocalFile(QFileInfo(first.toLocalFile()).absolutePath());
            }
            co_return answer.files;
        }
    }
    // (Nothing when the window went meanwhile.)
    co_return co_await chooseInWindow(std::move(request), std::move(cancel));
}

QCoro::Task<QuickFileChooser::PortalAnswer> QuickFileChooser::askPortal(FileChooserRequest request,
                                                                        platform::CancelToken cancel)
{
    static const bool registered = [] {
        qDBusRegisterMetaType<portal::Pattern>();
        qDBusRegisterMetaType<QList<portal::Pattern>>();
        qDBusRegisterMetaType<portal::Filter>();
        qDBusRegisterMetaType<QList<portal::Filter>>();
        return true;
    }();
    Q_UNUSED(registered);
    QDBusConnection bus = m_portal.bus ? *m_portal.bus : QDBusConnection::sessionBus();
    const QString service = m_portal.service;
    if (!bus.isConnected())
        co_return PortalAnswer{};
    QPointer<QQuickWindow> window = m_window;

    // Which portal runs, if any: its chooser's version (no portal, no answer).
    QDBusMessage versionCall = QDBusMessage::createMethodCall(service, kPortalPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                              QStringLiteral("Get"));
    versionCall << kFileChooserInterface << QStringLiteral("version");
    const std::optional<QDBusMessage> version = co_await awaitCall(bus.asyncCall(versionCall, kPortalVersionTimeoutMs), window.data());
    if (!window || !version || version->type() != QDBusMessage::ReplyMessage || version->arguments().isEmpty())
        co_return PortalAnswer{};
    const uint portalVersion = qvariant_cast<QDBusVariant>(version->arguments().first()).variant().toUInt();
    const bool folder = request.mode == FileChooserRequest::Mode::openFolder;
    if (folder && portalVersion < kPortalFolderVersion)
        co_return PortalAnswer{};
    if (cancel.isCancelled())
        co_return PortalAnswer{true, std::nullopt};

    // The request's handle is known before the call, so that no answer comes before the listener.
    const QString token = QStringLiteral("quorvel%1").arg(QRandomGenerator::global()->generate());
    QString sender = bus.baseService().mid(1);
    sender.replace(u'.', u'_');
    Answer<std::pair<uint, QVariantMap>> response;
    auto *listener = new PortalRequest(bus, service, [response](uint code, const QVariantMap &results) {
        response.give(std::pair{code, results});
    }, window.data());
    const QPointer<PortalRequest> portalRequest(listener);
    listener->listen(kPortalPath + QStringLiteral("/request/") + sender + u'/' + token);

    QVariantMap options{{QStringLiteral("handle_token"), token}, {QStringLiteral("modal"), true}};
    const QUrl start = request.folder.isValid() ? request.folder : startFolder();
    if (start.isLocalFile())
        options.insert(QStringLiteral("current_folder"), portalPath(start));
    const bool save = request.mode == FileChooserRequest::Mode::saveFile;
    if (save && !request.suggestedName.isEmpty())
        options.insert(QStringLiteral("current_name"), request.suggestedName);
    if (!save) {
        options.insert(QStringLiteral("multiple"), request.mode == FileChooserRequest::Mode::openFiles);
        if (folder)
            options.insert(QStringLiteral("directory"), true);
    }
    if (const QList<portal::Filter> filters = portalFilters(request.nameFilters); !filters.isEmpty())
        options.insert(QStringLiteral("filters"), QVariant::fromValue(filters));
    QDBusMessage call = QDBusMessage::createMethodCall(service, kPortalPath, kFileChooserInterface,
                                                       save ? QStringLiteral("SaveFile") : QStringLiteral("OpenFile"));
    call << portalParent(window) << request.title << options;
    const std::optional<QDBusMessage> handle = co_await awaitCall(bus.asyncCall(call), window.data());
    if (!window || !portalRequest)
        co_return PortalAnswer{true, std::nullopt};
    if (!handle || handle->type() != QDBusMessage::ReplyMessage || handle->arguments().isEmpty()) {
        AppLog::quick().info(QStringLiteral("桌面的文件选择框无法打开，改用程序自己的：%{public}s"),
                                handle ? handle->errorMessage() : QString());
        delete listener;
        co_return PortalAnswer{};
    }
    const QString path = qvariant_cast<QDBusObjectPath>(handle->arguments().first()).path();
    if (!path.isEmpty() && path != listener->path())
        listener->listen(path);

    // The user answers; the token or the window ends the wait and the portal's chooser with it.
    auto registration = endOnHideOrCancel(response, window, listener, cancel);
    const std::optional<std::pair<uint, QVariantMap>> answered = co_await response;
    registration.reset();
    if (portalRequest) {
        if (!answered)
            portalRequest->close();
        portalRequest->deleteLater();
    }
    if (!answered || answered->first != kPortalChosen)
        co_return PortalAnswer{true, std::nullopt};
    QList<QUrl> files;
    for (const QString &uri : answered->second.value(QStringLiteral("uris")).toStringList()) {
        const QUrl url(uri);
        if (url.isLocalFile())
            files << url;
    }
    co_return PortalAnswer{true, files.isEmpty() ? std::nullopt : std::optional(files)};
}

QCoro::Task<std::optional<QList<QUrl>>> QuickFileChooser::chooseInWindow(FileChooserRequest request,
                                                                         platform::CancelToken cancel)
{
    QQmlEngine *engine = QuickUi::engineOf(m_window);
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
    auto *requests = new PopupRequests;
    properties.insert(QStringLiteral("requests"), QVariant::fromValue<QObject *>(requests));
    const QUrl view(folder ? QStringLiteral("qrc:/Quorvel/foundation/components/FolderChooser.qml")
                           : QStringLiteral("qrc:/Quorvel/foundation/components/FilesChooser.qml"));
    QObject *dialog = makeView(*engine, view, AppLog::quick(), QStringLiteral("文件选择框"), {.properties = properties}).release();
    if (!dialog) {
        // Qt Quick Dialogs missing, say: the user asked for a choice and is told it cannot be shown.
        delete requests;
        tellViewCannotShow();
        co_return std::nullopt;
    }
    QQmlEngine::setObjectOwnership(dialog, QQmlEngine::CppOwnership);
    dialog->setParent(m_window);
    requests->setParent(dialog);
    const QPointer<QObject> guard(dialog);
    const QPointer<PopupRequests> guardedRequests(requests);

    Answer<QList<QUrl>> answer;
    const QMetaObject::Connection dialogGone =
        QObject::connect(dialog, &QObject::destroyed, [answer] { answer.give(std::nullopt); });
    const char *chosen = folder ? "selectedFolder" : (request.mode == FileChooserRequest::Mode::openFiles ? "selectedFiles" : "selectedFile");
    SignalRelay::connect(dialog, "accepted()", dialog, [answer, dialog, chosen](const QVariant &) {
        const QList<QUrl> urls = urlsOf(dialog->property(chosen));
        if (const QUrl shown = dialog->property("currentFolder").toUrl(); !urls.isEmpty() && shown.isLocalFile())
            fileChooserLastFolder() = shown;
        answer.give(urls.isEmpty() ? std::nullopt : std::optional(urls));
    });
    SignalRelay::connect(dialog, "rejected()", dialog, [answer](const QVariant &) { answer.give(std::nullopt); });
    auto registration = endOnHideOrCancel(answer, m_window, dialog, cancel);
    emit requests->openRequested();
    colourBreadcrumbBars(m_window->contentItem());
    colourButtonsAndSeparators(m_window->contentItem(), Colors::scheme(m_window));
    forEachFileDialog(m_window->contentItem(), [locale = fileChooserLocale()](QQuickItem *popupItem, QObject *impl) {
        // Qt's dialog formats its sizes ("KiB", "bytes") in its popup's locale, the system's
        // unless told: it gets the interface language's.
        impl->setProperty("locale", locale);
        nameFileRows(popupItem);
    });
    if (!folder)
        chooseHighlightedRows(dialog, m_window->contentItem());

    const std::optional<QList<QUrl>> result = co_await answer;
    registration.reset();
    if (guard) {
        // This wait's own watch only: whoever else watches the dialog's end (Qt's accessibility
        // cache among them) still hears it.
        QObject::disconnect(dialogGone);
        if (guardedRequests)
            emit guardedRequests->closeRequested();
        guard->deleteLater();
    }
    co_return result;
}

} // namespace quorvel

