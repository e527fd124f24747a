/*
 * Copies the alert's texts and resolves them on each read, so a change of language needs only
 * textsChanged for the bindings to fetch them again.
 */
#include "Quorvel/foundation/ui/AlertTexts.h"

#include "Quorvel/foundation/ui/Alert.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

namespace quorvel {

AlertTexts::AlertTexts(const Alert &alert, QObject *parent)
    : QObject(parent)
    , m_title(alert.title)
    , m_message(alert.message)
{
    for (const Alert::Button &button : alert.buttons)
        m_buttons.append(button.title);
    // The connection ends with this object, its receiver.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &AlertTexts::textsChanged);
}

QStringList AlertTexts::buttonTitles() const
{
    QStringList titles;
    for (const UiText &button : m_buttons)
        titles.append(button.text());
    return titles;
}

} // namespace quorvel
