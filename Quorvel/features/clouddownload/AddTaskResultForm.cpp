/*
 * Shows the outcome of a batch of added links by turning the current page of m_pages into titles
 * and row maps for QML. Lists and page number live in m_pages, and each change to them is followed
 * by the single `changed` signal, which makes every property be read again. Retries do not call
 * the model: they gather links into one text and emit retryRequested, leaving the submission to
 * whoever listens.
 */
#include "Quorvel/features/clouddownload/AddTaskResultForm.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/features/clouddownload/CloudDownloadViewModel.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

#include <QVariantMap>

namespace quorvel {

using czk::AppLanguageBundle;

AddTaskResultForm::AddTaskResultForm(CloudDownloadViewModel *model, QObject *parent) : QObject(parent), m_model(model)
{
    // The counts and the range are made here: they follow a change of language.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &AddTaskResultForm::changed);
    // Without a model the lists stay empty, which gives one page with no rows.
    if (!model)
        return;
    m_pages.setResults(model->addResults().value_or(QList<czk::CloudTaskAddResult>()));
    // A retried batch with refusals replaces the lists; the page stays.
    connect(model, &CloudDownloadViewModel::addStateChanged, this, [this] {
        // addStateChanged can also arrive while there are no results; the lists on show are then
        // kept rather than emptied.
        if (!m_model || !m_model->addResults())
            return;
        m_pages.setResults(*m_model->addResults());
        emit changed();
    });
}

QString AddTaskResultForm::failedTitle() const
{
    return AppLanguageBundle::localizedFormat(QStringLiteral("有%lld个任务创建失败"), qint64(m_pages.failed().size()));
}

QString AddTaskResultForm::succeededTitle() const
{
    if (m_pages.succeeded().isEmpty())
        return {};
    return AppLanguageBundle::localizedFormat(QStringLiteral("%lld个任务创建成功"), qint64(m_pages.succeeded().size()));
}

QVariantList AddTaskResultForm::failedRows() const
{
    QVariantList rows;
    const auto [first, end] = m_pages.failedRange();
    for (qsizetype i = first; i < end; ++i) {
        const czk::CloudTaskAddResult &result = m_pages.failed().at(i);
        rows << QVariantMap{
            {QStringLiteral("title"), result.url},
            {QStringLiteral("tag"), AppLanguageBundle::localized(
                                        result.errorMessage.value_or(QStringLiteral("任务已存在，请勿输入重复的链接地址")))},
            {QStringLiteral("canRetry"), !result.url.isEmpty()},
            {QStringLiteral("index"), int(i)},
        };
    }
    return rows;
}

QVariantList AddTaskResultForm::succeededRows() const
{
    QVariantList rows;
    const auto [first, end] = m_pages.succeededRange();
    for (qsizetype i = first; i < end; ++i) {
        const czk::CloudTaskAddResult &result = m_pages.succeeded().at(i);
        rows << QVariantMap{{QStringLiteral("title"), result.name.value_or(result.url)},
                            {QStringLiteral("tag"), AppLanguageBundle::localized(QStringLiteral("创建成功"))}};
    }
    return rows;
}

void AddTaskResultForm::previousPage()
{
    m_pages.previousPage();
    emit changed();
}

void AddTaskResultForm::nextPage()
{
    m_pages.nextPage();
    emit changed();
}

void AddTaskResultForm::retryAll()
{
    // With no failures the split yields a single empty string, which retryText drops, so no
    // request is emitted.
    openRetry(m_pages.failedLinksText().split(QLatin1Char('\n')));
}

void AddTaskResultForm::retry(int failedIndex)
{
    // QML may still pass the index of a row made before the lists were replaced, so it is checked
    // against the current list.
    if (failedIndex >= 0 && failedIndex < m_pages.failed().size())
        openRetry({m_pages.failed().at(failedIndex).url});
}

QString AddTaskResultForm::retryText(const QStringList &links)
{
    // Empty links would become empty lines in the add sheet: "a", "", "b" gives two lines, not
    // three.
    QStringList kept;
    for (const QString &link : links) {
        if (!link.isEmpty())
            kept << link;
    }
    return kept.join(QLatin1Char('\n'));
}

void AddTaskResultForm::openRetry(const QStringList &links)
{
    const QString text = retryText(links);
    if (!text.isEmpty())
        emit retryRequested(text);
}

} // namespace quorvel
