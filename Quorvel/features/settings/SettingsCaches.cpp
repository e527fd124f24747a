// The cache card of the General page: measuring the three kinds of cache and clearing them.
#include "Quorvel/features/settings/SettingsCaches.h"

#include "Quorvel/features/settings/SettingsHost.h"

#include "CoreZarnKit/playback/StreamCacheMaintenance.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/components/CachedAvatarImage.h"
#include "Quorvel/foundation/components/DisplayFormatters.h"
#include "Quorvel/foundation/components/filelist/ThumbnailCache.h"
#include "Quorvel/foundation/ui/WebProfile.h"
#include "Quorvel/foundation/webwindow/WebEngineLink.h"

#include <QDir>
#include <QPointer>
#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <qcoro/qcorofuture.h>

namespace quorvel {

namespace {

// Runs the work on a thread of the pool; its result is awaited on the main thread.
template<typename T>
QFuture<T> onPool(std::function<T()> work)
{
    // QPromise can only be moved, while the pool stores its task in a copyable std::function; the
    // shared pointer bridges that and keeps the promise alive until the work is done.
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    // Started before the task is queued, so the future already counts as running when the caller
    // begins to wait.
    promise->start();
    QThreadPool::globalInstance()->start([promise, work = std::move(work)] {
        promise->addResult(work());
        promise->finish();
    });
    return future;
}

struct Kinds {
    bool video = false;
    bool web = false;
    bool tmp = false;
};

Kinds kindsOf(SettingsCaches::CacheClearScope scope)
{
    using Scope = SettingsCaches::CacheClearScope;
    // One scope sets one flag and "all" sets the three: web gives {false, true, false}.
    return {.video = scope == Scope::video || scope == Scope::all,
            .web = scope == Scope::web || scope == Scope::all,
            .tmp = scope == Scope::tmp || scope == Scope::all};
}

qint64 includedBytes(const Kinds &kinds, const CacheSizes &sizes)
{
    // With 300 video, 200 web and 50 temporary bytes, the web scope counts 200 and "all" counts
    // 550.
    return (kinds.video ? sizes.video : 0) + (kinds.web ? sizes.web : 0) + (kinds.tmp ? sizes.tmp : 0);
}

// The program's web profiles keep their HTTP caches in memory (the default profile, which a
// page without a profile of its own uses, on disk); the pictures of the lists and the avatars
// are cached in memory too. Cookies and storage are left alone. Qt 6.4 reports no end of
// clearHttpCache(), so the clearing goes on at once. Without Qt WebEngine open, the caller
// removes the folders of its caches on disk instead.
void clearProgramWebCaches()
{
    if (WebEngineBackend *engine = weblink::isLoaded() ? weblink::backend() : nullptr) {
        engine->clearHttpCache(WebProfile::shared().profile());
        engine->clearHttpCache(nullptr);
    }
    // These pictures are held outside the web engine, so they are dropped whether it is loaded or
    // not.
    ThumbnailCache::clear();
    CachedAvatarImage::clearCache();
}

} // namespace

SettingsCaches::SettingsCaches(SettingsHost &host, QObject *parent) : QObject(parent), m_host(host) {}

QString SettingsCaches::toRaw(CacheClearScope scope)
{
    switch (scope) {
    case CacheClearScope::video:
        return QStringLiteral("video");
    case CacheClearScope::web:
        return QStringLiteral("web");
    case CacheClearScope::tmp:
        return QStringLiteral("tmp");
    case CacheClearScope::all:
        return QStringLiteral("all");
    }
    return {};
}

std::optional<SettingsCaches::CacheClearScope> SettingsCaches::cacheClearScopeFromRaw(const QString &raw)
{
    // Goes through toRaw() so that the names are written down once. A new scope must be added to
    // this list too, or its name will not be recognised.
    for (const CacheClearScope scope : {CacheClearScope::video, CacheClearScope::web, CacheClearScope::tmp, CacheClearScope::all}) {
        if (toRaw(scope) == raw)
            return scope;
    }
    return std::nullopt;
}

QString SettingsCaches::sizeText(std::optional<qint64> bytes)
{
    // No value means not measured yet, which must look different from a measured empty cache: that
    // one reads "0B".
    if (!bytes)
        return QStringLiteral("计算中…");
    return *bytes >= 1 ? formatFileSize(*bytes) : QStringLiteral("0B");
}

std::optional<qint64> SettingsCaches::videoCacheBytes() const
{
    // The three sizes are stored as one measurement, so they are unknown together and change
    // together.
    return m_sizes ? std::optional<qint64>(m_sizes->video) : std::nullopt;
}

std::optional<qint64> SettingsCaches::webCacheBytes() const
{
    return m_sizes ? std::optional<qint64>(m_sizes->web) : std::nullopt;
}

std::optional<qint64> SettingsCaches::tmpCacheBytes() const
{
    return m_sizes ? std::optional<qint64>(m_sizes->tmp) : std::nullopt;
}

QString SettingsCaches::totalCacheText() const
{
    return sizeText(m_sizes ? std::optional<qint64>(m_sizes->video + m_sizes->web + m_sizes->tmp) : std::nullopt);
}

QString SettingsCaches::clearingScopeRaw() const
{
    return m_clearingScope ? toRaw(*m_clearingScope) : QString();
}

void SettingsCaches::refreshCacheSizes()
{
    // Each measurement takes a new number. If number 1 ends after number 2 was started, 1 no
    // longer equals the member and its sizes are dropped, but it still ends its share of the
    // host's work.
    const quint64 generation = ++m_measureGeneration;
    m_host.beginWork();
    QPointer<SettingsCaches> self = this;
    const CacheFolders folders = *m_host.dependencies().cacheFolders;
    // The lambda captures nothing and takes its values as parameters: those are copied into the
    // coroutine's frame, while captures would vanish with the temporary lambda at the first wait.
    [](QPointer<SettingsCaches> self, CacheFolders folders, quint64 generation) -> QCoro::Task<void> {
        const CacheSizes sizes = co_await onPool<CacheSizes>([folders] { return measureCacheSizes(folders); });
        if (!self)
            co_return;
        // A measurement started later (another showing, a clearing) wins.
        if (generation == self->m_measureGeneration) {
            self->m_sizes = sizes;
            emit self->cachesChanged();
        }
        self->m_host.endWork();
    }(self, folders, generation);
}

void SettingsCaches::requestCacheClear(const QString &raw)
{
    const auto scope = cacheClearScopeFromRaw(raw);
    // Unknown names are ignored, and so is any request while a question is open or a clearing
    // runs.
    if (!scope || m_clearingScope || m_pendingClearScope)
        return;
    // Set before the alert opens, so that a second click cannot stack another question.
    m_pendingClearScope = scope;
    emit cachesChanged();
    confirmCacheClear(*scope);
}

QCoro::Task<void> SettingsCaches::confirmCacheClear(CacheClearScope scope)
{
    struct Texts {
        const char *title;
        const char *message;
    };
    static const Texts kTexts[] = {
        {"清理视频播放缓存？", "回看、续播或重复观看已清理的视频时需要重新下载；正在播放的视频不受影响"},
        {"清理网页与图片缓存？", "内嵌网页与图片下次打开时需要重新加载；不影响账号登录状态"},
        {"清理临时文件？", "将删除实况照片、电子书解包、更新包等临时数据"},
        {"清理全部缓存？", "包含以上全部缓存；不影响账号登录状态与正在播放的视频"},
    };
    // Indexed by the scope's number, so the rows must stay in the order of the enumerators.
    const Texts &texts = kTexts[int(scope)];
    QPointer<SettingsCaches> self = this;
    const std::optional<int> answer = co_await m_host.alert(
        {UiText::key(texts.title), UiText::key(texts.message),
         {{UiText::key(QStringLiteral("取消"))}, {UiText::key(QStringLiteral("确认清理")), true}}});
    if (!self)
        co_return;
    // The question is over whatever the answer. On a confirmation clearCaches() sets its own flag
    // before its first wait, so no other request can slip in between.
    m_pendingClearScope.reset();
    emit cachesChanged();
    // The answer is the button's position: 0 cancels, 1 confirms. An empty answer does not equal
    // 1, so it clears nothing.
    if (answer == 1)
        co_await clearCaches(scope);
}

QCoro::Task<void> SettingsCaches::clearCaches(CacheClearScope scope)
{
    if (m_clearingScope)
        co_return;
    m_clearingScope = scope;
    emit cachesChanged();
    m_host.beginWork();
    const Kinds kinds = kindsOf(scope);
    // What the chosen kinds took at the last measurement, the base for the freed amount below.
    const qint64 before = m_sizes ? includedBytes(kinds, *m_sizes) : 0;
    const CacheFolders folders = *m_host.dependencies().cacheFolders;
    QPointer<SettingsCaches> self = this;
    // Qt WebEngine not open: its caches on disk are only files, removed here without opening it.
    const bool webFilesOnly = kinds.web && !m_host.dependencies().clearWebCaches && !weblink::isLoaded();

    // Deleting can take long, so it runs on the pool with copies of what it needs. The bool is a
    // dummy, since onPool() has to store some result.
    co_await onPool<bool>([kinds, webFilesOnly, folders] {
        if (webFilesOnly) {
            for (const QString &folder : folders.web)
                QDir(folder).removeRecursively();
        }
        if (kinds.video)
            czk::StreamCacheMaintenance::clearVideoCache();
        if (kinds.tmp)
            czk::StreamCacheMaintenance::clearTemporaryFiles();
        return true;
    });
    if (!self)
        co_return;
    // The engine and the picture caches are handled here, back on the main thread, and not in the
    // pool task above.
    if (kinds.web) {
        if (m_host.dependencies().clearWebCaches)
            m_host.dependencies().clearWebCaches();
        else
            clearProgramWebCaches();
    }
    // Taken after the deletion, so a measurement begun earlier, which may have counted files now
    // gone, is outdated. A refresh begun during this one wins the stored sizes, while the freed
    // amount still uses this result.
    const quint64 generation = ++m_measureGeneration;
    const CacheSizes after = co_await onPool<CacheSizes>([folders] { return measureCacheSizes(folders); });
    if (!self)
        co_return;
    if (generation == m_measureGeneration)
        m_sizes = after;
    // Files that stayed (in use, undeletable) and files written meanwhile reduce what was freed.
    const qint64 freed = before - includedBytes(kinds, after);
    // Reset before the message is shown, so a new clearing can be requested while it is still
    // open.
    m_clearingScope.reset();
    const UiText cleared = freed < 1 ? UiText::key(QStringLiteral("没有可清理的缓存")) : UiText::composed([freed] {
        return czk::AppLanguageBundle::localizedFormat(QStringLiteral("已释放 %@"), formatFileSize(freed));
    });
    m_cacheClearedMessage = cleared.text();
    emit cachesChanged();
    m_host.endWork();
    co_await showClearedMessage(cleared);
}

// The text is taken by value because it must outlive the caller's copy during the wait. The stored
// message stays set until the alert is closed.
QCoro::Task<void> SettingsCaches::showClearedMessage(UiText cleared)
{
    QPointer<SettingsCaches> self = this;
    co_await m_host.alert({UiText::key(QStringLiteral("清理完成")), std::move(cleared), {{UiText::key(QStringLiteral("好")), true}}});
    if (!self)
        co_return;
    m_cacheClearedMessage.reset();
    emit cachesChanged();
}

} // namespace quorvel
