#pragma once

#include "Quorvel/features/medialibrary/MediaFilterModel.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqml.h>

namespace quorvel {

// What a browse page of either library keeps of its own beside its model: the gender chip (a highlight only), the
// people index letter (a local narrowing) and how many people chips show, with the lists the
// chip rows draw. The view makes one per page. Main thread.
class MediaFilterPageState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quorvel::MediaFilterModel *model READ model WRITE setModel NOTIFY modelChanged FINAL)
    Q_PROPERTY(QVariant selectedGender READ selectedGenderValue NOTIFY changed FINAL)
    Q_PROPERTY(QVariant selectedLetter READ selectedLetterValue NOTIFY changed FINAL)
    Q_PROPERTY(int relatedPeopleLimit READ relatedPeopleLimit NOTIFY changed FINAL)
    // [{name, role}] of the person chips shown: the first `relatedPeopleLimit` visible names;
    // `role` is "（roles）" or empty.
    Q_PROPERTY(QVariantList personChips READ personChips NOTIFY changed FINAL)
    Q_PROPERTY(bool showsMorePeople READ showsMorePeople NOTIFY changed FINAL)
    Q_PROPERTY(QStringList dateOptions READ dateOptions NOTIFY changed FINAL)
    Q_PROPERTY(QStringList letters READ letters CONSTANT FINAL)
    Q_PROPERTY(QStringList genders READ genders CONSTANT FINAL)
public:
    static constexpr int kPeopleStep = 240;

    explicit MediaFilterPageState(QObject *parent = nullptr);

    MediaFilterModel *model() const { return m_model; }
    void setModel(MediaFilterModel *model);
    const std::optional<QString> &selectedGender() const { return m_selectedGender; }
    const std::optional<QString> &selectedLetter() const { return m_selectedLetter; }
    int relatedPeopleLimit() const { return m_relatedPeopleLimit; }
    // The model's names, narrowed to the chosen letter (a name without a letter counts as "#").
    QStringList visibleNames() const;
    QVariantList personChips() const;
    bool showsMorePeople() const { return visibleNames().size() > m_relatedPeopleLimit; }
    // "全部", "本年", then the model's years without the current one, four-digit years with "年".
    QStringList dateOptions() const;
    QStringList letters() const;
    QStringList genders() const;

    // The year a date chip stands for: none for "全部", the current year for "本年".
    std::optional<QString> yearValue(const QString &title) const;
    Q_INVOKABLE QVariant yearValueOf(const QString &title) const;
    // What a chip of `dateOptions` reads in the interface language: "2025年" is "2025" in English
    // (the option itself stays the key that `yearValue` reads).
    Q_INVOKABLE QString dateOptionText(const QString &title) const;
    Q_INVOKABLE bool isYearChosen(const QString &title) const;
    Q_INVOKABLE void chooseYear(const QString &title);
    Q_INVOKABLE void chooseGender(const QVariant &gender);
    Q_INVOKABLE void toggleLetter(const QString &letter, bool isAll);
    Q_INVOKABLE void showMorePeople();

signals:
    void modelChanged();
    void changed();

private:
    QVariant selectedGenderValue() const;
    QVariant selectedLetterValue() const;
    void resetPeopleLimit();
    QString currentYear() const;

    QPointer<MediaFilterModel> m_model;
    std::optional<QString> m_selectedGender;
    std::optional<QString> m_selectedLetter;
    int m_relatedPeopleLimit = kPeopleStep;
    std::optional<qint64> m_lastCategory;
};

} // namespace quorvel
