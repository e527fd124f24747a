/*
 * Turns the player model's state into rows, chips and texts for the more panel, and the panel's
 * clicks into calls on the model. setModel() ties the model's signals to two of its own:
 * fileChanged for the file's part and settingsChanged for play mode, picture, sound and skips.
 * Getters compute their answer afresh on each call, so a change shows once the matching signal is
 * sent. Actions that need an answer run as coroutines that hold the panel by QPointer and check it
 * again after each wait. Chips and colour rows are addressed by index, so the order of the tables
 * is part of the contract.
 */
#include "Quorvel/features/player/panels/PlayerMorePanelState.h"

#include "CoreZarnKit/medialibrary/MediaLibraryEntries.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/ui/LabelDialogModel.h"
#include "Quorvel/features/player/panels/PlayerContactPicker.h"
#include "Quorvel/features/player/controls/PlayerControlRules.h"
#include "Quorvel/features/player/panels/PlayerLabelHost.h"
#include "Quorvel/features/player/video/VideoPlayerModel.h"
#include "Quorvel/foundation/ui/Alert.h"
#include "Quorvel/foundation/ui/AppEvents.h"
#include "Quorvel/foundation/ui/Destinations.h"
#include "Quorvel/foundation/ui/DownloadRefusalNotice.h"
#include "Quorvel/foundation/ui/ScreenServicesHandle.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "Quorvel/foundation/ui/SheetHost.h"
#include "Quorvel/foundation/ui/UiLanguage.h"
#include "platform/defaults/UserDefaults.h"

#include <QQuickWindow>

#include <algorithm>
#include <array>
#include <cmath>

namespace quorvel {

namespace R = PlayerControlRules;

namespace {

QString localized(const QString &key)
{
    return czk::AppLanguageBundle::localized(key);
}

// A chip's index is its index here: choosePlayMode(2) picks listLoop. Reordering this means
// reordering kPlayModeTitles in step.
const std::array<PlayMode, 4> kPlayModes = {PlayMode::listSequential, PlayMode::singleLoop, PlayMode::listLoop,
                                            PlayMode::singleOnce};
// Keys for localized(), one for each entry of kPlayModes at the same index.
const std::array<const char16_t *, 4> kPlayModeTitles = {u"自动连播", u"单集循环", u"列表循环", u"仅播单集"};
// The order of aspectChips(), and what chooseAspect() looks its index up in.
const std::array<AspectMode, 8> kAspects = {AspectMode::fit,   AspectMode::r16_9, AspectMode::r16_10, AspectMode::r4_3,
                                            AspectMode::r21_9, AspectMode::r5_4,  AspectMode::r2_1,   AspectMode::r1_1};
const std::array<int, 4> kRotations = {0, 90, 180, 270};
// Shares no preset with kMenuPresets, so at most one of the two groups shows a selection.
const std::array<AudioEQPreset, 4> kQuickPresets = {AudioEQPreset::off, AudioEQPreset::bass, AudioEQPreset::treble,
                                                    AudioEQPreset::cinema};
const std::array<AudioEQPreset, 19> kMenuPresets = {
    AudioEQPreset::acoustic,    AudioEQPreset::classical, AudioEQPreset::dance,         AudioEQPreset::deep,
    AudioEQPreset::electronic,  AudioEQPreset::hipHop,    AudioEQPreset::vocalBooster,  AudioEQPreset::jazz,
    AudioEQPreset::latin,       AudioEQPreset::loudness,  AudioEQPreset::lounge,        AudioEQPreset::piano,
    AudioEQPreset::pop,         AudioEQPreset::rnb,       AudioEQPreset::bassReducer,   AudioEQPreset::trebleReducer,
    AudioEQPreset::rock,        AudioEQPreset::smallSpeakers, AudioEQPreset::spokenWord};

QVariantMap chip(const QString &title, bool selected)
{
    return {{QStringLiteral("title"), title}, {QStringLiteral("selected"), selected}};
}

// The key is what triggerCell() receives back, so the two must agree. An empty tint means none was
// asked for. Key, asset and tint are read as Latin-1; only the title may hold other characters.
QVariantMap cell(const char *key, const char *asset, const QString &title, const char *tint = "")
{
    return {{QStringLiteral("key"), QString::fromLatin1(key)},
            {QStringLiteral("asset"), QString::fromLatin1(asset)},
            {QStringLiteral("title"), title},
            {QStringLiteral("tint"), QString::fromLatin1(tint)}};
}

} // namespace

PlayerMorePanelState::PlayerMorePanelState(QObject *parent) : QObject(parent)
{
    // The cells' titles, the chips' and rows' names are made in the language in use.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &PlayerMorePanelState::fileChanged);
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &PlayerMorePanelState::settingsChanged);
}

PlayerMorePanelState::~PlayerMorePanelState() = default;

void PlayerMorePanelState::setModel(VideoPlayerModel *model)
{
    if (model == m_model)
        return;
    // The old model may live on; without this its signals would still reach the panel, and setting
    // it again later would connect everything twice.
    for (const QMetaObject::Connection &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_model = model;
    if (model) {
        const auto file = [this] {
            // Another file: its properties are read again.
            const QString id = m_model && m_model->currentItem() ? m_model->currentItem()->id : QString();
            // Properties are read only when the id differs, since currentItemChanged may also come
            // for the same file. fileChanged is sent either way.
            if (id != m_shownFileId) {
                m_shownFileId = id;
                if (!id.isEmpty())
                    m_model->fileActions()->refreshFileProps();
            }
            emit fileChanged();
        };
        m_connections << connect(model, &VideoPlayerModel::currentItemChanged, this, file);
        // Arriving properties are only announced. They do not go through the file handler above,
        // which is there to start reads.
        m_connections << connect(model->fileActions(), &VideoFileActions::filePropsChanged, this, &PlayerMorePanelState::fileChanged);
        // Takes no arguments, which Qt allows for a signal that has some, so one handler serves
        // signals of different shapes.
        const auto settings = [this] { emit settingsChanged(); };
        m_connections << connect(model, &VideoPlayerModel::streamChosen, this, settings);
        m_connections << connect(model->playlist(), &VideoPlaylist::playModeChanged, this, settings);
        m_connections << connect(model->skips(), &VideoSkips::skipSecondsChanged, this, settings);
        // The braced list works because the three signals have the same member pointer type; one
        // with other parameters would need its own connect.
        for (auto signal : {&VideoPicture::aspectModeChanged, &VideoPicture::rotationDegreesChanged,
                            &VideoPicture::colorEQChanged})
            m_connections << connect(model->picture(), signal, this, settings);
        m_connections << connect(model->sound(), &VideoSound::eqPresetChanged, this, settings);
        // Play mode and bottom progress live in the user defaults, so a change made elsewhere is
        // heard here. Other keys are ignored, as they do not touch this panel's settings.
        if (const std::optional<PlayerServices> services = model->services())
            m_connections << connect(&services->screen.defaults, &platform::UserDefaults::valueChanged, this,
                                     [this](const QString &key) {
                                         if (key == VideoPlaylist::kPlayModeKey || kVideoBottomProgress.isKey(key))
                                             emit settingsChanged();
                                     });
        // The file already open is only noted, not read; appeared() reads its properties. Noting
        // it keeps the handler above from taking the same file for a new one.
        m_shownFileId = model->currentItem() ? model->currentItem()->id : QString();
    }
    // All three are sent, even for a null model, because every value read through the old model is
    // out of date.
    emit modelChanged();
    emit fileChanged();
    emit settingsChanged();
}

void PlayerMorePanelState::setHost(QQuickItem *host)
{
    // Shares modelChanged instead of having a signal of its own. The host's window is where the
    // coroutines below find the SheetHost for their questions.
    if (setIfChanged(m_host, host))
        emit modelChanged();
}

void PlayerMorePanelState::setTab(const QString &tab)
{
    if (setIfChanged(m_tab, tab))
        emit tabChanged();
}

bool PlayerMorePanelState::hasFile() const
{
    // Guards the many places that dereference currentItem(); those must ask this first.
    return m_model && m_model->currentItem();
}

bool PlayerMorePanelState::libraryMode() const
{
    // Decided by detailShare() alone. It removes the cells that change the file and closes off its
    // folder.
    return m_model && m_model->detailShare();
}

QVariantList PlayerMorePanelState::cells() const
{
    QVariantList cells;
    if (!hasFile())
        return cells;
    const czk::FileItem &item = *m_model->currentItem();
    // A file in library mode gets two cells, download and share; otherwise these six come first,
    // making eight.
    if (!libraryMode()) {
        const bool starred = m_model->isStarred();
        cells << (starred ? cell("star", "client_star_cancel", localized(QStringLiteral("已星标")), "amber")
                          : cell("star", "client_star", localized(QStringLiteral("星标"))));
        cells << cell("move", "client_move", localized(QStringLiteral("移动")));
        cells << cell("copy", "client_move_to", localized(QStringLiteral("复制")));
        cells << (item.isTop ? cell("pin", "client_top_list_cancel", localized(QStringLiteral("取消置顶")))
                             : cell("pin", "client_top_list", localized(QStringLiteral("置顶"))));
        // Only the title follows isHidden; key and icon stay the same for both directions.
        cells << cell("hide", "client_lock", localized(item.isHidden ? QStringLiteral("取消加密") : QStringLiteral("加密隐藏")));
        cells << cell("delete", "client_delete", localized(QStringLiteral("删除")), "red");
    }
    cells << cell("download", "client_download", localized(QStringLiteral("下载")));
    cells << cell("share", "client_share", localized(QStringLiteral("分享")));
    return cells;
}

QString PlayerMorePanelState::locationText() const
{
    // Library mode is tested first, so its fixed name wins even when properties with a path have
    // been read. Until they have been, the text is an ellipsis.
    if (libraryMode())
        return localized(QStringLiteral("我看"));
    if (m_model && m_model->fileActions()->fileProps())
        return m_model->fileActions()->fileProps()->pathText;
    return QStringLiteral("…");
}

bool PlayerMorePanelState::locationOpens() const
{
    // The order matters: hasFile() must hold before the item is dereferenced. A file without a
    // parent id has no folder to open.
    return hasFile() && !libraryMode() && !m_model->currentItem()->parentId.isEmpty();
}

QString PlayerMorePanelState::labelsText() const
{
    if (!hasFile() || m_model->currentItem()->labels.isEmpty())
        return localized(QStringLiteral("添加标签"));
    // Three labels give “查看标签（3）”. The size is cast because %lld stands for a 64-bit integer.
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("查看标签（%lld）"),
                                                  qint64(m_model->currentItem()->labels.size()));
}

QString PlayerMorePanelState::remarkText() const
{
    return localized(hasFile() && m_model->currentItem()->hasRemark ? QStringLiteral("查看备注") : QStringLiteral("添加备注"));
}

// Takes the key of a cell made by cells(); an unknown key, or no file, does nothing. Star, pin and
// unhiding act at once, while hiding, deleting, moving and copying first ask through a sheet.
void PlayerMorePanelState::triggerCell(const QString &key)
{
    if (!hasFile())
        return;
    if (key == QLatin1String("star")) {
        m_model->fileActions()->toggleStar();
        // The star's title and icon come from isStarred(), so the cells are announced anew right
        // after the toggle.
        emit fileChanged();
    } else if (key == QLatin1String("move") || key == QLatin1String("copy")) {
        // The mode goes to the sheet and back to the choice of action: 0 moves, 1 copies.
        runFolderPicker(this, key == QLatin1String("move") ? 0 : 1);
    } else if (key == QLatin1String("pin")) {
        m_model->fileActions()->togglePin();
    } else if (key == QLatin1String("hide")) {
        // Only hiding asks first, since the file then leaves the list; showing it again goes
        // straight through.
        if (m_model->currentItem()->isHidden)
            m_model->fileActions()->encryptCurrentFile(false);
        else
            runHideConfirm(this);
    } else if (key == QLatin1String("delete")) {
        runDelete(this, false, QString());
    } else if (key == QLatin1String("download")) {
        // A refusal the engine gives at once (no room for the file) is the toast, not "added";
        // one that comes later replaces it.
        VideoPlayerModel *model = m_model;
        // The callables hold the model, not the panel, so they do not touch this object if they
        // run later. They are, in order: how a refusal is told, how the download starts, and what
        // is shown once it is taken on.
        startDownloadTellingRefusal(
            model, [model](UiText reason) { model->showToast(std::move(reason)); },
            [model](Destinations::DownloadRefused refused) {
                if (const std::optional<PlayerServices> services = model->services())
                    services->screen.destinations.download(*model->currentItem(), std::move(refused));
            },
            [model] { model->showToast(UiText::key(QStringLiteral("已加入下载列表"))); });
    } else if (key == QLatin1String("share")) {
        // A library entry is sent to contacts through two sheets in a coroutine. Any other file
        // only raises the flag for the share view, which closeShare() lowers again.
        if (libraryMode()) {
            runLibraryShare(this);
        } else {
            m_showShare = true;
            emit presentationsChanged();
        }
    }
}

// The pointer is taken by value so that it lives in the coroutine. It is used unchecked up to the
// first wait because the caller passes itself; after the wait it may be null.
QCoro::Task<void> PlayerMorePanelState::runHideConfirm(QPointer<PlayerMorePanelState> self)
{
    // Without a host in a window there is no place to ask, so the file is left as it is.
    SheetHost *sheets = self->m_host && self->m_host->window() ? SheetHost::of(self->m_host->window()) : nullptr;
    if (!sheets)
        co_return;
    const Alert alert{UiText::key(QStringLiteral("加密隐藏该文件？")),
                      UiText::key(QStringLiteral("加密后将从文件列表隐藏，需在「更多」中开启隐藏模式才能查看。")),
                      {{UiText::key(QStringLiteral("取消"))}, {UiText::key(QStringLiteral("加密隐藏")), true}}};
    // The answer is the button's index: 0 cancels, 1 hides. An empty answer compares unequal to 1
    // and so also does nothing.
    const std::optional<int> answer = co_await presentAlert(*sheets, alert);
    if (self && self->m_model && answer == 1)
        self->m_model->fileActions()->encryptCurrentFile(true);
}

// Runs once or more. The first round, with confirmed false, asks about the file by name; if the
// delete comes back as needing confirmation, the coroutine calls itself with confirmed true and
// the message received. No round deletes without its own answer.
QCoro::Task<void> PlayerMorePanelState::runDelete(QPointer<PlayerMorePanelState> self, bool confirmed, QString warning)
{
    SheetHost *sheets = self->m_host && self->m_host->window() ? SheetHost::of(self->m_host->window()) : nullptr;
    if (!sheets)
        co_return;
    const QString name = self->m_model && self->m_model->currentItem() ? self->m_model->currentItem()->name : QString();
    // The second round shows the message as it came, since it is finished text and not a key. An
    // empty one is replaced by the panel's own sentence about shared files.
    const Alert alert =
        confirmed ? Alert{warning.isEmpty() ? UiText::key(QStringLiteral("包含共享文件，删除后其他成员将无法访问，继续删除？"))
                                            : UiText::verbatim(warning),
                          UiText(),
                          {{UiText::key(QStringLiteral("取消"))}, {UiText::key(QStringLiteral("继续删除")), true}}}
                  : Alert{UiText::format(QStringLiteral("删除“%@”？"), name), UiText(),
                          {{UiText::key(QStringLiteral("取消"))}, {UiText::key(QStringLiteral("删除（可在回收站找回）")), true}}};
    const std::optional<int> answer = co_await presentAlert(*sheets, alert);
    if (!self || !self->m_model || answer != 1)
        co_return;
    // The confirmed flag travels with the request, so a plain first delete can be turned back and
    // asked about again.
    const VideoFileActions::DeleteOutcome outcome = co_await self->m_model->fileActions()->deleteCurrentFile(confirmed);
    if (!self)
        co_return;
    // Only a delete that went through closes the window. Any other outcome but the request for
    // confirmation ends here, with the window left open.
    if (outcome.kind == VideoFileActions::DeleteOutcome::Kind::deleted)
        emit self->closeWindowRequested();
    else if (outcome.kind == VideoFileActions::DeleteOutcome::Kind::needsConfirmation)
        co_await runDelete(self, true, outcome.message);
}

QCoro::Task<void> PlayerMorePanelState::runFolderPicker(QPointer<PlayerMorePanelState> self, int mode)
{
    SheetHost *sheets = self->m_host && self->m_host->window() ? SheetHost::of(self->m_host->window()) : nullptr;
    // The services are checked here because they are dereferenced for the handle just below.
    if (!sheets || !self->m_model || !self->m_model->services())
        co_return;
    // The picker lists the drive through the model's screen services; not on this frame, as the
    // sheet's view may outlive the answer by a turn of the event loop.
    auto *services = new ScreenServicesHandle(self->m_model->services()->screen);
    const std::optional<QString> folder =
        co_await sheets->ask<QString>(QUrl(QStringLiteral("qrc:/Quorvel/features/player/panels/PlayerFolderPickerSheet.qml")),
                                      {{QStringLiteral("services"), QVariant::fromValue(services)},
                                       {QStringLiteral("mode"), mode}});
    // Comes before the early return, so the handle is released whether a folder was chosen, the
    // sheet was dismissed or the panel has gone.
    services->deleteLater();
    // The file may have gone meanwhile: the model then does nothing.
    if (!self || !self->m_model || !folder || folder->isEmpty())
        co_return;
    if (mode == 1)
        self->m_model->fileActions()->copyCurrentFile(*folder);
    else
        self->m_model->fileActions()->moveCurrentFile(*folder);
}

// Two questions in a row: the library's own confirmation, then the contacts. Dismissing either one
// sends nothing.
QCoro::Task<void> PlayerMorePanelState::runLibraryShare(QPointer<PlayerMorePanelState> self)
{
    SheetHost *sheets = self->m_host && self->m_host->window() ? SheetHost::of(self->m_host->window()) : nullptr;
    // Kept in the coroutine, so the steps after a wait need not go back through the panel for it.
    // It is set only when there is a model, which is why the next check can use m_model directly.
    const std::optional<PlayerServices> services = self->m_model ? self->m_model->services() : std::nullopt;
    if (!sheets || !services || !self->m_model->detailShare())
        co_return;
    // The library's own confirmation, made anew so that the box starts unticked. The entry's
    // channel names its library; the video library's unless it is the audio one.
    const Destinations::Library library = self->m_model->detailShare()->channelId == czk::ListenChannel::id
                                              ? Destinations::Library::listen
                                              : Destinations::Library::watch;
    // The test below is for an answer, not for its value: a false answer goes on and is handed to
    // the sending as it is.
    const std::optional<bool> related = co_await services->screen.destinations.confirmLibraryShare(*sheets, library);
    if (!self || !related)
        co_return;
    // Building the picker starts the reading of the friends, so the sheet can open while it is
    // still loading.
    PlayerContactPicker picker(services->screen.api);
    const std::optional<bool> confirmed =
        co_await sheets->ask<bool>(QUrl(QStringLiteral("qrc:/Quorvel/features/player/panels/PlayerContactPickerSheet.qml")),
                                   {{QStringLiteral("picker"), QVariant::fromValue(&picker)}});
    // Copied out of the picker before the checks; the order is that of the friends' list, not of
    // the ticking.
    const QList<czk::Contact> contacts = picker.chosen();
    // The sending goes on even when the panel has closed meanwhile.
    if (!confirmed || contacts.isEmpty() || !self || !self->m_model)
        co_return;
    co_await self->m_model->fileActions()->shareDetailToContacts(contacts, *related);
}

void PlayerMorePanelState::openLocation()
{
    if (!locationOpens())
        return;
    // Folder and services are taken before the window is asked to close, because whoever handles
    // that signal may change or drop the model. The folder request comes last.
    const QString folder = m_model->currentItem()->parentId;
    const std::optional<PlayerServices> services = m_model->services();
    emit closeWindowRequested();
    if (services)
        services->screen.events.requestFolder(folder);
}

// Made on first use and owned by the panel. The model and its services are dereferenced unchecked,
// so callers must have tested both, as openLabels() does.
PlayerLabelHost &PlayerMorePanelState::labelHost()
{
    if (!m_labelHost)
        m_labelHost = new PlayerLabelHost(m_model->services()->screen.api, m_model, this);
    return *m_labelHost;
}

void PlayerMorePanelState::openLabels()
{
    // An open dialog also ends the call, so a second click does not put another one over it.
    if (!hasFile() || !m_model->services() || m_labelDialog)
        return;
    QPointer<PlayerMorePanelState> self(this);
    PlayerLabelHost &host = labelHost();
    // The dialog gets a list with the current file as its one item. Its closing callback holds a
    // QPointer, not this, and does nothing once the panel has gone.
    m_labelDialog = new LabelDialogModel(&host, {*m_model->currentItem()}, [self] {
        if (self)
            self->closeLabelDialog();
    }, this);
    emit presentationsChanged();
}

void PlayerMorePanelState::closeLabelDialog()
{
    if (!m_labelDialog)
        return;
    // The dialog may be closing itself: its state goes once it has returned.
    m_labelDialog->deleteLater();
    // Cleared before the signal, so listeners already find no dialog, and a second close ends at
    // the check above.
    m_labelDialog = nullptr;
    emit presentationsChanged();
}

void PlayerMorePanelState::openRemarkEditor()
{
    if (!hasFile())
        return;
    m_showRemarkEditor = true;
    emit presentationsChanged();
}

QString PlayerMorePanelState::remarkInitialText() const
{
    return m_model && m_model->fileActions()->fileProps() ? m_model->fileActions()->fileProps()->desc : QString();
}

void PlayerMorePanelState::saveRemark(const QString &text)
{
    // The editor closes first and does so even without a model, in which case the text is dropped.
    closeRemarkEditor();
    if (m_model)
        m_model->fileActions()->saveRemark(text);
}

void PlayerMorePanelState::closeRemarkEditor()
{
    if (!m_showRemarkEditor)
        return;
    m_showRemarkEditor = false;
    emit presentationsChanged();
}

QString PlayerMorePanelState::shareItemName() const
{
    return hasFile() ? m_model->currentItem()->name : QString();
}

void PlayerMorePanelState::closeShare()
{
    if (!m_showShare)
        return;
    m_showShare = false;
    emit presentationsChanged();
}

void PlayerMorePanelState::showShortcuts()
{
    if (!m_model)
        return;
    // The open panel is closed before the help is shown, so the two are not up together.
    m_model->panels()->setActivePanel(std::nullopt);
    m_model->panels()->setShowShortcutHelp(true);
}

// To be called when the panel comes into view. It brings the playlist's mode in line with the
// stored one, reads the file's properties again and has the picture apply its colours again.
void PlayerMorePanelState::appeared()
{
    if (!m_model)
        return;
    m_model->playlist()->setPlayModeText(storedPlayMode());
    if (m_model->currentItem())
        m_model->fileActions()->refreshFileProps();
    m_model->picture()->reapplyColorFilters();
}

QString PlayerMorePanelState::storedPlayMode() const
{
    const std::optional<PlayerServices> services = m_model ? m_model->services() : std::nullopt;
    if (!services)
        return rawValue(PlayMode::listSequential);
    // Without services or a stored value the mode is listSequential. The text is returned as
    // stored, without a check that it names a known mode.
    return services->screen.defaults.string(VideoPlaylist::kPlayModeKey).value_or(rawValue(PlayMode::listSequential));
}

bool PlayerMorePanelState::bottomProgressOn() const
{
    const std::optional<PlayerServices> services = m_model ? m_model->services() : std::nullopt;
    // Without services the progress line counts as on; otherwise the stored setting decides.
    return !services || kVideoBottomProgress.read(services->screen.defaults);
}

void PlayerMorePanelState::setBottomProgressOn(bool on)
{
    // No signal is sent here: the defaults' valueChanged, connected in setModel(), leads to
    // settingsChanged. Without services nothing is written.
    if (const std::optional<PlayerServices> services = m_model ? m_model->services() : std::nullopt)
        kVideoBottomProgress.write(services->screen.defaults, on);
}

QVariantList PlayerMorePanelState::playModeChips() const
{
    QVariantList chips;
    const QString stored = storedPlayMode();
    // Selection follows the stored text, not the playlist. A text that matches no mode leaves all
    // chips unselected.
    for (std::size_t i = 0; i < kPlayModes.size(); ++i)
        chips << chip(localized(QString::fromUtf16(kPlayModeTitles[i])), rawValue(kPlayModes[i]) == stored);
    return chips;
}

QVariantList PlayerMorePanelState::aspectChips() const
{
    QVariantList chips;
    // Without a model the chips are still listed, with none selected; the same goes for the
    // rotations.
    for (AspectMode mode : kAspects)
        chips << chip(localized(aspectLabel(mode)), m_model && m_model->picture()->aspectMode() == mode);
    return chips;
}

QVariantList PlayerMorePanelState::rotationChips() const
{
    QVariantList chips;
    // The degrees must match exactly: at 90 only the second chip is selected.
    for (int degrees : kRotations)
        chips << chip(QString::number(degrees) + QStringLiteral("°"), m_model && m_model->picture()->rotationDegrees() == degrees);
    return chips;
}

void PlayerMorePanelState::choosePlayMode(int index)
{
    if (!m_model || index < 0 || index >= int(kPlayModes.size()))
        return;
    // Stored as well as set, because playModeChips() reads the stored mode; setting only the
    // playlist would leave the old chip marked.
    if (const std::optional<PlayerServices> services = m_model->services())
        services->screen.defaults.set(VideoPlaylist::kPlayModeKey, rawValue(kPlayModes[index]));
    m_model->playlist()->setMode(kPlayModes[index]);
    // A countdown to the next video was begun under the former mode, so it is stopped when a mode
    // is chosen.
    if (m_model->playlist()->autoNextCountdown())
        m_model->playlist()->cancelAutoNext();
    emit settingsChanged();
}

void PlayerMorePanelState::chooseAspect(int index)
{
    // An index outside the table is ignored. No signal is needed here, as aspectModeChanged is
    // already tied to settingsChanged.
    if (m_model && index >= 0 && index < int(kAspects.size()))
        m_model->picture()->setAspectMode(kAspects[index]);
}

void PlayerMorePanelState::chooseRotation(int index)
{
    if (m_model && index >= 0 && index < int(kRotations.size()))
        m_model->picture()->setRotation(kRotations[index]);
}

QVariantList PlayerMorePanelState::colorRows() const
{
    const ColorEQ eq = m_model ? m_model->picture()->colorEQ() : ColorEQ{};
    const auto row = [](const char16_t *label, int value) {
        return QVariantMap{{QStringLiteral("label"), localized(QString::fromUtf16(label))}, {QStringLiteral("value"), value}};
    };
    // The position in this list is the row number setColorValue() takes: 0 is brightness, 4 is
    // gamma. Both must change together.
    return {row(u"亮度:", eq.brightness), row(u"对比度:", eq.contrast), row(u"饱和度:", eq.saturation),
            row(u"色相:", eq.hue), row(u"伽玛值:", eq.gamma)};
}

bool PlayerMorePanelState::colorAtDefaults() const
{
    // With no model there is nothing to reset, so this counts as being at the defaults.
    return !m_model || m_model->picture()->colorEQ() == ColorEQ{};
}

void PlayerMorePanelState::setColorValue(int row, double position)
{
    if (!m_model)
        return;
    // All five values are read, one is replaced and the whole set is written back, so moving one
    // slider keeps the other four.
    ColorEQ eq = m_model->picture()->colorEQ();
    const int value = R::colorSliderValue(position);
    switch (row) {
    case 0: eq.brightness = value; break;
    case 1: eq.contrast = value; break;
    case 2: eq.saturation = value; break;
    case 3: eq.hue = value; break;
    case 4: eq.gamma = value; break;
    // Leaves before the write, so an unknown row changes nothing.
    default: return;
    }
    m_model->picture()->setColorEQ(eq);
}

void PlayerMorePanelState::resetColors()
{
    if (m_model)
        m_model->picture()->setColorEQ(ColorEQ{});
}

void PlayerMorePanelState::applyHDRPreset()
{
    // Replaces the whole set, so colours adjusted by hand before are lost.
    if (m_model)
        m_model->picture()->setColorEQ(R::kHDRColorPreset);
}

void PlayerMorePanelState::setSkip(bool outro, int seconds)
{
    if (!m_model)
        return;
    if (outro)
        m_model->skips()->setSkipOutroSeconds(seconds);
    else
        m_model->skips()->setSkipIntroSeconds(seconds);
    // The length is read back from the model after setting it, so what is stored for the folder is
    // what the model kept, even if that differs from the number passed in.
    m_model->skips()->storeFolderSkipSeconds(outro ? VideoSkips::kSkipOutroKey : VideoSkips::kSkipIntroKey,
                                    outro ? m_model->skips()->skipOutroSeconds() : m_model->skips()->skipIntroSeconds());
}

void PlayerMorePanelState::stepSkip(bool outro, bool longer)
{
    if (!m_model)
        return;
    const int now = outro ? m_model->skips()->skipOutroSeconds() : m_model->skips()->skipIntroSeconds();
    // Steps from the length now in force and goes through setSkip(), so a step is stored for the
    // folder just like a typed length.
    setSkip(outro, R::skipLengthStepped(now, longer));
}

void PlayerMorePanelState::commitSkip(bool outro, double typed)
{
    // NaN and both infinities leave the length as it was; a finite number always leads to a write.
    if (!std::isfinite(typed))
        return;
    // The fraction is cut before the rule sees the number: 12.9 becomes 12. The clamp keeps the
    // cast to qint64 within what it can hold.
    setSkip(outro, R::committedSkipLength(qint64(std::clamp(std::trunc(typed), -1e9, 1e9))));
}

bool PlayerMorePanelState::delayAvailable() const
{
    return m_model && m_model->currentEngine();
}

void PlayerMorePanelState::commitDelay(double typed)
{
    // Input that is not finite is ignored and the present delay stays. Finite input is held within
    // a million either way before the rule is applied.
    if (m_model && std::isfinite(typed))
        m_model->sound()->setAudioDelay(R::committedAudioDelay(std::clamp(typed, -1e6, 1e6)));
}

bool PlayerMorePanelState::presetSelected(const QString &raw) const
{
    // Custom gains win: while they are set no preset is selected, even if the preset text still
    // names one.
    return m_model && !m_model->sound()->eqCustomGains() && m_model->sound()->eqPresetText() == raw;
}

QVariantList PlayerMorePanelState::quickPresets() const
{
    QVariantList presets;
    // The raw value is what choosePreset() takes back; the title is only for show and follows the
    // language.
    for (AudioEQPreset p : kQuickPresets)
        presets << QVariantMap{{QStringLiteral("raw"), rawValue(p)},
                               {QStringLiteral("title"), localized(displayName(p))},
                               {QStringLiteral("selected"), presetSelected(rawValue(p))}};
    return presets;
}

QVariantList PlayerMorePanelState::menuPresets() const
{
    QVariantList presets;
    for (AudioEQPreset p : kMenuPresets)
        presets << QVariantMap{{QStringLiteral("raw"), rawValue(p)},
                               {QStringLiteral("title"), localized(displayName(p))},
                               {QStringLiteral("selected"), presetSelected(rawValue(p))}};
    return presets;
}

bool PlayerMorePanelState::menuPresetSelected() const
{
    // True only for a preset of the longer list. With custom gains, or one of the quick presets,
    // it is false.
    for (AudioEQPreset p : kMenuPresets)
        if (presetSelected(rawValue(p)))
            return true;
    return false;
}

void PlayerMorePanelState::choosePreset(const QString &raw)
{
    // A text that names no preset is ignored: no change, no toast.
    const std::optional<AudioEQPreset> preset = audioEQPresetFromRaw(raw);
    if (!m_model || !preset)
        return;
    m_model->sound()->selectEQPreset(*preset);
    const QString presetName = displayName(*preset);
    // The untranslated name is copied into the callable and translated inside it, so the text is
    // made in the language in use when the callable runs.
    m_model->showToast(UiText::composed([presetName] {
        return czk::AppLanguageBundle::localizedFormat(QStringLiteral("均衡器：%@"), localized(presetName));
    }));
    // Sent here as well as through eqPresetChanged, so the selection is read again even if that
    // signal does not come.
    emit settingsChanged();
}

QStringList PlayerMorePanelState::bandFrequencies() const
{
    // Ten labels, from the lowest band to the highest. They are plain figures and do not go
    // through localized().
    return {QStringLiteral("32"), QStringLiteral("64"), QStringLiteral("125"), QStringLiteral("250"),
            QStringLiteral("500"), QStringLiteral("1k"),  QStringLiteral("2k"),  QStringLiteral("4k"),
            QStringLiteral("8k"),  QStringLiteral("16k")};
}

VideoPlayerModel *PlayerMorePanelState::model() const
{
    return m_model;
}

} // namespace quorvel
