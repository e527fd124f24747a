#pragma once

#include "CoreZarnKit/medialibrary/MediaLibraryDetails.h"
#include "Quorvel/features/medialibrary/MediaDatePanelModel.h"
#include "Quorvel/features/medialibrary/MediaEditModel.h"
#include "Quorvel/features/medialibrary/MediaPickerService.h"
#include "Quorvel/foundation/ui/ScreenServices.h"
#include "platform/async/CancelToken.h"

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace quorvel {

class SheetHost;

// The extra-information fields of the edit sheet by kind (0 version, 1 sound quality, 2
// channels, 3 scene): label, placeholder and the common values offered (stored as keys).
struct MediaExtraKind {
    const char *label;
    const char *placeholder;
    QStringList options;
};
const MediaExtraKind &mediaExtraKind(int kind);

// What tells one library's edit sheet from another's: its form, its country picker and where
// that keeps its recent names, its language picker, its person and type pickers, and the file
// picker that picks a cover.
struct MediaEditLibrary {
    // The library's own form of the entry.
    std::unique_ptr<MediaEditModel> (*makeModel)(ScreenServices services, const czk::ListenDetail &detail) = nullptr;
    QUrl countryPickerView;
    QString countryRecentKey;
    QUrl languagePickerView;
    MediaPickerLibrary pickers;
    // The cloud-file picker's view, opened in its image mode.
    QUrl coverPickerView;
};

// The rules of the sheet that edits one entry of a media library, beside its form model:
// what each row shows (cover, type and person chips, rating cells, the description's count,
// the language's label and suggestions, the common values), what a typed or picked value
// stores, the popover of the ratings, the pickers it stacks over itself (cover, types, people,
// country, language) and what each hands back, the release-date panel, the save and its
// "提示". Given to the sheet as `sheet`, so what it opens stacks over the sheet. Each library
// names its own (ListenEditSheetState, WatchEditSheetState). Main thread.
class MediaEditSheetState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by a library's detail page")
    Q_PROPERTY(quorvel::MediaEditModel *model READ model CONSTANT FINAL)
    Q_PROPERTY(QStringList ratingOptions READ ratingOptions CONSTANT FINAL)
    // How many rating cells and extra fields there are: they stay while their texts change.
    Q_PROPERTY(int ratingCount READ ratingCount CONSTANT FINAL)
    Q_PROPERTY(int extraCount READ extraCount CONSTANT FINAL)
    // [{platform, label, text}] in the platforms' order.
    Q_PROPERTY(QVariantList ratingCells READ ratingCells NOTIFY formChanged FINAL)
    // The platform whose value list is open; -1 for none.
    Q_PROPERTY(int openRating READ openRating WRITE setOpenRating NOTIFY openRatingChanged FINAL)
    // [{id, name}]
    Q_PROPERTY(QVariantList typeChips READ typeChips NOTIFY formChanged FINAL)
    // [{uid, text}]: the name and its role ("周杰伦（歌手）").
    Q_PROPERTY(QVariantList personChips READ personChips NOTIFY formChanged FINAL)
    Q_PROPERTY(QString descriptionCount READ descriptionCount NOTIFY formChanged FINAL)
    Q_PROPERTY(QString countryLabel READ countryLabel NOTIFY formChanged FINAL)
    Q_PROPERTY(QString languageLabel READ languageLabel NOTIFY formChanged FINAL)
    // [{id, name}] of at most 6 listed languages containing what the box shows.
    Q_PROPERTY(QVariantList languageSuggestions READ languageSuggestions NOTIFY formChanged FINAL)
    Q_PROPERTY(bool showLangSuggest READ showLangSuggest WRITE setShowLangSuggest NOTIFY showLangSuggestChanged FINAL)
    // [{kind, label, placeholder, value (its label), key, options: [{id, name}]}]
    Q_PROPERTY(QVariantList extraFields READ extraFields NOTIFY formChanged FINAL)
    // The panel of the open date popover; null while it is closed.
    Q_PROPERTY(quorvel::MediaDatePanelModel *datePanel READ datePanel NOTIFY datePanelChanged FINAL)
public:
    static constexpr int kDescriptionLimit = 5000;
    static constexpr int kExtraKindCount = 4;

    ~MediaEditSheetState() override;

    // Made from the detail on first use, then kept.
    MediaEditModel *model();
    void setToday(std::function<QDate()> today) { m_today = std::move(today); }

    QStringList ratingOptions() const;
    static int ratingCount() { return int(czk::kAllListenRatingPlatforms.size()); }
    static int extraCount() { return kExtraKindCount; }
    QVariantList ratingCells();
    int openRating() const { return m_openRating; }
    void setOpenRating(int platform);
    Q_INVOKABLE void toggleRatingPopover(int platform);
    // The chosen value again clears the rating; either way the list closes.
    Q_INVOKABLE void chooseRating(const QString &option, int platform);
    // Stored as typed, "" included (the platform stays listed; the save drops it).
    Q_INVOKABLE void setRatingText(int platform, const QString &text);

    QVariantList typeChips();
    Q_INVOKABLE void removeTypeTag(qint64 id);
    QVariantList personChips();
    Q_INVOKABLE void removePerson(const QString &uid);
    Q_INVOKABLE void removeCover();

    // Keeps the first 5000 user-perceived characters.
    Q_INVOKABLE void setDescriptionText(const QString &text);
    QString descriptionCount();

    QString countryLabel();
    QString languageLabel();
    // What the box shows, read back: a listed language's label gives its key.
    Q_INVOKABLE void setLanguageTyped(const QString &typed);
    QStringList languageSuggestionNames();
    QVariantList languageSuggestions();
    bool showLangSuggest() const { return m_showLangSuggest; }
    void setShowLangSuggest(bool shown);
    Q_INVOKABLE void chooseLanguageSuggestion(const QString &name);

    QVariantList extraFields();
    Q_INVOKABLE void setExtraTyped(int kind, const QString &typed);
    // The chosen value again empties the field.
    Q_INVOKABLE void chooseCommonValue(int kind, const QString &option);
    QString extraValue(int kind);
    void setExtraValue(int kind, const QString &value);

    // The date the panel opens on: the release date read as "yyyy-MM-dd", else today.
    QDate releaseDateForPanel();
    MediaDatePanelModel *datePanel() const { return m_datePanel; }
    // Opens a new panel (the popover's), or closes it.
    Q_INVOKABLE void toggleDatePanel();
    Q_INVOKABLE void closeDatePanel();
    Q_INVOKABLE void clearReleaseDate();

    // Each stacks its picker over the sheet; the answer goes into the form.
    Q_INVOKABLE void pickCover();
    Q_INVOKABLE void pickTypes();
    Q_INVOKABLE void pickPeople();
    Q_INVOKABLE void pickCountry();
    Q_INVOKABLE void pickLanguage();

    // The sheet was shown: the options load.
    Q_INVOKABLE void shown();
    // Checks and sends the form; saved follows the service's answer. Nothing while saving.
    Q_INVOKABLE void save();
    // Esc: a form with edits asks first whether to drop them ("放弃修改"), one without leaves at
    // once; `left` tells the sheet to end as its "取消" does.
    Q_INVOKABLE void escape();

signals:
    void formChanged();
    void openRatingChanged();
    void showLangSuggestChanged();
    void datePanelChanged();
    // The service accepted the form: the sheet is to close.
    void saved();
    // The user chose to leave without saving (escape).
    void left();

protected:
    // `host` shows the pickers and the alert (over the sheet); tests may give none.
    MediaEditSheetState(ScreenServices services, czk::ListenDetail detail, SheetHost *host, MediaEditLibrary library,
                        QObject *parent);

private:
    QCoro::Task<void> runPicker(QString kind);
    QCoro::Task<void> showValidation();
    QCoro::Task<void> askBeforeLeaving();
    void modelDidChange();

    ScreenServices m_services;
    czk::ListenDetail m_detail;
    QPointer<SheetHost> m_host;
    MediaEditLibrary m_library;
    std::unique_ptr<MediaEditModel> m_model;
    std::function<QDate()> m_today;
    int m_openRating = -1;
    bool m_showLangSuggest = false;
    QString m_lastLanguage;
    bool m_picking = false;
    bool m_alertShown = false;
    bool m_askingToLeave = false;
    QPointer<MediaDatePanelModel> m_datePanel;
    platform::CancelToken m_lifetime;
};

} // namespace quorvel
