/*
 * Steps through the introduction's pages and builds its translated version line.
 */
#include "Quorvel/features/onboarding/OnboardingViewModel.h"

#include "Quorvel/foundation/ui/UiLanguage.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"

#include <QCoreApplication>

namespace quorvel {

OnboardingViewModel::OnboardingViewModel(QObject *parent)
    : OnboardingViewModel(1, QCoreApplication::applicationVersion(), parent)
{
}

// A negative lastStep becomes 0, which leaves one page that the first advance() completes.
OnboardingViewModel::OnboardingViewModel(int lastStep, QString version, QObject *parent)
    : QObject(parent), m_lastStep(qMax(0, lastStep)), m_version(std::move(version))
{
    // The line is translated when read, so a language change must tell its readers to fetch it
    // again.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &OnboardingViewModel::versionLineChanged);
}

QString OnboardingViewModel::versionLine() const
{
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("版本 %@"),
                                                  m_version.isEmpty() ? QStringLiteral("-") : m_version);
}

void OnboardingViewModel::advance()
{
    // With m_lastStep 1, the first call moves 0 to 1 and the second emits completed.
    if (m_step < m_lastStep) {
        ++m_step;
        emit stepChanged();
        return;
    }
    emit completed();
}

} // namespace quorvel
