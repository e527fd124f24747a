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

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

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

// Where a chapter lies in the decoded text (UTF-16 offsets) and in its UTF-8 form, which the
// chapter's positions count, so that its body can be taken from either.
struct Cut {
    QString title;
    qsizetype from = 0;
    qsizetype to = 0;
    qint64 utf8From = 0;
    qint64 utf8To = 0;
};

// The cuts at heading lines, a preface before the first one that is not blank included (none
// when the text has no heading). The lines are looked at one by one, and nothing of the text is
// copied but the headings.
std::vector<Cut> headingCuts(QStringView text, const QString &bookTitle)
{
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    std::unique_ptr<icu::RegexPattern> pattern(icu::RegexPattern::compile(icu::UnicodeString(kHeadingPattern), UREGEX_MULTILINE, parseError, status));
    if (U_FAILURE(status) || !pattern)
        return {};
    std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(status));
    if (U_FAILURE(status) || !matcher)
        return {};

    std::vector<Cut> cuts{Cut{bookTitle.isEmpty() ? QStringLiteral("正文") : bookTitle, 0, 0, 0, 0}};
    EbookText::GraphemeWalker walker;
    qint64 utf8Start = 0;
    for (qsizetype start = 0;;) {
        const qsizetype lf = text.indexOf(QLatin1Char('\n'), start);
        const qsizetype end = lf < 0 ? text.size() : lf;
        const QStringView line = text.mid(start, end - start);
        const qint64 utf8End = utf8Start + EbookText::utf8Length(line);
        if (walker.hasAtMost(trimmedBlanks(line), kMaxHeadingCharacters)) {
            const icu::UnicodeString unit(reinterpret_cast<const UChar *>(line.utf16()), int32_t(line.size()));
            matcher->reset(unit);
            if (matcher->find(status) && U_SUCCESS(status)) {
                // The chapter before ends at the line feed before this heading.
                cuts.back().to = std::max<qsizetype>(start - 1, cuts.back().from);
                cuts.back().utf8To = std::max(utf8Start - 1, cuts.back().utf8From);
                cuts.push_back(Cut{trimmedBlanks(line).toString(), start, 0, utf8Start, 0});
            }
            status = U_ZERO_ERROR;
        }
        if (lf < 0) {
            cuts.back().to = text.size();
            cuts.back().utf8To = utf8End;
            break;
        }
        utf8Start = utf8End + 1;
        start = lf + 1;
    }
    if (cuts.size() == 1)
        return {};
    // The preface: what stands before the first heading, unless that is blank (or nothing).
    const Cut &preface = cuts.front();
    if (cuts[1].from == 0 || isBlank(text.mid(preface.from, preface.to - preface.from)))
        cuts.erase(cuts.begin());
    return cuts;
}

// Parts of at most 3,000 characters, each cut after the last line feed in its second half when
// there is one; parts that are blank make no cut. The characters are walked once, and only the
// boundaries of the part being cut are kept.
std::vector<Cut> sizeCuts(QStringView text)
{
    std::vector<Cut> cuts;
    EbookText::GraphemeWalker walker;
    walker.start(text);
    // The boundaries from the current part's start on: a part's own, and one more that tells
    // whether any character follows it.
    std::vector<qsizetype> bounds{0};
    bool walked = false;
    qint64 part = 1;
    qint64 utf8Offset = 0;
    const auto isLineFeed = [&](size_t k) { return bounds[k + 1] - bounds[k] == 1 && text[bounds[k]] == u'\n'; };
    for (;;) {
        while (!walked && bounds.size() < size_t(kPartCharacters) + 2) {
            const qsizetype at = walker.next();
            walked = at < 0;
            if (!walked)
                bounds.push_back(at);
        }
        const size_t count = bounds.size() - 1;
        if (count == 0)
            break;
        size_t end = std::min<size_t>(kPartCharacters, count);
        if (end < count) {
            for (size_t k = end - 1; k >= size_t(kPartHalf); --k) {
                if (isLineFeed(k)) {
                    end = k + 1;
                    break;
                }
            }
        }
        const QStringView piece = text.mid(bounds[0], bounds[end] - bounds[0]);
        const qint64 utf8Length = EbookText::utf8Length(piece);
        if (!isBlank(piece)) {
            cuts.push_back(Cut{AppLanguageBundle::localized(QStringLiteral("第 %1 部分")).arg(part), bounds[0], bounds[end], utf8Offset,
                               utf8Offset + utf8Length});
            ++part;
        }
        utf8Offset += utf8Length;
        bounds.erase(bounds.begin(), bounds.begin() + qsizetype(end));
    }
    return cuts;
}

// The chapters of the cuts, each body made by `body` from its cut.
template<typename Body>
QList<EbookChapter> chaptersOf(const std::vector<Cut> &cuts, Body body)
{
    QList<EbookChapter> chapters;
    chapters.reserve(qsizetype(cuts.size()));
    for (const Cut &cut : cuts)
        chapters.append(EbookChapter(TocNode::makeId(), cut.title, body(cut), false, LocatorScope::whole(), cut.utf8From));
    return chapters;
}

QList<EbookChapter> chaptersOf(const QString &text, const std::vector<Cut> &cuts)
{
    return chaptersOf(cuts, [&](const Cut &cut) { return text.mid(cut.from, cut.to - cut.from); });
}

// The bytes in the encodings tried after strict UTF-8, in their order.
QString decodeNotUtf8(const QByteArray &bytes)
{
    if (auto gb = EbookText::decode(bytes, "GB18030"))
        return *gb;
    if (auto utf16 = decodeUtf16(bytes))
        return *utf16;
    return QString::fromUtf8(bytes);
}

} // namespace

QString TxtParser::decodeText(const QByteArray &bytes)
{
    if (auto utf8 = EbookText::decodeUtf8(bytes))
        return *utf8;
    return decodeNotUtf8(bytes);
}

QList<EbookChapter> TxtParser::splitByHeadings(const QString &text, const QString &bookTitle)
{
    return chaptersOf(text, headingCuts(text, bookTitle));
}

QList<EbookChapter> TxtParser::splitBySize(const QString &text)
{
    return chaptersOf(text, sizeCuts(text));
}

EbookDocument TxtParser::parse(const QString &path, const QString &fileName) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EbookParseError::corrupted(QStringLiteral("无法读取文本文件：") + file.errorString());
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EbookParseError::corrupted(QStringLiteral("无法读取文本文件：") + file.errorString());
    file.close();

    // What opening a large file holds at most is its bytes and its text. Strict UTF-8 (the common
    // case) keeps the bytes and lets the text go once the chapters are cut: each chapter's body is
    // decoded from its own bytes then. Any other encoding lets the bytes go once decoded, and the
    // bodies are copied out of the text.
    std::optional<QString> strict = EbookText::decodeUtf8(bytes);
    const bool utf8 = strict.has_value();
    QString text = utf8 ? std::move(*strict) : decodeNotUtf8(bytes);
    strict.reset();
    if (!utf8)
        bytes = QByteArray();
    QString bookTitle = BookPath::withoutExtension(fileName);
    if (bookTitle.isEmpty())
        bookTitle = BookPath::withoutExtension(QFileInfo(path).fileName());
    if (isBlank(text))
        throw EbookParseError::empty();

    std::vector<Cut> cuts = headingCuts(text, bookTitle);
    if (cuts.empty())
        cuts = sizeCuts(text);
    if (cuts.empty())
        throw EbookParseError::empty();

    QList<EbookChapter> chapters;
    if (utf8) {
        text = QString();
        const qsizetype mark = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
        chapters = chaptersOf(cuts, [&](const Cut &cut) {
            // Decoding sets aside a unit a byte; Chinese text takes a third of that, and what is
            // set aside for every chapter of a large book would cost as much as the text again.
            QString body = EbookText::fromUtf8(QByteArrayView(bytes).sliced(mark + cut.utf8From, cut.utf8To - cut.utf8From));
            body.squeeze();
            return body;
        });
    } else {
        chapters = chaptersOf(text, cuts);
    }

    EbookDocument document;
    document.metadata = EbookMetadata(bookTitle, std::nullopt, std::nullopt, EbookFormat::txt);
    for (qsizetype i = 0; i < chapters.size(); ++i)
        document.toc.append(TocNode(TocNode::makeId(), chapters[i].title, i, 0));
    document.chapters = std::move(chapters);
    return document;
}

} // namespace czk
