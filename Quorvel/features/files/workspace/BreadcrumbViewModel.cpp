/*
 * Turns a pane's folder path into the list of maps the path bar draws, and loads the sub-folder
 * lists that its separators open. Changes of path, language, font level and width all end in
 * recompute(), which builds the chain with allNodes(), fits it with collapse() and publishes the
 * outcome only if it differs. Clicks and drops go the other way, to the pane model, which is held
 * by a QPointer because it may be destroyed first. SubfolderListModel derives its state from a
 * failure flag and an optional list, both filled by the coroutine load().
 */
#include "Quorvel/features/files/workspace/BreadcrumbViewModel.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/chrome/AppFontScale.h"
#include "Quorvel/foundation/components/PaintedText.h"
#include "Quorvel/features/files/model/FilesViewModel.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "Quorvel/foundation/ui/UiLanguage.h"
#include "platform/async/CancelToken.h"
#include "platform/log/LogCaught.h"

#include <QFontMetricsF>
#include <QQmlEngine>
#include <QTimer>

#include <cmath>

namespace quorvel {

namespace {

// allNodes() gives this id to the root crumb, which it puts before the pane's own path.
const QString kRootId = QStringLiteral("0");

QVariantMap nodeMap(const czk::PathNode &node)
{
    return {{QStringLiteral("id"), node.id}, {QStringLiteral("name"), node.name}};
}

} // namespace

QString CrumbDisplay::identity() const
{
    if (const auto *node = std::get_if<Node>(&value))
        return node->node.id;
    // collapse() makes at most one ellipsis, so this fixed id is not repeated within a bar.
    return QStringLiteral("\u2026");
}

// ---- the bar

BreadcrumbViewModel::BreadcrumbViewModel(FilesViewModel &model, QObject *parent) : QObject(parent), m_model(&model)
{
    connect(&model, &FilesViewModel::pathChanged, this, &BreadcrumbViewModel::recompute);
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &BreadcrumbViewModel::recompute);
    connect(&AppFontScale::shared(), &AppFontScale::levelChanged, this, &BreadcrumbViewModel::recompute);
    // The width is still 0 here, so a chain of three or more levels starts with all its middle
    // levels collapsed.
    recompute();
}

void BreadcrumbViewModel::setAvailableWidth(double width)
{
    if (!setIfChanged(m_availableWidth, width))
        return;
    emit availableWidthChanged();
    recompute();
}

QList<czk::PathNode> BreadcrumbViewModel::allNodes() const
{
    QList<czk::PathNode> chain{{kRootId, czk::AppLanguageBundle::localized(QStringLiteral("根目录"))}};
    // Once the pane is gone the chain is the root alone.
    if (m_model)
        chain += m_model->path();
    return chain;
}

double BreadcrumbViewModel::crumbWidth(const QString &name)
{
    const double measured = QFontMetricsF(scaledFont(13)).horizontalAdvance(name);
    // The cap comes before the rounding and the padding after it: a name measuring 60.2 counts as
    // 61 + 43 = 104, one measuring 400 as 150 + 43 = 193.
    return std::ceil(std::min(measured, kMaxCrumbWidth)) + kCrumbExtra;
}

// The first and last levels are shown even when they alone exceed the width. With five levels of
// 100 each, a width of 400 and a reserve of 51, the total of 500 does not fit and the budget is
// 400 - 200 - 51 = 149. Level 3 takes 100 of it, level 2 no longer fits in 49, and the result is
// level 0, an ellipsis holding levels 1 and 2, level 3 and level 4.
QList<CrumbDisplay> BreadcrumbViewModel::collapse(const QList<czk::PathNode> &chain, double availableWidth,
                                             double ellipsisReserve,
                                             const std::function<double(const QString &)> &widthOf)
{
    const qsizetype n = chain.size();
    if (n == 0)
        return {};
    // A lone root is both first and last, so the collapsed branch below would show it twice.
    if (n == 1)
        return {CrumbDisplay{CrumbDisplay::Node{chain[0], true}}};
    double total = 0;
    for (const czk::PathNode &node : chain)
        total += widthOf(node.name);
    QList<CrumbDisplay> shown;
    if (availableWidth >= total) {
        for (qsizetype i = 0; i < n; ++i)
            shown << CrumbDisplay{CrumbDisplay::Node{chain[i], i == n - 1}};
        return shown;
    }
    // This can be negative; then no middle level fits.
    double budget = availableWidth - widthOf(chain.first().name) - widthOf(chain.last().name) - ellipsisReserve;
    // Walk back from the level before the current folder; once one level is hidden, every
    // level nearer the root is hidden too.
    qsizetype firstShown = n - 1;
    for (qsizetype i = n - 2; i >= 1; --i) {
        const double width = widthOf(chain[i].name);
        if (width > budget)
            break;
        budget -= width;
        firstShown = i;
    }
    shown << CrumbDisplay{CrumbDisplay::Node{chain.first(), false}};
    // firstShown is 1 only for a chain of two, which has no middle level to hide. In a longer one
    // that did not fit, at least one level is hidden as long as the reserve is not negative.
    if (firstShown > 1)
        shown << CrumbDisplay{CrumbDisplay::Ellipsis{chain.mid(1, firstShown - 1)}};
    for (qsizetype i = firstShown; i < n - 1; ++i)
        shown << CrumbDisplay{CrumbDisplay::Node{chain[i], false}};
    shown << CrumbDisplay{CrumbDisplay::Node{chain.last(), true}};
    return shown;
}

void BreadcrumbViewModel::recompute()
{
    const QList<CrumbDisplay> shown = collapse(allNodes(), m_availableWidth, kEllipsisReserve);
    QVariantList elements;
    for (qsizetype k = 0; k < shown.size(); ++k) {
        QVariantMap element;
        if (const auto *node = std::get_if<CrumbDisplay::Node>(&shown[k].value)) {
            element = nodeMap(node->node);
            element.insert(QStringLiteral("kind"), QStringLiteral("node"));
            element.insert(QStringLiteral("isCurrent"), node->isCurrent);
            element.insert(QStringLiteral("highlightId"), node->node.id);
        } else {
            QVariantList hidden;
            for (const czk::PathNode &node : std::get<CrumbDisplay::Ellipsis>(shown[k].value).nodes)
                hidden << nodeMap(node);
            element.insert(QStringLiteral("kind"), QStringLiteral("ellipsis"));
            element.insert(QStringLiteral("id"), shown[k].identity());
            element.insert(QStringLiteral("hidden"), hidden);
            // makeSubfolderList() turns the empty id into no highlight, so no row is marked.
            element.insert(QStringLiteral("highlightId"), QString());
        }
        // The separator before element k opens the sub-folders of element k − 1 when that is a
        // folder crumb.
        QString parentId;
        QString parentName;
        if (k >= 1) {
            if (const auto *before = std::get_if<CrumbDisplay::Node>(&shown[k - 1].value)) {
                parentId = before->node.id;
                parentName = before->node.name;
            }
        }
        element.insert(QStringLiteral("parentId"), parentId);
        element.insert(QStringLiteral("parentName"), parentName);
        // An empty parentId means the first element or the one after an ellipsis; neither has a
        // folder to name in the help text.
        element.insert(QStringLiteral("separatorHelp"),
                       parentId.isEmpty() ? QString()
                                          : czk::AppLanguageBundle::localizedFormat(
                                                QStringLiteral("查看「%@」的子文件夹"), parentName));
        elements << element;
    }
    // The lists are compared as a whole, so a width change that hides or reveals no level sends no
    // signal.
    if (setIfChanged(m_elements, elements))
        emit elementsChanged();
}

void BreadcrumbViewModel::navigate(const QString &id)
{
    if (m_model)
        m_model->navigate(id);
}

QString BreadcrumbViewModel::moveBadgeText(const QString &name) const
{
    if (!m_model || m_model->draggingIds().isEmpty())
        return {};
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("移动%lld个文件到 %@"),
                                                   qint64(m_model->draggingIds().size()), name);
}

bool BreadcrumbViewModel::acceptsDrag(const QStringList &formats, bool fromThisProcess) const
{
    // dropOnCrumb() applies the same test, so hovering and dropping agree on what a crumb takes.
    return CrumbDrag::acceptsDrop(formats, fromThisProcess);
}

bool BreadcrumbViewModel::dropOnCrumb(const QString &id, const QString &name, const QStringList &formats,
                                 const QString &payload, bool fromThisProcess)
{
    if (!acceptsDrag(formats, fromThisProcess))
        return false;
    const QByteArray bytes = payload.toUtf8();
    // The payload arrives as one string, so it is wrapped as a single item whose loader returns
    // the same bytes whichever format is asked for.
    return dropOnCrumb(czk::PathNode{id, name},
                       {CrumbDrag::DroppedItem{formats, [bytes](const QString &) { return std::optional(bytes); }}});
}

bool BreadcrumbViewModel::dropOnCrumb(const czk::PathNode &node, const QList<CrumbDrag::DroppedItem> &items)
{
    QPointer<FilesViewModel> pane = m_model;
    return CrumbDrag::loadPayload(items, [pane, node](const CrumbDrag::Payload &payload) {
        // The move starts from the event loop, after this callback has returned, so the node and
        // the payload are captured by value. The pane is also the timer's context: if it is
        // destroyed before that turn, the move is dropped.
        QTimer::singleShot(0, pane, [pane, node, payload] {
            if (pane)
                pane->operations()->moveDroppedItems(payload.ids, payload.sourceDirectoryIds, node.id, node.name);
        });
    });
}

SubfolderListModel *BreadcrumbViewModel::makeSubfolderList(const QString &parentId, const QString &highlightId)
{
    if (!m_model)
        return nullptr;
    auto *list = new SubfolderListModel(*m_model, parentId,
                                   highlightId.isEmpty() ? std::nullopt : std::optional<QString>(highlightId));
    // The list is made without a parent, so the QML engine's garbage collector deletes it once no
    // script refers to it.
    QQmlEngine::setObjectOwnership(list, QQmlEngine::JavaScriptOwnership);
    return list;
}

// ---- the sub-folder list

SubfolderListModel::SubfolderListModel(FilesViewModel &model, QString parentId, std::optional<QString> highlightId,
                             QObject *parent)
    : QObject(parent), m_model(&model), m_parentId(std::move(parentId)), m_highlightId(std::move(highlightId))
{
    // A stateChanged sent before the maker has connected is missed without harm, since state()
    // reads the members directly.
    startLoad();
}

SubfolderListModel::~SubfolderListModel()
{
    m_lifetime.cancel();
}

SubfolderListModel::State SubfolderListModel::state() const
{
    // Failure is tested first: a failed load leaves m_folders unset, which would otherwise read as
    // loading.
    if (m_loadFailed)
        return State::failed;
    if (!m_folders)
        return State::loading;
    return m_folders->isEmpty() ? State::empty : State::list;
}

QString SubfolderListModel::stateName() const
{
    switch (state()) {
    case State::loading: return QStringLiteral("loading");
    case State::failed: return QStringLiteral("failed");
    case State::empty: return QStringLiteral("empty");
    case State::list: return QStringLiteral("list");
    }
    return {};
}

QVariantList SubfolderListModel::folders() const
{
    QVariantList rows;
    // There are no rows while loading or after a failure. An unset m_highlightId equals no folder
    // id, so then no row is current.
    for (const czk::FileItem &folder : m_folders.value_or(QList<czk::FileItem>()))
        rows << QVariantMap{{QStringLiteral("id"), folder.id},
                            {QStringLiteral("name"), folder.name},
                            {QStringLiteral("isCurrent"), m_highlightId == folder.id}};
    return rows;
}

void SubfolderListModel::startLoad()
{
    // A load still running when the list goes belongs to it: its answer is dropped.
    QPointer<SubfolderListModel> self(this);
    // The pointer is a parameter and not a capture because a coroutine keeps its parameters in its
    // frame, while captures would die with this temporary lambda at the first suspension.
    [](QPointer<SubfolderListModel> list) -> QCoro::Task<void> {
        if (list)
            co_await list->load();
    }(self);
}

QCoro::Task<void> SubfolderListModel::load()
{
    // These two locals live in the coroutine frame and can still be read after the wait, when the
    // object itself may be gone.
    QPointer<SubfolderListModel> self(this);
    const platform::CancelToken lifetime = m_lifetime;
    if (!m_model)
        co_return;
    try {
        QList<czk::FileItem> folders = co_await m_model->fetchSubfolders(m_parentId);
        // No member may be touched after the wait until this check has passed.
        if (!self || lifetime.isCancelled())
            co_return;
        m_folders = std::move(folders);
    } catch (...) {
        platform::logCaught("SubfolderListModel：读取子文件夹");
        // A failure can also arrive after the list has gone, so the check is repeated before the
        // flag is set.
        if (!self || lifetime.isCancelled())
            co_return;
        m_loadFailed = true;
    }
    emit stateChanged();
}

void SubfolderListModel::retry()
{
    // Both members are cleared before the signal, so that its receivers already read the loading
    // state.
    m_loadFailed = false;
    m_folders.reset();
    emit stateChanged();
    startLoad();
}

void SubfolderListModel::choose(const QString &id)
{
    // The pane is copied first because a receiver of `selected` may close the popover and delete
    // this list; after the signal only locals are used.
    QPointer<FilesViewModel> pane = m_model;
    emit selected();
    if (pane)
        pane->navigate(id);
}

} // namespace quorvel
