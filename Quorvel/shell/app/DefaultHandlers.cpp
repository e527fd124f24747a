/*
 * Reads and edits the default section of a mimeapps.list as a list of text lines. Both edits go
 * through editEntry(), which reads the file, finds the section and the type's entry, lets a
 * callback change the ids, and writes the lines back only if the ids differ. Lookups share the
 * same parsing helpers, so reading and editing agree on which entry counts. Nothing is cached:
 * each call reads the file again.
 */
#include "Quorvel/shell/app/DefaultHandlers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>

#include <functional>

namespace quorvel {

namespace {

struct Lines {
    QStringList lines;
    // The file ended with a line break (kept so that a rewrite changes nothing else).
    bool finalBreak = true;
    QFileDevice::FileError error = QFileDevice::NoError;
};

Lines readLines(const QString &path)
{
    Lines result;
    QFile file(path);
    // A missing file is an empty one without an error, so the first default set can create it.
    if (!file.exists())
        return result;
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = file.error();
        return result;
    }
    QString text = QString::fromUtf8(file.readAll());
    result.finalBreak = text.isEmpty() || text.endsWith(QLatin1Char('\n'));
    // The final break is cut before splitting, or split() would add an empty last line: "a\nb\n"
    // gives the lines a and b, with finalBreak true.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    if (!text.isEmpty() || !result.finalBreak)
        result.lines = text.split(QLatin1Char('\n'));
    return result;
}

bool isSectionHeader(const QString &line)
{
    const QString trimmed = line.trimmed();
    return trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'));
}

// The key of an entry line ("key=value"); empty for comments, blank and other lines.
QString keyOf(const QString &line)
{
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
        return {};
    const qsizetype equals = trimmed.indexOf(QLatin1Char('='));
    // A line that starts with "=" has no key, hence > 0; "a/b = x;" gives "a/b".
    return equals > 0 ? trimmed.left(equals).trimmed() : QString();
}

QStringList valuesOf(const QString &line)
{
    const QString value = line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
    QStringList ids = value.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString &id : ids)
        id = id.trimmed();
    // SkipEmptyParts misses parts made only of spaces, which become empty once trimmed: "x; ;y;"
    // gives x and y.
    ids.removeAll(QString());
    return ids;
}

QString entryLine(const QString &key, const QStringList &ids)
{
    return key + QLatin1Char('=') + ids.join(QLatin1Char(';')) + QLatin1Char(';');
}

// The index range [begin, end) of the default section's lines after its header; begin is -1
// when the file has no such section.
std::pair<qsizetype, qsizetype> defaultSection(const QStringList &lines)
{
    qsizetype begin = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!isSectionHeader(lines[i]))
            continue;
        // Any header after the first default one closes the range, so a second default section is
        // ignored. With the header at index 2 and the next at 6, the range is [3, 6).
        if (begin >= 0)
            return {begin, i};
        if (lines[i].trimmed() == MimeAppsList::kDefaultSection)
            begin = i + 1;
    }
    return {begin, lines.size()};
}

int writeLines(const QString &path, const Lines &content)
{
    // The configuration folder may not exist yet, and QSaveFile does not create it.
    QDir().mkpath(QFileInfo(path).path());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.error();
    QString text = content.lines.join(QLatin1Char('\n'));
    if (content.finalBreak && !content.lines.isEmpty())
        text += QLatin1Char('\n');
    file.write(text.toUtf8());
    // QSaveFile remembers a failed write and makes commit() fail, leaving the old file in place.
    // The fallback code keeps a failure from being returned as 0, which means success.
    if (!file.commit())
        return file.error() == QFileDevice::NoError ? QFileDevice::WriteError : file.error();
    return QFileDevice::NoError;
}

// Rewrites the type's entry of the default section with `edit` (its current ids in, the new
// ones out; none removes the line); an unchanged entry writes nothing.
int editEntry(const QString &path, const QString &mimeType, const std::function<QStringList(QStringList)> &edit)
{
    Lines content = readLines(path);
    if (content.error != QFileDevice::NoError)
        return content.error;
    auto [begin, end] = defaultSection(content.lines);
    qsizetype found = -1;
    if (begin >= 0) {
        // No break here: of duplicate entries the last one counts, as in defaultHandler().
        for (qsizetype i = begin; i < end; ++i) {
            if (keyOf(content.lines[i]) == mimeType)
                found = i;
        }
    }
    const QStringList current = found >= 0 ? valuesOf(content.lines[found]) : QStringList();
    const QStringList edited = edit(current);
    // Also covers removing from a type that has no entry (both lists empty), so the branches below
    // that add a line always have ids to write.
    if (edited == current)
        return QFileDevice::NoError;
    if (found >= 0) {
        if (edited.isEmpty())
            content.lines.removeAt(found);
        else
            content.lines[found] = entryLine(mimeType, edited);
    } else if (begin >= 0) {
        // After the section's last entry, before the blank lines that close it.
        qsizetype at = end;
        while (at > begin && content.lines[at - 1].trimmed().isEmpty())
            --at;
        content.lines.insert(at, entryLine(mimeType, edited));
    } else {
        // A blank line sets the new section off from existing text, unless the file is empty or
        // already ends with one.
        if (!content.lines.isEmpty() && !content.lines.last().trimmed().isEmpty())
            content.lines.append(QString());
        content.lines << MimeAppsList::kDefaultSection << entryLine(mimeType, edited);
    }
    content.finalBreak = true;
    return writeLines(path, content);
}

} // namespace

QString MimeAppsList::userFilePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("mimeapps.list"));
}

std::optional<QString> MimeAppsList::defaultHandler(const QString &mimeType) const
{
    // A file that cannot be read yields no lines, so it gives the same answer as one without the
    // section.
    const Lines content = readLines(m_path);
    const auto [begin, end] = defaultSection(content.lines);
    if (begin < 0)
        return std::nullopt;
    std::optional<QString> handler;
    for (qsizetype i = begin; i < end; ++i) {
        if (keyOf(content.lines[i]) != mimeType)
            continue;
        const QStringList ids = valuesOf(content.lines[i]);
        // A later entry replaces an earlier result even when it lists no ids.
        handler = ids.isEmpty() ? std::nullopt : std::optional<QString>(ids.first());
    }
    return handler;
}

int MimeAppsList::setDefaultHandler(const QString &mimeType, const QString &desktopId)
{
    // Taking the id out first avoids a duplicate: with a;b;c, setting c gives c;a;b. If it is
    // already first and listed once, the list is unchanged and nothing is written.
    return editEntry(m_path, mimeType, [&](QStringList ids) {
        ids.removeAll(desktopId);
        ids.prepend(desktopId);
        return ids;
    });
}

int MimeAppsList::removeDefaultHandler(const QString &mimeType, const QString &desktopId)
{
    return editEntry(m_path, mimeType, [&](QStringList ids) {
        ids.removeAll(desktopId);
        return ids;
    });
}

} // namespace quorvel
