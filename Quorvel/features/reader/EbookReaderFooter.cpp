/*
 * Formats the model's pair of current page and total pages as the footer's texts and its bar
 * fraction. No value is stored: each getter asks the model again, so changed() is all a view needs
 * to catch up. Once the model is gone, the position reads as page 1 of 1 and the chapter text is
 * empty.
 */
#include "Quorvel/features/reader/EbookReaderFooter.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/features/reader/EbookReaderModel.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

namespace quorvel {

namespace {

std::pair<qint64, qint64> progressOf(const EbookReaderModel *model)
{
    return model ? model->bookProgress() : std::pair<qint64, qint64>{1, 1};
}

} // namespace

EbookReaderFooter::EbookReaderFooter(EbookReaderModel *model, QObject *parent) : QObject(parent), m_model(model)
{
    // The page line is made here: it reads the new language at once.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &EbookReaderFooter::changed);
}

QString EbookReaderFooter::percentFor(qint64 current, qint64 total)
{
    // 30 of 120 gives "25.0%"; 1 of 1 gives "100.0%", and so would 1 of 0.
    const double fraction = double(current) / double(total < 2 ? 1 : total);
    return QString::asprintf("%.1f%%", fraction * 100);
}

QString EbookReaderFooter::pageNumberText() const
{
    const auto [current, total] = progressOf(m_model);
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("第%lld页 / 共%lld页"), current, total);
}

QString EbookReaderFooter::remainingText() const
{
    return m_model ? m_model->pagesLeftInChapterText() : QString();
}

QString EbookReaderFooter::percentText() const
{
    const auto [current, total] = progressOf(m_model);
    return percentFor(current, total);
}

double EbookReaderFooter::fraction() const
{
    const auto [current, total] = progressOf(m_model);
    return double(current) / double(total < 2 ? 1 : total);
}

} // namespace quorvel
