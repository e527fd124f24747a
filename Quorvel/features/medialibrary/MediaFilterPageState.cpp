/*
 * Keeps the view-side state of a browse page and turns the model's lists into chip rows. The
 * selected year and category live in the model; the gender, the letter and the people limit live
 * here. Signals from the model and from the interface language are relayed as one `changed`, on
 * which the view reads the derived lists again, since they are computed on each read and not
 * cached. Date chips travel as their Chinese titles, and `yearValue` turns a title back into the
 * value the model takes.
 */
#include "Quorvel/features/medialibrary/MediaFilterPageState.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/ui/ScreenServices.h"
#include "Quorvel/foundation/ui/UiLanguage.h"
#include "platform/async/Clock.h"

namespace quorvel {

MediaFilterPageState::MediaFilterPageState(QObject *parent) : QObject(parent)
{
    // The chips' texts are read again in the new language.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &MediaFilterPageState::changed);
}

void MediaFilterPageState::setModel(MediaFilterModel *model)
{
    // Setting the same model again must not connect its signals a second time.
    if (model == m_model)
        return;
    // Passing `this` as receiver also drops the lambda connection below, because `this` is its
    // context object. Without it an old model could still trigger a refresh from the new one.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (m_model) {
        // Starts from the new model's category, so its first `choicesChanged` resets the limit
        // only if the category really differs.
        m_lastCategory = m_model->selectedCategoryId();
        connect(m_model, &MediaFilterModel::peopleChanged, this, &MediaFilterPageState::changed);
        connect(m_model, &MediaFilterModel::facetsChanged, this, &MediaFilterPageState::changed);
        connect(m_model, &MediaFilterModel::choicesChanged, this, [this] {
            // `choicesChanged` covers other choices too, such as the year. Only a new category
            // brings another set of people, so only then does the expanded list shrink back to one
            // step.
            if (m_model->selectedCategoryId() != m_lastCategory) {
                m_lastCategory = m_model->selectedCategoryId();
                resetPeopleLimit();
            }
            emit changed();
        });
    }
    emit modelChanged();
    emit changed();
}

QVariant MediaFilterPageState::selectedGenderValue() const
{
    return m_selectedGender ? QVariant(*m_selectedGender) : QVariant();
}

QVariant MediaFilterPageState::selectedLetterValue() const
{
    return m_selectedLetter ? QVariant(*m_selectedLetter) : QVariant();
}

QStringList MediaFilterPageState::visibleNames() const
{
    if (!m_model)
        return {};
    if (!m_selectedLetter)
        return m_model->names();
    QStringList shown;
    for (const QString &name : m_model->names()) {
        // The letter is matched against the model's index, and a name absent from it falls under
        // "#".
        if (m_model->initialByName().value(name, QStringLiteral("#")) == *m_selectedLetter)
            shown.append(name);
    }
    return shown;
}

QVariantList MediaFilterPageState::personChips() const
{
    QVariantList chips;
    const QStringList names = visibleNames();
    // `visibleNames` is empty without a model, so the loop body never reaches a null `m_model`.
    // With 500 names the limit of 240 gives 240 chips, and one more step gives 480.
    for (qsizetype i = 0; i < names.size() && i < m_relatedPeopleLimit; ++i) {
        const QString role = m_model->roleOf(names[i]);
        chips << QVariantMap{
            {QStringLiteral("name"), names[i]},
            {QStringLiteral("role"),
             role.isEmpty() ? QString() : czk::AppLanguageBundle::localizedFormat(QStringLiteral("（%@）"), role)}};
    }
    return chips;
}

QString MediaFilterPageState::currentYear() const
{
    // The model's clock decides when there is one. The year is taken in local time: 20:00 UTC on
    // 31 December 2024 is already 2025 at UTC+8.
    const QDateTime now = m_model ? m_model->services().clock->now() : QDateTime::currentDateTimeUtc();
    return QString::number(now.toLocalTime().date().year());
}

QStringList MediaFilterPageState::dateOptions() const
{
    QStringList options{QStringLiteral("全部"), QStringLiteral("本年")};
    if (!m_model)
        return options;
    const QString year = currentYear();
    for (const QString &entry : m_model->years()) {
        // The current year is already offered as "本年", and a second chip for it would show as
        // chosen together with that one.
        if (entry == year)
            continue;
        const bool fourDigits = entry.size() == 4 && std::all_of(entry.begin(), entry.end(), [](QChar c) {
            return c.isDigit() || c.category() == QChar::Number_Letter || c.category() == QChar::Number_Other;
        });
        // Only a four-digit entry gets the suffix: "1998" becomes "1998年", while any other text
        // passes unchanged.
        options << (fourDigits ? entry + QStringLiteral("年") : entry);
    }
    return options;
}

QStringList MediaFilterPageState::letters() const
{
    QStringList all;
    for (char c = 'A'; c <= 'Z'; ++c)
        all << QString(QLatin1Char(c));
    all << QStringLiteral("#");
    return all;
}

QStringList MediaFilterPageState::genders() const
{
    return {QStringLiteral("男"), QStringLiteral("女"), QStringLiteral("组合")};
}

std::optional<QString> MediaFilterPageState::yearValue(const QString &title) const
{
    if (title == QStringLiteral("全部"))
        return std::nullopt;
    if (title == QStringLiteral("本年"))
        return currentYear();
    // Undoes the suffix from `dateOptions`: "1998年" gives "1998".
    if (title.endsWith(QStringLiteral("年")))
        return title.chopped(1);
    return title;
}

QString MediaFilterPageState::dateOptionText(const QString &title) const
{
    const std::optional<QString> year = yearValue(title);
    // Only suffixed years match: "1998年" gives "1998" and is formatted. "本年" gives the current
    // year but differs from it plus "年", so it is translated as a whole, as is "全部".
    if (year && title == *year + QStringLiteral("年"))
        return czk::AppLanguageBundle::localizedFormat(QStringLiteral("%@年"), *year);
    return czk::AppLanguageBundle::localized(title);
}

QVariant MediaFilterPageState::yearValueOf(const QString &title) const
{
    const auto value = yearValue(title);
    return value ? QVariant(*value) : QVariant();
}

bool MediaFilterPageState::isYearChosen(const QString &title) const
{
    // Two empty optionals compare equal, so "全部" reads as chosen while the model has no year.
    return m_model && m_model->selectedYear == yearValue(title);
}

void MediaFilterPageState::chooseYear(const QString &title)
{
    if (m_model)
        m_model->chooseYear(yearValueOf(title));
}

void MediaFilterPageState::chooseGender(const QVariant &gender)
{
    // An undefined or null value from QML clears the choice. The model is not told, so no reload
    // follows.
    m_selectedGender = gender.isValid() && !gender.isNull() ? std::optional<QString>(gender.toString()) : std::nullopt;
    emit changed();
}

void MediaFilterPageState::toggleLetter(const QString &letter, bool isAll)
{
    // A second tap on the chosen letter clears it, just as the "all" chip does.
    if (isAll || m_selectedLetter == letter)
        m_selectedLetter.reset();
    else
        m_selectedLetter = letter;
    resetPeopleLimit();
    emit changed();
}

void MediaFilterPageState::showMorePeople()
{
    m_relatedPeopleLimit += kPeopleStep;
    emit changed();
}

// Emits nothing itself; the callers emit `changed` once their other state is set.
void MediaFilterPageState::resetPeopleLimit()
{
    m_relatedPeopleLimit = kPeopleStep;
}

} // namespace quorvel
