#include "CoreZarnKit/ebook/TxtParser.h"

#include "CoreZarnKit/ebook/BookPath.h"
#include "CoreZarnKit/ebook/EbookParseError.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/Blanks.h"
#include "CoreZarnKit/support/EbookText.h"

#include <QFile>
#include <QFileInfo>

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <memory>

namespace czk {

namespace {

constexpr qsizetype kMaxHeadingCharacters = 30;
constexpr qsizetype kPartCharacters = 3000;
constexpr qsizetype kPartHalf = 1500;
const char16_t kHeadingPattern[] =
    u"^\\s*(第\\s*[0-9一二三四五六七八九十百千零两]+\\s*[章节回卷篇集部]|序章|楔子|前言|后记|尾声)";

bool isBlank(QStringView text) { return text.trimmed().isEmpty(); }

std::optional<QString> decodeUtf16(const QByteArray &bytes)
{
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    const auto *b = reinterpret_cast<const unsigned char *>(bytes.constData());
    qsizetype i = 0;
    bool little = false;
    if (bytes.size() >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
        little = true;
        i = 2;
    } else if (bytes.size() >= 2 && b[0] == 0xFE && b[1] == 0xFF) {
        i = 2;
    }
    QString out;
    out.reserve((bytes.size() - i) / 2);
    for (; i < bytes.size(); i += 2) {
        const char16_t unit = little ? char16_t(b[i] | (b[i + 1] << 8)) : char16_t((b[i] << 8) | b[i + 1]);
        out.append(QChar(unit));
    }
    if (!out.isValidUtf16())
        return std::nullopt;
    return out;
}

QList<QStringView> splitLines(const QString &text)
{
    QList<QStringView> lines;
    qsizetype start = 0;
    for (;;) {
        const qsizetype lf = text.indexOf(QLatin1Char('\n'), start);
        if (lf < 0) {
            lines.append(QStringView(text).mid(start));
            return lines;
        }
        lines.append(QStringView(text).mid(start, lf - start));
        start = lf + 1;
    }
}

QString joinLines(const QList<QStringView> &lines, qsizetype from, qsizetype to)
{
    QString joined;
    for (qsizetype i = from; i < to; ++i) {
        if (i > from)
            joined += QLatin1Char('\n');
        joined += lines[i];
    }
    return joined;
}

} // namespace

QString TxtParser::decodeText(const QByteArray &bytes)
{
    if (auto utf8 = EbookText::decodeUtf8(bytes))
        return *utf8;
    if (auto gb = EbookText::decode(bytes, "GB18030"))
        return *gb;
    if (auto utf16 = decodeUtf16(bytes))
        return *utf16;
    return QString::fromUtf8(bytes);
}

QList<EbookChapter> TxtParser::splitByHeadings(const QString &text, const QString &bookTitle)
{
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    std::unique_ptr<icu::RegexPattern> pattern(icu::RegexPattern::compile(icu::UnicodeString(kHeadingPattern), UREGEX_MULTILINE, parseError, status));
    if (U_FAILURE(status) || !pattern)
        return {};
    std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(status));
    if (U_FAILURE(status) || !matcher)
        return {};

    const QList<QStringView> lines = splitLines(text);
    QList<qint64> starts;
    starts.reserve(lines.size());
    qint64 offset = 0;
    for (const QStringView line : lines) {
        starts.append(offset);
        offset += EbookText::utf8Length(line) + 1;
    }

    EbookText::GraphemeWalker walker;
    QList<qsizetype> headings;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!walker.hasAtMost(trimmedBlanks(lines[i]), kMaxHeadingCharacters))
            continue;
        const icu::UnicodeString line(reinterpret_cast<const UChar *>(lines[i].utf16()), int32_t(lines[i].size()));
        matcher->reset(line);
        if (matcher->find(status) && U_SUCCESS(status))
            headings.append(i);
        status = U_ZERO_ERROR;
    }
    if (headings.isEmpty())
        return {};

    QList<EbookChapter> chapters;
    if (headings.first() > 0) {
        const QString preface = joinLines(lines, 0, headings.first());
        if (!isBlank(preface))
            chapters.append(EbookChapter(TocNode::makeId(), bookTitle.isEmpty() ? QStringLiteral("正文") : bookTitle, preface, false, LocatorScope::whole(), 0));
    }
    for (qsizetype k = 0; k < headings.size(); ++k) {
        const qsizetype from = headings[k];
        const qsizetype to = k + 1 < headings.size() ? headings[k + 1] : lines.size();
        chapters.append(EbookChapter(TocNode::makeId(), trimmedBlanks(lines[from]).toString(), joinLines(lines, from, to), false,
                                     LocatorScope::whole(), starts[from]));
    }
    return chapters;
}

QList<EbookChapter> TxtParser::splitBySize(const QString &text)
{
    EbookText::GraphemeWalker walker;
    const QList<qsizetype> bounds = walker.boundaries(text);
    const qsizetype count = bounds.size() - 1;
    auto isLineFeed = [&](qsizetype k) { return bounds[k + 1] - bounds[k] == 1 && text[bounds[k]] == u'\n'; };

    QList<EbookChapter> chapters;
    qsizetype b = 0;
    qint64 part = 1;
    qint64 offset = 0;
    while (b < count) {
        qsizetype end = std::min(b + kPartCharacters, count);
        if (end < count) {
            for (qsizetype k = end - 1; k >= b + kPartHalf; --k) {
                if (isLineFeed(k)) {
                    end = k + 1;
                    break;
                }
            }
        }
        const QStringView piece = QStringView(text).mid(bounds[b], bounds[end] - bounds[b]);
        if (!isBlank(piece)) {
            chapters.append(EbookChapter(TocNode::makeId(), AppLanguageBundle::localized(QStringLiteral("第 %1 部分")).arg(part), piece.toString(), false, LocatorScope::whole(), offset));
            ++part;
        }
        offset += EbookText::utf8Length(piece);
        b = end;
    }
    return chapters;
}

EbookDocument TxtParser::parse(const QString &path, const QString &fileName) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EbookParseError::corrupted(QStringLiteral("无法读取文本文件：") + file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EbookParseError::corrupted(QStringLiteral("无法读取文本文件：") + file.errorString());

    const QString text = decodeText(bytes);
    QString bookTitle = BookPath::withoutExtension(fileName);
    if (bookTitle.isEmpty())
        bookTitle = BookPath::withoutExtension(QFileInfo(path).fileName());
    if (isBlank(text))
        throw EbookParseError::empty();

    QList<EbookChapter> chapters = splitByHeadings(text, bookTitle);
    if (chapters.isEmpty())
        chapters = splitBySize(text);
    if (chapters.isEmpty())
        throw EbookParseError::empty();

    EbookDocument document;
    document.metadata = EbookMetadata(bookTitle, std::nullopt, std::nullopt, EbookFormat::txt);
    for (qsizetype i = 0; i < chapters.size(); ++i)
        document.toc.append(TocNode(TocNode::makeId(), chapters[i].title, i, 0));
    document.chapters = std::move(chapters);
    return document;
}

} // namespace czk
