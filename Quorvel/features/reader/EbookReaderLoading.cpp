#include "Quorvel/features/reader/EbookReaderLoading.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/components/DisplayFormatters.h"
#include "Quorvel/features/reader/EbookReaderModel.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

#include <algorithm>

namespace quorvel {

EbookReaderLoading::EbookReaderLoading(EbookReaderModel *model, QObject *parent) : QObject(parent), m_model(model)
{
    // The error is looked up here: it reads the new language at once.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &EbookReaderLoading::changed);
}

bool EbookReaderLoading::isLoading() const
{
    return m_model && m_model->isLoading();
}

bool EbookReaderLoading::loadHasTotal() const
{
    return m_model && m_model->loadProgress() && m_model->loadProgress()->second >= 1;
}

double EbookReaderLoading::loadFraction() const
{
    if (!loadHasTotal())
        return 0;
    const auto [done, total] = *m_model->loadProgress();
    return std::clamp(double(done) / double(total), 0.0, 1.0);
}

QString EbookReaderLoading::loadBytesText() const
{
    if (!loadHasTotal())
        return {};
    const auto [done, total] = *m_model->loadProgress();
    return formatFileSize(done) + QStringLiteral(" / ") + formatFileSize(total);
}

bool EbookReaderLoading::showsError() const
{
    return m_model && !m_model->isLoading() && m_model->errorMessage().has_value();
}

QString EbookReaderLoading::errorText() const
{
    // The message is a key of the tables when it has an entry there, and shown as it is
    // otherwise; it is never a format.
    return showsError() ? czk::AppLanguageBundle::localized(*m_model->errorMessage()) : QString();
}

} // namespace quorvel
