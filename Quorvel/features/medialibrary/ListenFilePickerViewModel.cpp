/*
 * Decides which drive entries a picker keeps and how their kind, names and sizes read. The
 * constructor fixes the mode and configures the base model's search; from then on accepts(),
 * reached through the keepsEntry override, filters entries by that mode. The label, the marked
 * name and the size are worked out afresh on each call from the language, the search text and the
 * shown items, so none of them can go stale here.
 */
#include "Quorvel/features/medialibrary/ListenFilePickerViewModel.h"

#include "CoreZarnKit/preview/PreviewKind.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/components/DisplayFormatters.h"
#include "Quorvel/foundation/components/filelist/HighlightedNameText.h"
#include "Quorvel/foundation/ui/ScreenServices.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

#include <QSet>

namespace quorvel {

namespace {

// Entries must be lower case and without a dot: accepts() lowers a file's extension before the
// lookup, so "SRT" is found as "srt".
const QSet<QString> &subtitleExtensions()
{
    static const QSet<QString> all{QStringLiteral("srt"), QStringLiteral("ass"), QStringLiteral("ssa"),
                                   QStringLiteral("vtt"), QStringLiteral("sub"), QStringLiteral("sup"),
                                   QStringLiteral("pgs")};
    return all;
}

} // namespace

ListenFilePickerViewModel::ListenFilePickerViewModel(ScreenServices services, Mode mode, QObject *parent)
    : DrivePickerModel(parent), m_services(services), m_mode(mode)
{
    // The search asks for every kind and keeps the mode's: a page with none of them is followed
    // at once by the next.
    configure(services.api, services.clock, SearchKind{czk::FileTypeFilter::all, true});
    // Passed on so that bindings to kindLabel read it again; modeRaw stays untranslated and
    // constant.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &ListenFilePickerViewModel::languageChanged);
}

ListenFilePickerViewModel::~ListenFilePickerViewModel() = default;

QString ListenFilePickerViewModel::modeRaw() const
{
    switch (m_mode) {
    case Mode::audioMulti:
        return QStringLiteral("audioMulti");
    case Mode::imageSingle:
        return QStringLiteral("imageSingle");
    case Mode::videoMulti:
        return QStringLiteral("videoMulti");
    case Mode::subtitleSingle:
        break;
    }
    return QStringLiteral("subtitleSingle");
}

QString ListenFilePickerViewModel::kindLabel() const
{
    switch (m_mode) {
    case Mode::audioMulti:
        return czk::AppLanguageBundle::localized(QStringLiteral("音频"));
    case Mode::imageSingle:
        return czk::AppLanguageBundle::localized(QStringLiteral("图片"));
    case Mode::videoMulti:
        return czk::AppLanguageBundle::localized(QStringLiteral("视频"));
    case Mode::subtitleSingle:
        break;
    }
    return czk::AppLanguageBundle::localized(QStringLiteral("字幕"));
}

bool ListenFilePickerViewModel::accepts(const czk::FileItem &item) const
{
    // Tested before the mode, so a folder named "x.srt" is kept in audio mode too.
    if (item.isFolder)
        return true;
    switch (m_mode) {
    case Mode::subtitleSingle:
        return subtitleExtensions().contains(item.ext.toLower());
    case Mode::imageSingle:
        return czk::PreviewKinds::forItem(item) == czk::PreviewKind::image;
    case Mode::videoMulti:
        return czk::PreviewKinds::forItem(item) == czk::PreviewKind::video;
    case Mode::audioMulti:
        break;
    }
    // A new Mode needs a case in all three switches: without one it would filter as audio here,
    // yet be named and labelled as subtitles by modeRaw and kindLabel.
    return czk::PreviewKinds::forItem(item) == czk::PreviewKind::audio;
}

QString ListenFilePickerViewModel::nameHtml(const QString &name, const QColor &highlight) const
{
    return highlightedNameText(name, PickerSearch::trimmed(search()), highlight,
                               czk::KeywordMatcher::Folding::caseAndDiacritics);
}

QString ListenFilePickerViewModel::sizeText(const QString &id) const
{
    // A linear search on every call; an id no longer shown gives an empty text.
    for (const czk::FileItem &item : shownItems()) {
        if (item.id == id)
            return formatDecimalFileSize(item.size);
    }
    return QString();
}

} // namespace quorvel
