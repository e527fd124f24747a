/*
 * Keeps the account's labels, hands them out sorted as rows for the cards, and creates, edits and
 * deletes them through the file service. The list is not changed locally: after a successful
 * change reload fetches it again, and labelsChanged tells the views. Loads may overlap, so a
 * generation number decides whose answer counts while a separate counter drives the loading state.
 * Failures meet in handleError, which either stays quiet, ends the session or sets the message to
 * show.
 */
#include "Quorvel/features/tags/TagsViewModel.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/files/FileItemOrdering.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/ui/Destinations.h"
#include "Quorvel/foundation/ui/ErrorText.h"
#include "Quorvel/foundation/ui/Palette.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "Quorvel/foundation/ui/UiLanguage.h"
#include "platform/async/CancelToken.h"
#include "platform/log/LogCaught.h"

#include <QColor>
#include <QPointer>
#include <QVariantMap>

#include <algorithm>

namespace quorvel {

using czk::AppLanguageBundle;

namespace {

// The card's dot: the label's colour, grey when it has none or it does not read.
QColor dotColor(const QString &color)
{
    // Both ways to grey give the same colour: #8E8E93 is 142, 142, 147. The first serves a label
    // without a colour, the second a text that cannot be read as one.
    return colorFromHex(color.isEmpty() ? QStringLiteral("#8E8E93") : color).value_or(QColor(142, 142, 147));
}

} // namespace

TagsViewModel::TagsViewModel(ScreenServices services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_fileService(m_services.api)
{
    // The rows and the count hold translated texts, so a language change has them read again.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &TagsViewModel::labelsChanged);
}

QList<czk::FileLabel> TagsViewModel::sortedLabels() const
{
    // Sorts a copy, leaving m_labels in the order the service gave. Both sorts are stable, so
    // labels with equal times or names keep that order between them. By time, the newest comes
    // first.
    QList<czk::FileLabel> sorted = m_labels;
    if (m_sortMode == SortMode::time) {
        std::stable_sort(sorted.begin(), sorted.end(), [](const czk::FileLabel &a, const czk::FileLabel &b) {
            return a.createTime > b.createTime;
        });
    } else {
        std::stable_sort(sorted.begin(), sorted.end(), [](const czk::FileLabel &a, const czk::FileLabel &b) {
            return czk::naturalCompare(a.name, b.name) < 0;
        });
    }
    return sorted;
}

QVariantList TagsViewModel::sortedLabelRows() const
{
    QVariantList rows;
    for (const czk::FileLabel &label : sortedLabels())
        rows << QVariantMap{{QStringLiteral("id"), label.id},
                            {QStringLiteral("name"), label.name},
                            {QStringLiteral("color"), label.color},
                            {QStringLiteral("dot"), dotColor(label.color)},
                            {QStringLiteral("fileCountText"),
                             AppLanguageBundle::localizedFormat(QStringLiteral("%lld 个文件"), label.fileCount)}};
    return rows;
}

QString TagsViewModel::labelCountText() const
{
    return AppLanguageBundle::localizedFormat(QStringLiteral("%lld 个标签"), qint64(m_labels.size()));
}

void TagsViewModel::setSortMode(SortMode mode)
{
    if (!setIfChanged(m_sortMode, mode))
        return;
    // The rows depend on the mode, so labelsChanged follows; nothing is fetched again.
    emit sortModeChanged();
    emit labelsChanged();
}

QString TagsViewModel::sortModeRaw() const
{
    return m_sortMode == SortMode::time ? QStringLiteral("time") : QStringLiteral("name");
}

void TagsViewModel::setSortModeRaw(const QString &raw)
{
    // An unknown text leaves the mode as it was.
    if (const auto mode = sortModeFromRaw(raw))
        setSortMode(*mode);
}

std::optional<TagsViewModel::SortMode> TagsViewModel::sortModeFromRaw(const QString &raw)
{
    if (raw == QLatin1String("time"))
        return SortMode::time;
    if (raw == QLatin1String("name"))
        return SortMode::name;
    return std::nullopt;
}

QVariantList TagsViewModel::sortOptions()
{
    return {QVariantMap{{QStringLiteral("value"), QStringLiteral("time")},
                        {QStringLiteral("title"), AppLanguageBundle::localized(QStringLiteral("按创建时间"))}},
            QVariantMap{{QStringLiteral("value"), QStringLiteral("name")},
                        {QStringLiteral("title"), AppLanguageBundle::localized(QStringLiteral("按名称 A-Z"))}}};
}

void TagsViewModel::setErrorMessage(std::optional<QString> text)
{
    // No value clears the message. Setting the same text again sends no signal.
    if (m_errorMessage == text)
        return;
    m_errorMessage = std::move(text);
    emit errorMessageChanged();
}

QCoro::Task<void> TagsViewModel::reload()
{
    QPointer<TagsViewModel> self(this);
    // The generation marks the latest load and the counter tells how many still run. If load 1 is
    // overtaken by load 2, the answer of 1 is dropped whichever ends first, the counter goes 1, 2,
    // 1, 0, and isLoadingChanged goes out just at the first start and the last end.
    const int generation = ++m_loadGeneration;
    ++m_runningLoads;
    if (m_runningLoads == 1)
        emit isLoadingChanged();
    std::optional<QList<czk::FileLabel>> answer;
    std::exception_ptr failure;
    try {
        answer = co_await m_fileService.listLabels(true);
    } catch (...) {
        // The failure is kept rather than handled here, so that an overtaken load does not report
        // it.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // Only the latest load started speaks; an overtaken or dropped one just ends.
    if (generation == m_loadGeneration) {
        if (answer) {
            m_labels = std::move(*answer);
            emit labelsChanged();
        } else {
            handleError(failure);
        }
    }
    // Overtaken loads count down too; otherwise the counter would never reach 0 and the loading
    // state would stay on.
    --m_runningLoads;
    if (m_runningLoads == 0)
        emit isLoadingChanged();
}

void TagsViewModel::cancelLoads()
{
    // The request itself runs on. Raising the number makes its answer or failure stale, and the
    // loading state ends when it returns.
    ++m_loadGeneration;
}

void TagsViewModel::startReload()
{
    auto task = reload();
    Q_UNUSED(task);
}

QCoro::Task<void> TagsViewModel::createLabel(QString name, QString color)
{
    QPointer<TagsViewModel> self(this);
    QString id;
    try {
        // A label is added by name alone, so its colour needs a second call with the id returned
        // here. If adding fails there is no label to colour, and the list is not loaded again.
        id = co_await m_fileService.addLabel(name);
    } catch (...) {
        if (self)
            self->handleError(std::current_exception());
        co_return;
    }
    if (!self)
        co_return;
    // An empty colour or white skips the second call; the upper-casing lets #ffffff match as well.
    if (!color.isEmpty() && color.toUpper() != QLatin1String("#FFFFFF")) {
        try {
            co_await m_fileService.editLabel(id, std::nullopt, color);
        } catch (...) {
            platform::logCaught("TagsViewModel：为新标签设置颜色");
            // The label keeps the colour the service gave it.
        }
        if (!self)
            co_return;
    }
    // Reached even when the colour call failed, since the label exists by then and has to appear.
    co_await reload();
}

QCoro::Task<void> TagsViewModel::editLabel(QString id, QString name, QString color)
{
    QPointer<TagsViewModel> self(this);
    try {
        co_await m_fileService.editLabel(id, name, color);
    } catch (...) {
        // A failed edit is reported without a reload, so the cards keep showing the labels as last
        // loaded.
        if (self)
            self->handleError(std::current_exception());
        co_return;
    }
    if (self)
        co_await reload();
}

QCoro::Task<void> TagsViewModel::deleteLabel(QString id)
{
    QPointer<TagsViewModel> self(this);
    try {
        // The service takes a list of ids, and one label goes as a list of one.
        co_await m_fileService.deleteLabels({id});
    } catch (...) {
        if (self)
            self->handleError(std::current_exception());
        co_return;
    }
    if (self)
        co_await reload();
}

void TagsViewModel::handleError(const std::exception_ptr &error)
{
    // A cancelled call is no failure to show. The APIError kind tested below covers a cancellation
    // reported by the service layer.
    if (!error || platform::isCancellation(error))
        return;
    // Rethrowing is how the concrete type is reached from the exception pointer. An expired login
    // ends the session and sets no message; other API errors and other exception types fall
    // through to the message at the end.
    try {
        std::rethrow_exception(error);
    } catch (const czk::APIError &e) {
        if (e.kind() == czk::APIError::Case::cancelled)
            return;
        if (e.kind() == czk::APIError::Case::notLoggedIn) {
            m_services.destinations.endExpiredSession();
            return;
        }
    } catch (...) {
    }
    setErrorMessage(errorText(error));
}

} // namespace quorvel
