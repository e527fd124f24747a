/*
 * Drives the edit sheet: it turns the values of a MediaEditModel into rows and labels for the
 * interface, passes edits back to it, and runs the pickers and alerts over the sheet host. The
 * model is made on first use, and its changed signal comes back through modelDidChange, which
 * refreshes the sheet, opens language suggestions and shows a failed check. Stored values are the
 * untranslated keys, and labels are localized when they are read, so a change of interface
 * language needs just a formChanged. Pickers run one at a time through runPicker. Coroutines test
 * a QPointer after each wait, as the sheet may be gone by then.
 */
#include "Quorvel/features/medialibrary/MediaEditSheetState.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/Blanks.h"
#include "CoreZarnKit/support/Graphemes.h"
#include "Quorvel/features/medialibrary/CountryRegionPickerModel.h"
#include "Quorvel/features/medialibrary/LanguagePickerModel.h"
#include "Quorvel/features/medialibrary/ListenFilePickerViewModel.h"
#include "Quorvel/features/medialibrary/MediaDatePanelModel.h"
#include "Quorvel/features/medialibrary/MediaOptionText.h"
#include "Quorvel/features/medialibrary/MediaPickerSheets.h"
#include "Quorvel/foundation/ui/Alert.h"
#include "Quorvel/foundation/ui/ScreenServices.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "Quorvel/foundation/ui/SheetHost.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

#include <QVariantMap>

namespace quorvel {

namespace {

using czk::AppLanguageBundle;

constexpr int kLanguageSuggestionLimit = 6;
// Used both to read the stored release date and to write a picked one, so the panel can always
// reopen on what it stored.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// The bar separates the options because some of them contain a space, such as "5.1 环绕". Empty
// parts are kept, so a stray bar would add an empty option.
QStringList words(const char *spaced)
{
    return QString::fromUtf8(spaced).split(QLatin1Char('|'));
}

// The id stays the key, which is what gets stored, and only the name follows the interface
// language.
QVariantList optionCells(const QStringList &keys)
{
    QVariantList cells;
    for (const QString &key : keys)
        cells << QVariantMap{{QStringLiteral("id"), key}, {QStringLiteral("name"), localizedLabel(key)}};
    return cells;
}

} // namespace

// The position in the table is the kind: 0 version, 1 timbre, 2 track, 3 scene. extraValue and
// setExtraValue switch on the same numbers, so a reordered or added row needs both changed too. A
// kind out of range falls back to 0, like the default branches there.
const MediaExtraKind &mediaExtraKind(int kind)
{
    // Static, so the lists are built once and the returned reference stays valid.
    static const MediaExtraKind kinds[4] = {
        {"版本", "如 原版",
         words("原版|现场版|Remix|伴奏|翻唱|纯音乐|不插电|DJ版|网络版|高潮版|完整版|加长版|重制版|Demo|铃声版")},
        {"音质", "如 无损", words("无损|高解析|母带|FLAC|APE|320K|128K|高品|标准|SQ|HQ")},
        {"声道", "如 立体声", words("立体声|单声道|双声道|2.1|5.1 环绕|7.1 环绕|环绕声|全景声")},
        {"场景", "如 学习",
         words("学习|工作|运动|健身|瑜伽|睡眠|助眠|冥想|驾车|通勤|旅行|咖啡厅|派对|放松|阅读|做饭|游戏|雨天")},
    };
    return kinds[kind >= 0 && kind < 4 ? kind : 0];
}

// The current date is kept as a function and not as a value, so a sheet left open past midnight
// still gets the right day.
MediaEditSheetState::MediaEditSheetState(ScreenServices services, czk::ListenDetail detail, SheetHost *host,
                                         MediaEditLibrary library, QObject *parent)
    : QObject(parent), m_services(services), m_detail(std::move(detail)), m_host(host), m_library(std::move(library)),
      m_today([] { return QDate::currentDate(); })
{
    // The rows and labels are localized as they are built, so they have to be read again when the
    // language changes.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &MediaEditSheetState::formChanged);
}

MediaEditSheetState::~MediaEditSheetState()
{
    m_lifetime.cancel();
}

// Accessors go through here, so whichever runs first creates the model.
MediaEditModel *MediaEditSheetState::model()
{
    if (!m_model) {
        m_model = m_library.makeModel(m_services, m_detail);
        // Recorded before the signal is connected, so the first change of another field is not
        // taken for a change of language.
        m_lastLanguage = m_model->language();
        connect(m_model.get(), &MediaEditModel::changed, this, &MediaEditSheetState::modelDidChange);
    }
    return m_model.get();
}

void MediaEditSheetState::modelDidChange()
{
    // changed does not say which field it is about, so the language is compared with the last one
    // seen. Any new language opens the suggestions, or closes them when none match.
    if (m_model->language() != m_lastLanguage) {
        m_lastLanguage = m_model->language();
        setShowLangSuggest(!languageSuggestionNames().isEmpty());
    }
    emit formChanged();
    if (m_model->validationMessage() && !m_alertShown && m_host) {
        // Set before the coroutine starts, because it runs at once up to its first wait, and the
        // message stays set while the alert is open: further changes would otherwise stack a
        // second alert.
        m_alertShown = true;
        auto task = showValidation();
        Q_UNUSED(task);
    }
}

QCoro::Task<void> MediaEditSheetState::showValidation()
{
    QPointer<MediaEditSheetState> self(this);
    const Alert alert{UiText::key(QStringLiteral("提示")),
                      UiText::composed([self] { return self && self->m_model ? self->m_model->validationText() : QString(); }),
                      {{UiText::key(QStringLiteral("好")), true}}};
    co_await presentAlert(*m_host, alert, m_lifetime.child(), this);
    if (!self)
        co_return;
    self->m_alertShown = false;
    // Clearing emits changed and so re-enters modelDidChange; the message is already gone by then,
    // so no new alert opens.
    self->m_model->clearValidationMessage();
}

// Closes the sheet, asking first if there are edits to lose. While an alert is open further calls
// do nothing, and without a host there is no place to ask, so the sheet is left directly.
void MediaEditSheetState::escape()
{
    if (m_askingToLeave || m_alertShown)
        return;
    if (!model()->hasEdits() || !m_host) {
        emit left();
        return;
    }
    auto task = askBeforeLeaving();
    Q_UNUSED(task);
}

QCoro::Task<void> MediaEditSheetState::askBeforeLeaving()
{
    QPointer<MediaEditSheetState> self(this);
    m_askingToLeave = true;
    // Return keeps editing: only a deliberate choice drops what was typed.
    const Alert alert{UiText::key(QStringLiteral("放弃修改？")),
                      UiText::key(QStringLiteral("已编辑的内容尚未保存，离开后将不会保留。")),
                      {{UiText::key(QStringLiteral("放弃修改")), false, true}, {UiText::key(QStringLiteral("继续编辑")), true}}};
    const std::optional<int> answer = co_await presentAlert(*m_host, alert, m_lifetime.child(), this);
    if (!self)
        co_return;
    self->m_askingToLeave = false;
    // 0 is the first button, which drops the edits. The second button gives 1 and an alert closed
    // without an answer gives nothing; both keep the sheet. The signal comes last because its
    // receiver may delete this object.
    if (answer == 0)
        emit self->left();
}

QStringList MediaEditSheetState::ratingOptions() const
{
    // The 21 texts from "10" and "9.5" down to "0", built once.
    static const QStringList options = ratingScoreLabels(10, 0, -0.5);
    return options;
}

QVariantList MediaEditSheetState::ratingCells()
{
    QVariantList cells;
    // Each platform gets a cell, rated or not; without a rating the text is empty.
    for (const czk::ListenRatingPlatform platform : czk::kAllListenRatingPlatforms) {
        const qint64 raw = czk::toRaw(platform);
        cells << QVariantMap{{QStringLiteral("platform"), raw},
                             {QStringLiteral("label"), AppLanguageBundle::localized(czk::title(platform))},
                             {QStringLiteral("text"), model()->ratings().value(raw)}};
    }
    return cells;
}

void MediaEditSheetState::setOpenRating(int platform)
{
    if (setIfChanged(m_openRating, platform))
        emit openRatingChanged();
}

void MediaEditSheetState::toggleRatingPopover(int platform)
{
    // -1 stands for no open popover. Opening one platform's closes another's, since a single
    // number is kept.
    setOpenRating(m_openRating == platform ? -1 : platform);
}

// Choosing the score already set takes the rating away. The texts are compared, not the numbers:
// with "9.50" typed, choosing "9.5" replaces the text and does not remove it.
void MediaEditSheetState::chooseRating(const QString &option, int platform)
{
    const auto &ratings = model()->ratings();
    if (ratings.contains(platform) && ratings.value(platform) == option)
        model()->removeRating(platform);
    else
        model()->setRating(platform, option);
    setOpenRating(-1);
}

void MediaEditSheetState::setRatingText(int platform, const QString &text)
{
    // An emptied field stays in the model as an empty entry, which neither counts as an edit nor
    // is sent.
    model()->setRating(platform, text);
}

QVariantList MediaEditSheetState::typeChips()
{
    QList<qint64> ids(model()->selectedTypeIds().begin(), model()->selectedTypeIds().end());
    // A set has no order of its own: the chips stand by id, so they keep their places.
    std::sort(ids.begin(), ids.end());
    QVariantList chips;
    for (const qint64 id : ids)
        chips << QVariantMap{{QStringLiteral("id"), id}, {QStringLiteral("name"), model()->typeDisplayName(id)}};
    return chips;
}

void MediaEditSheetState::removeTypeTag(qint64 id)
{
    // Works on a copy that is then set as a whole; an id that was not selected leaves the set
    // equal, and the model stays silent.
    QSet<qint64> ids = model()->selectedTypeIds();
    ids.remove(id);
    model()->setSelectedTypeIds(std::move(ids));
}

QVariantList MediaEditSheetState::personChips()
{
    QVariantList chips;
    for (const MediaEditModel::PersonEntry &person : model()->people())
        chips << QVariantMap{
            {QStringLiteral("uid"), person.id.toString()},
            {QStringLiteral("text"), AppLanguageBundle::localizedFormat(QStringLiteral("%@（%@）"), person.name,
                                                                        model()->categoryName(person.categoryId))}};
    return chips;
}

void MediaEditSheetState::removePerson(const QString &uid)
{
    QList<MediaEditModel::PersonEntry> people = model()->people();
    people.removeIf([&](const MediaEditModel::PersonEntry &person) { return person.id.toString() == uid; });
    model()->setPeople(std::move(people));
}

void MediaEditSheetState::removeCover()
{
    // Both parts go together: the missing thumbnail empties the preview and the missing pick code
    // removes the cover from what is saved.
    model()->setCover(std::nullopt, std::nullopt);
}

void MediaEditSheetState::setDescriptionText(const QString &text)
{
    // The limit counts graphemes, as descriptionCount does, so an emoji made of several code units
    // counts once and is never cut in half.
    model()->setDescription(text.left(czk::graphemePrefixLength(text, kDescriptionLimit)));
    // The editor shows what was kept, even when the model's text did not change.
    emit formChanged();
}

QString MediaEditSheetState::descriptionCount()
{
    return AppLanguageBundle::localizedFormat(QStringLiteral("%lld/%lld"), qint64(czk::graphemeCount(model()->description())),
                                              qint64(kDescriptionLimit));
}

QString MediaEditSheetState::countryLabel()
{
    return localizedLabel(model()->country());
}

QString MediaEditSheetState::languageLabel()
{
    return localizedLabel(model()->language());
}

void MediaEditSheetState::setLanguageTyped(const QString &typed)
{
    model()->setLanguage(canonicalOption(typed, model()->language(), languageOptions()));
}

QStringList MediaEditSheetState::languageSuggestionNames()
{
    // The search runs on the localized label of the stored language, while the returned names are
    // keys. A key matches by itself or by its label, so typing works in either form.
    const QString q = czk::trimmedBlanks(localizedLabel(model()->language())).toString();
    QStringList names;
    if (q.isEmpty())
        return names;
    for (const QString &name : languageOptions()) {
        const QString label = localizedLabel(name);
        // An exact match is what the field already holds, so it is not offered again.
        if (name == q || label == q)
            continue;
        if (name.contains(q, Qt::CaseInsensitive) || label.contains(q, Qt::CaseInsensitive))
            names << name;
        // Options are taken in the order of languageOptions, and the search stops at the sixth
        // match.
        if (names.size() == kLanguageSuggestionLimit)
            break;
    }
    return names;
}

QVariantList MediaEditSheetState::languageSuggestions()
{
    return optionCells(languageSuggestionNames());
}

void MediaEditSheetState::setShowLangSuggest(bool shown)
{
    if (setIfChanged(m_showLangSuggest, shown))
        emit showLangSuggestChanged();
}

void MediaEditSheetState::chooseLanguageSuggestion(const QString &name)
{
    model()->setLanguage(name);
    // Has to follow setLanguage: the model's change runs modelDidChange, which may open the
    // suggestions again for the name just chosen.
    setShowLangSuggest(false);
}

QString MediaEditSheetState::extraValue(int kind)
{
    switch (kind) {
    case 1:
        return model()->timbre();
    case 2:
        return model()->track();
    case 3:
        return model()->scene();
    default:
        return model()->version();
    }
}

QVariantList MediaEditSheetState::extraFields()
{
    QVariantList fields;
    for (int kind = 0; kind < 4; ++kind) {
        const MediaExtraKind &info = mediaExtraKind(kind);
        const QString value = extraValue(kind);
        // "value" is the localized text to show, "key" the stored one, which can be compared with
        // the ids of the options to mark the chosen one.
        fields << QVariantMap{{QStringLiteral("kind"), kind},
                              {QStringLiteral("label"), QString::fromUtf8(info.label)},
                              {QStringLiteral("placeholder"), QString::fromUtf8(info.placeholder)},
                              {QStringLiteral("value"), localizedLabel(value)},
                              {QStringLiteral("key"), value},
                              {QStringLiteral("options"), optionCells(info.options)}};
    }
    return fields;
}

void MediaEditSheetState::setExtraValue(int kind, const QString &value)
{
    switch (kind) {
    case 1:
        model()->setTimbre(value);
        break;
    case 2:
        model()->setTrack(value);
        break;
    case 3:
        model()->setScene(value);
        break;
    default:
        model()->setVersion(value);
        break;
    }
}

void MediaEditSheetState::setExtraTyped(int kind, const QString &typed)
{
    // Passes the stored value and the kind's options along with the typed text, so that
    // canonicalOption decides what is stored.
    setExtraValue(kind, canonicalOption(typed, extraValue(kind), mediaExtraKind(kind).options));
}

void MediaEditSheetState::chooseCommonValue(int kind, const QString &option)
{
    // Choosing the value already set clears it: "原版" chosen twice leaves the version empty.
    setExtraValue(kind, extraValue(kind) == option ? QString() : option);
}

QDate MediaEditSheetState::releaseDateForPanel()
{
    const QDate parsed = QDate::fromString(model()->releaseDate(), kDateFormat);
    // An empty date, or a text that is not in the stored format, opens the panel on today.
    return parsed.isValid() ? parsed : m_today();
}

void MediaEditSheetState::toggleDatePanel()
{
    if (m_datePanel) {
        closeDatePanel();
        return;
    }
    m_datePanel = new MediaDatePanelModel(releaseDateForPanel(), m_today, this);
    // The picked date goes into the form at once, and the panel stays open until it is toggled or
    // closed.
    connect(m_datePanel, &MediaDatePanelModel::datePicked, this,
            [this](QDate date) { model()->setReleaseDate(date.toString(kDateFormat)); });
    emit datePanelChanged();
}

void MediaEditSheetState::closeDatePanel()
{
    if (!m_datePanel)
        return;
    // Deleted later and not at once, so the panel may be closed from within one of its own
    // signals. The pointer is cleared before the signal, so whoever reads it in answer finds no
    // panel.
    m_datePanel->deleteLater();
    m_datePanel = nullptr;
    emit datePanelChanged();
}

void MediaEditSheetState::clearReleaseDate()
{
    model()->setReleaseDate(QString());
    // An open panel would go on showing the date that was just removed.
    closeDatePanel();
}

void MediaEditSheetState::pickCover()
{
    auto task = runPicker(QStringLiteral("cover"));
    Q_UNUSED(task);
}

void MediaEditSheetState::pickTypes()
{
    auto task = runPicker(QStringLiteral("types"));
    Q_UNUSED(task);
}

void MediaEditSheetState::pickPeople()
{
    auto task = runPicker(QStringLiteral("people"));
    Q_UNUSED(task);
}

void MediaEditSheetState::pickCountry()
{
    auto task = runPicker(QStringLiteral("country"));
    Q_UNUSED(task);
}

void MediaEditSheetState::pickLanguage()
{
    setShowLangSuggest(false);
    auto task = runPicker(QStringLiteral("language"));
    Q_UNUSED(task);
}

// Runs the picker of the given kind and writes its answer into the form. A picker closed without a
// choice returns nothing and leaves the form as it is. The kind is taken by value because the
// coroutine outlives the call that started it.
QCoro::Task<void> MediaEditSheetState::runPicker(QString kind)
{
    // One picker at a time: a second request while one is open is dropped, not queued.
    if (m_picking || !m_host)
        co_return;
    m_picking = true;
    QPointer<MediaEditSheetState> self(this);
    SheetHost *host = m_host;
    // The model belongs to this object, so after each wait `self` has to be tested before this
    // pointer is used.
    MediaEditModel *form = model();
    const platform::CancelToken token = m_lifetime.child();
    if (kind == QLatin1String("cover")) {
        // The picker's model lives in the coroutine's frame, so it lasts until the sheet has
        // answered. The views get just its address; the same holds for the country and language
        // pickers.
        ListenFilePickerViewModel picker(m_services, ListenFilePickerViewModel::Mode::imageSingle);
        const std::optional<QList<czk::FileItem>> picked = co_await host->ask<QList<czk::FileItem>>(
            m_library.coverPickerView,
            {{QStringLiteral("model"), QVariant::fromValue(&picker)},
             {QStringLiteral("title"), QStringLiteral("从网盘选择封面")}},
            token, SheetHost::Presentation::automatic, this);
        if (!self)
            co_return;
        // An empty selection counts as no choice and keeps the current cover.
        if (picked && !picked->isEmpty())
            form->setCover(picked->front().pickCode, picked->front().thumbURL);
    } else if (kind == QLatin1String("country")) {
        CountryRegionPickerModel picker(m_services.defaults, m_library.countryRecentKey, form->country());
        const std::optional<QString> name = co_await host->ask<QString>(
            m_library.countryPickerView,
            {{QStringLiteral("model"), QVariant::fromValue(&picker)}}, token, SheetHost::Presentation::automatic, this);
        if (!self)
            co_return;
        if (name)
            form->setCountry(*name);
    } else if (kind == QLatin1String("language")) {
        LanguagePickerModel picker(form->language());
        const std::optional<QString> name = co_await host->ask<QString>(
            m_library.languagePickerView,
            {{QStringLiteral("model"), QVariant::fromValue(&picker)}}, token, SheetHost::Presentation::automatic, this);
        if (!self)
            co_return;
        if (name)
            form->setLanguage(*name);
    } else if (kind == QLatin1String("types")) {
        QList<qint64> selected(form->selectedTypeIds().begin(), form->selectedTypeIds().end());
        // Gives the picker the same order as the chips.
        std::sort(selected.begin(), selected.end());
        const std::optional<QList<qint64>> chosen =
            co_await presentMediaTypePicker(*host, m_services, m_library.pickers, std::move(selected), token, this);
        if (!self)
            co_return;
        if (chosen) {
            form->setSelectedTypeIds(QSet<qint64>(chosen->begin(), chosen->end()));
            // The picker may have changed the type tree on the service.
            form->startLoadOptions();
        }
    } else {
        QList<MediaPersonPickerViewModel::Person> initial;
        for (const MediaEditModel::PersonEntry &person : form->people())
            initial.append({person.categoryId, person.name});
        const std::optional<QList<MediaPersonPickerViewModel::Person>> chosen =
            co_await presentMediaPersonPicker(*host, m_services, m_library.pickers, std::move(initial), token, this);
        if (!self)
            co_return;
        if (chosen) {
            // Every person an entry of its own, with a new identity.
            QList<MediaEditModel::PersonEntry> people;
            for (const MediaPersonPickerViewModel::Person &person : *chosen)
                people.append({QUuid::createUuid(), person.categoryId, person.name});
            form->setPeople(std::move(people));
            // The picker may have added or renamed roles on the service.
            form->startLoadOptions();
        }
    }
    // Not reached when the object has gone, as each branch returns before it in that case.
    self->m_picking = false;
}

void MediaEditSheetState::shown()
{
    // Also creates the model if nothing has asked for it yet.
    model()->startLoadOptions();
}

void MediaEditSheetState::save()
{
    MediaEditModel *form = model();
    // The model does not refuse a second save itself, so this test is what keeps a double click
    // from sending the form twice.
    if (form->isSaving())
        return;
    QPointer<MediaEditSheetState> self(this);
    // A failed check does not call back here; it reaches the user through changed and the alert in
    // modelDidChange. On success saved is emitted while the model still reports saving, and a
    // receiver may delete this sheet, because the model tests its own pointer afterwards.
    auto task = form->save([self] {
        if (self)
            emit self->saved();
    });
    Q_UNUSED(task);
}

} // namespace quorvel
