/*
 * Writes the upload entries of four file managers into a data folder and picks their title from
 * the user's locale. install() puts the logo down first, then builds each entry's text from the
 * title table and the quoted program path and passes it to write(). Each entry stands alone: one
 * that fails is left out of the returned list and the others are still written.
 */
#include "Upvane/FileManagerActions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace upvane {

namespace {

// One title in UTF-8 with two keys: language is what title() matches, desktopLocale goes in the
// brackets of a localised desktop key such as Name[zh_TW].
struct Translation {
    const char *language;
    const char *desktopLocale;
    const char *text;
};

// Upvane's own string table for its one text.
const Translation kTitles[] = {
    {"zh-Hans", "zh_CN", "上传至Quorvel"},
    {"en", "en", "Upload to Quorvel"},
    {"zh-Hant", "zh_TW", "上傳至Quorvel"},
};

// Quoted for an Exec line of a desktop entry (the path may hold spaces or quotes).
QString execQuoted(const QString &path)
{
    QString escaped = path;
    // The backslash has to come first, or it would double the backslashes added for the other
    // characters. For example, /a$b becomes "/a\$b".
    for (const char *special : {"\\", "\"", "`", "$"})
        escaped.replace(QLatin1String(special), QLatin1String("\\") + QLatin1String(special));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

// Quoted for a POSIX shell.
QString shellQuoted(const QString &path)
{
    QString escaped = path;
    // Nothing can be escaped inside single quotes, so each quote closes the string, adds an
    // escaped quote and reopens it: it's becomes 'it'\''s'.
    escaped.replace(QLatin1String("'"), QLatin1String("'\\''"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

// The localised names of a desktop entry: the key text, then each translation.
QString nameLines(const char *key)
{
    // The plain key carries the zh-Hans text, which readers show when no bracketed locale fits.
    // For "Name" the result is four lines: Name, Name[zh_CN], Name[en] and Name[zh_TW].
    QString lines = QStringLiteral("%1=%2\n").arg(QLatin1String(key), FileManagerActions::title(QStringLiteral("zh-Hans")));
    for (const Translation &t : kTitles)
        lines += QStringLiteral("%1[%2]=%3\n").arg(QLatin1String(key), QLatin1String(t.desktopLocale), QString::fromUtf8(t.text));
    return lines;
}

bool write(const QString &path, const QString &content, bool executable)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // write leaves the earlier entry intact. A folder that could not be made shows up as a failed
    // open().
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(content.toUtf8());
    if (!file.commit())
        return false;
    // Done after commit(), once the new file stands at path; the execute bits are added to the
    // permissions it already has.
    if (executable)
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                                        QFileDevice::ExeOther);
    return true;
}

} // namespace

QString FileManagerActions::title(const QString &language)
{
    for (const Translation &t : kTitles) {
        if (language == QLatin1String(t.language))
            return QString::fromUtf8(t.text);
    }
    return QString::fromUtf8(kTitleKey);
}

QString FileManagerActions::titleForUser()
{
    for (const char *variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        // LANGUAGE may hold a list, of which only the first item counts: "en:zh_TW" gives "en".
        // The first variable with a usable value decides, and later ones are not read.
        const QString value = qEnvironmentVariable(variable).section(QLatin1Char(':'), 0, 0);
        if (value.isEmpty() || value == QLatin1String("C") || value == QLatin1String("POSIX"))
            continue;
        const QString locale = value.section(QLatin1Char('.'), 0, 0);
        // Tested before the plain "zh" prefix, which would also match these. LANG=zh_TW.UTF-8 is
        // cut to zh_TW and gives the zh-Hant title.
        if (locale.startsWith(QLatin1String("zh_TW")) || locale.startsWith(QLatin1String("zh_HK")) ||
            locale.startsWith(QLatin1String("zh_MO")) || locale.contains(QLatin1String("Hant")))
            return title(QStringLiteral("zh-Hant"));
        if (locale.startsWith(QLatin1String("zh")))
            return title(QStringLiteral("zh-Hans"));
        // A locale that is set but not Chinese gets English; only when no variable is usable does
        // the zh-Hans title below apply.
        return title(QStringLiteral("en"));
    }
    return title(QStringLiteral("zh-Hans"));
}

QString FileManagerActions::dataHome()
{
    const QString configured = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative value is ignored, since it would point to a different folder for each working
    // directory.
    if (!configured.isEmpty() && QDir::isAbsolutePath(configured))
        return configured;
    return QDir::home().filePath(QStringLiteral(".local/share"));
}

QString FileManagerActions::iconName(const QString &dataHome)
{
    const QString logo = QDir(dataHome).filePath(QStringLiteral("icons/hicolor/scalable/apps/%1.svg").arg(QLatin1String(kLogoName)));
    // Looks at the disk, so a logo left by an earlier run still counts when this run could not
    // write it.
    return QFileInfo::exists(logo) ? QString::fromLatin1(kLogoName) : QString::fromLatin1(kFallbackIcon);
}

QStringList FileManagerActions::install(const QString &upvane, const QString &dataHome)
{
    const QDir home(dataHome);
    QStringList written;
    // The logo first, so the entries can name it.
    QFile logo(QStringLiteral(":/upvane/QuorvelLogo.svg"));
    const QString logoPath = home.filePath(QStringLiteral("icons/hicolor/scalable/apps/%1.svg").arg(QLatin1String(kLogoName)));
    if (logo.open(QIODevice::ReadOnly) && write(logoPath, QString::fromUtf8(logo.readAll()), false))
        written << logoPath;
    const QString icon = iconName(dataHome);
    const QString exec = execQuoted(upvane) + QStringLiteral(" %F");

    // Nautilus runs a script with the selected files as its arguments; its name is the title.
    const QString scripts = home.filePath(QStringLiteral("nautilus/scripts"));
    for (const Translation &t : kTitles) {
        // Only the user's language: an older script of another language goes.
        const QString other = QDir(scripts).filePath(QString::fromUtf8(t.text));
        // The file name is the title, so after a change of language the old script would otherwise
        // stay in the menu beside the new one. Removing a file that is not there does no harm.
        if (QString::fromUtf8(t.text) != titleForUser())
            QFile::remove(other);
    }
    const QString script = QDir(scripts).filePath(titleForUser());
    // The path goes into a shell script here, hence shellQuoted and not execQuoted; "$@" passes
    // each selected file on as one argument, even with spaces in its name.
    if (write(script, QStringLiteral("#!/bin/sh\nexec %1 \"$@\"\n").arg(shellQuoted(upvane)), true))
        written << script;

    const QString dolphin = home.filePath(QStringLiteral("kio/servicemenus/quorvel-upload.desktop"));
    // The two-argument arg() fills both places in one pass, so a percent sign in the program path
    // is not taken for a placeholder.
    if (write(dolphin,
              QStringLiteral("[Desktop Entry]\nType=Service\nMimeType=all/allfiles;\nActions=uploadToQuorvel;\n"
                             "X-KDE-ServiceTypes=KonqPopupMenu/Plugin\nX-KDE-Priority=TopLevel\n\n"
                             "[Desktop Action uploadToQuorvel]\n") +
                  nameLines("Name") + QStringLiteral("Icon=%1\nExec=%2\n").arg(icon, exec),
              true))
        written << dolphin;

    const QString nemo = home.filePath(QStringLiteral("nemo/actions/quorvel-upload.nemo_action"));
    // The arguments are in the opposite order to the desktop entries: exec fills %1 and icon fills
    // %2.
    if (write(nemo,
              QStringLiteral("[Nemo Action]\nActive=true\n") + nameLines("Name") + nameLines("Comment") +
                  QStringLiteral("Exec=%1\nIcon-Name=%2\nSelection=notnone\nExtensions=nodirs;\n")
                      .arg(exec, icon),
              false))
        written << nemo;

    const QString thunar = home.filePath(QStringLiteral("Thunar/sendto/quorvel-upload.desktop"));
    if (write(thunar,
              QStringLiteral("[Desktop Entry]\nType=Application\nVersion=1.0\n") + nameLines("Name") +
                  QStringLiteral("Icon=%1\nExec=%2\nMimeType=application/octet-stream;text/plain;\n").arg(icon, exec),
              false))
        written << thunar;
    return written;
}

} // namespace upvane
