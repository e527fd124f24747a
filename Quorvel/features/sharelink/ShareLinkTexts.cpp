// The texts the share dialog shows, copies and sends, computed from the model's fields on
// every read.
#include "Quorvel/features/sharelink/ShareLinkTexts.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/components/DisplayFormatters.h"
#include "Quorvel/foundation/components/filelist/FileTypeIcon.h"
#include "Quorvel/features/sharelink/ShareDialogModel.h"
#include "Quorvel/foundation/components/ShareLinkCommon.h"
#include "Quorvel/foundation/components/ShareLinkCopy.h"

#include <QFileInfo>
#include <QLocale>
#include <QStringList>

namespace quorvel {

using czk::AppLanguageBundle;

namespace {
// The choices offered until the service's answer brings its own. -1 stands for no expiry:
// expiryText() reads a negative number of days as permanent.
const QList<czk::ShareDurationOption> &builtInDurations()
{
    static const QList<czk::ShareDurationOption> options{
        {1, QStringLiteral("1天")},  {3, QStringLiteral("3天")},   {5, QStringLiteral("5天")},
        {7, QStringLiteral("7天")},  {15, QStringLiteral("15天")}, {-1, QStringLiteral("长期")},
    };
    return options;
}

QString codeLine(const QString &code)
{
    return AppLanguageBundle::localizedFormat(QStringLiteral("访问码：%@"), code);
}
} // namespace

// An existing link takes precedence over the chosen entries, as in the icon, size and count below.
// Several entries are named after the first, with a count that includes it: three entries starting
// with a.txt give "a.txt 等 3 个文件". With nothing chosen the title is empty, and the texts that list
// it line by line leave it out.
QString ShareLinkTexts::shareTitle() const
{
    if (m_dialog.existing())
        return m_dialog.existing()->title.isEmpty() ? AppLanguageBundle::localized(QStringLiteral("未命名分享"))
                                                     : sharelinkcommon::shownTitle(m_dialog.existing()->title);
    if (m_dialog.items().isEmpty())
        return {};
    if (m_dialog.items().size() == 1)
        return m_dialog.items().first().name;
    return AppLanguageBundle::localizedFormat(QStringLiteral("%@ 等 %lld 个文件"), m_dialog.items().first().name,
                                              qint64(m_dialog.items().size()));
}

QString ShareLinkTexts::iconName(const czk::ShareSnapshot &link)
{
    return sharelinkcommon::iconName(link);
}

QString ShareLinkTexts::iconName() const
{
    if (m_dialog.existing())
        return iconName(*m_dialog.existing());
    if (m_dialog.items().size() > 1)
        return QStringLiteral("multiple_files");
    if (m_dialog.items().isEmpty())
        return QStringLiteral("unknow");
    return FileTypeIcon::assetName(m_dialog.items().first());
}

// A lone folder is shown as a folder without a size, and so is an existing link of category 0.
// Otherwise the sizes of the chosen entries are summed, which gives the size of 0 bytes for an
// empty selection.
QString ShareLinkTexts::sizeText() const
{
    const QString folder = AppLanguageBundle::localized(QStringLiteral("文件夹"));
    if (m_dialog.existing())
        return m_dialog.existing()->fileCategory == 0 ? folder : formatFileSize(m_dialog.existing()->fileSize);
    if (m_dialog.items().size() == 1 && m_dialog.items().first().isFolder)
        return folder;
    qint64 total = 0;
    for (const czk::FileItem &item : m_dialog.items())
        total += item.size;
    return formatFileSize(total);
}

// For an existing link, folders and files are added up; for a new one, each chosen entry counts
// once, so a folder is one item whatever it holds.
qint64 ShareLinkTexts::itemCount() const
{
    if (m_dialog.existing())
        return m_dialog.existing()->folderCount + m_dialog.existing()->fileCount;
    return m_dialog.items().size();
}

// The service's choices win when there are some; an answer with an empty list falls back to the
// built-in ones, so there is always something to choose.
QList<czk::ShareDurationOption> ShareLinkTexts::durationOptions() const
{
    if (m_dialog.result() && !m_dialog.result()->durationOptions.isEmpty())
        return m_dialog.result()->durationOptions;
    return builtInDurations();
}

// Looks the label up among the choices offered now, so the same label can give another number once
// the service's list arrives. From the built-in list, "7天" gives 7 and "长期" gives -1; an unknown
// label gives nothing.
std::optional<qint64> ShareLinkTexts::durationDays(const QString &label) const
{
    for (const czk::ShareDurationOption &option : durationOptions())
        if (option.label == label)
            return option.days;
    return std::nullopt;
}

QString ShareLinkTexts::expiryText() const
{
    if (m_dialog.expiryDays() < 0)
        return AppLanguageBundle::localized(QStringLiteral("永久有效"));
    const QDateTime now = m_dialog.services().screen.clock->now();
    // Adds whole days of 86,400 seconds to the clock's time and only then takes the local date.
    // Seven days are 604,800 seconds, so the line names the local day on which that moment falls.
    const QDate date = now.addSecs(m_dialog.expiryDays() * 86'400).toLocalTime().date();
    // The date in the interface's language: "2023年11月21日周二" in Chinese, "Tue, Nov 21, 2023" in
    // English (a Chinese date stood in the English sentence).
    const QString language = AppLanguageBundle::currentLanguage();
    // The locale is given explicitly so that the weekday follows the interface's language and not
    // the system's. Any language starting with "en" takes the English form, exactly "zh-Hant" the
    // Traditional one, and the rest the Simplified one.
    const QString day = language.startsWith(QLatin1String("en"))
                            ? QLocale(QLocale::English, QLocale::UnitedStates).toString(date, QStringLiteral("ddd, MMM d, yyyy"))
                        : language == QLatin1String("zh-Hant")
                            ? QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan)
                                  .toString(date, QStringLiteral("yyyy年M月d日ddd"))
                            : QLocale(QLocale::Chinese, QLocale::China).toString(date, QStringLiteral("yyyy年M月d日ddd"));
    return AppLanguageBundle::localizedFormat(QStringLiteral("%@到期"), day);
}

// The one place where the code type hides the code: the link and the channels' texts take the code
// from here, so type none removes it from all of them.
QString ShareLinkTexts::effectiveCode() const
{
    return m_dialog.codeType() == ShareCodeType::none ? QString() : m_dialog.currentCode();
}

// Empty until the link exists. The code goes into the link only when autofill is on and there is a
// code; otherwise the service's URL is returned unchanged.
QString ShareLinkTexts::shareLink() const
{
    if (!m_dialog.result())
        return {};
    const QString code = effectiveCode();
    return m_dialog.autofill() && !code.isEmpty() ? sharelinkcopy::withPassword(m_dialog.result()->shareURL, code) : m_dialog.result()->shareURL;
}

// The link as it stands inside a longer text. An empty link gets no end mark, so that callers can
// still recognise it as empty.
QString ShareLinkTexts::textLink() const
{
    const QString link = shareLink();
    return link.isEmpty() ? QString() : sharelinkcopy::withEndMark(link);
}

QString ShareLinkTexts::shareText() const
{
    const QString code = effectiveCode();
    // Without a code only the bare link is copied, with neither end mark nor title. With one, the
    // link, the title and the code each take a line.
    if (code.isEmpty())
        return shareLink();
    QStringList lines{textLink()};
    const QString title = shareTitle();
    if (!title.isEmpty())
        lines << title;
    lines << codeLine(code);
    return lines.join(QLatin1Char('\n'));
}

// Unlike shareText(), keeps the title even without a code.
QString ShareLinkTexts::fellowText() const
{
    QStringList lines{textLink(), shareTitle()};
    const QString code = effectiveCode();
    if (!code.isEmpty())
        lines << codeLine(code);
    // A missing link or title would otherwise leave a blank line.
    lines.removeAll(QString());
    return lines.join(QLatin1Char('\n'));
}

QString ShareLinkTexts::commandText() const
{
    if (!m_dialog.result())
        return {};
    // The token is the share code between slashes, with the access code after a hyphen: abc with
    // 1234 gives "/abc-1234/", and without an access code "/abc/".
    QString token = QStringLiteral("/") + m_dialog.result()->shareCode;
    const QString code = effectiveCode();
    if (!code.isEmpty())
        token += QStringLiteral("-") + code;
    token += QStringLiteral("/");
    return AppLanguageBundle::localizedFormat(QStringLiteral("复制这段口令，可在QuorvelApp直接打开查看\n%@"), token);
}

QString ShareLinkTexts::webShareText() const
{
    QString text = AppLanguageBundle::localizedFormat(QStringLiteral("我用Quorvel分享了「%@」"), shareTitle());
    const QString code = effectiveCode();
    if (!code.isEmpty())
        text += AppLanguageBundle::localizedFormat(QStringLiteral("，访问码：%@"), code);
    return text;
}

QString ShareLinkTexts::summaryLine() const
{
    return AppLanguageBundle::localizedFormat(QStringLiteral("%lld 个项目 · %@"), itemCount(), sizeText());
}

// The choices as maps that QML can read, in the order of durationOptions().
QVariantList ShareLinkTexts::durationOptionRows() const
{
    QVariantList rows;
    for (const czk::ShareDurationOption &option : durationOptions())
        rows << QVariantMap{{QStringLiteral("days"), int(option.days)}, {QStringLiteral("label"), option.label}};
    return rows;
}

} // namespace quorvel
