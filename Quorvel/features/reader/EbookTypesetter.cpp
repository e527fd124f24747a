#include "Quorvel/features/reader/EbookTypesetter.h"

#include "CoreZarnKit/ebook/ChineseVariantConverter.h"
#include "CoreZarnKit/ebook/EbookChapter.h"
#include "CoreZarnKit/ebook/EbookDocument.h"
#include "CoreZarnKit/ebook/HTMLTextExtractor.h"
#include "Quorvel/features/reader/EbookPictureDecoding.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFontDatabase>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>
#include <vector>

namespace quorvel::EbookTypesetter {

namespace {

// Dots per metre of 72 dots per inch.
constexpr int kPointDotsPerMeter = 2835;
constexpr double kTitleSizeIncrease = 6;
constexpr double kHeadingStepPerLevel = 1.5;
constexpr double kBlockquoteTextAlpha = 0.75;
constexpr double kImageHeightShare = 0.9;
constexpr double kDefaultImageHeightLimit = 640;
constexpr double kDefaultImageWidthLimit = 480;
constexpr double kFitSlack = 1e-9;
constexpr double kImageParagraphSpacing = 8;
const QString kImageResourceScheme = QStringLiteral("quorvel-ebook-image");
// Qt sizes a picture of a document in pixels of a 96-dpi screen and scales them to the layout's
// device; the chapter layout's device counts points.
constexpr double kImageUnitsPerPoint = 96.0 / 72.0;
// The most a chapter's picture keeps decoded, in bytes of its pixels: it is shown no larger
// than a page, and a chapter may hold many.
constexpr qint64 kMaxChapterPictureBytes = qint64(32) << 20;

double lineHeightPercent(const EbookSettings &settings)
{
    return lineHeightMultiple(settings.lineSpacing) * 100;
}

// A paragraph of the body's kind: line-height multiple, half a size after, word wrapping.
QTextBlockFormat paragraphFormat(const EbookSettings &settings, double firstLineIndent, double headIndent)
{
    const double size = settings.fontSize;
    QTextBlockFormat format;
    format.setLineHeight(lineHeightPercent(settings), QTextBlockFormat::ProportionalHeight);
    format.setBottomMargin(0.5 * size);
    format.setLeftMargin(headIndent);
    // The first line starts at the first-line indent, measured from the paragraph's edge.
    format.setTextIndent(firstLineIndent - headIndent);
    format.setNonBreakableLines(false);
    return format;
}

void setFontOf(QTextCharFormat &format, const QFont &font)
{
    format.setFontFamilies(font.families().isEmpty() ? QStringList{font.family()} : font.families());
    format.setFontPointSize(font.pointSizeF());
    format.setFontWeight(font.weight());
    format.setFontItalic(font.italic());
}

void applySpan(QTextCursor &cursor, const czk::StyleSpan &span, const EbookSettings &settings,
               const InstalledFamilies &installed)
{
    using Case = czk::StyleSpan::Kind::Case;
    const double size = settings.fontSize;
    QTextCharFormat chars;
    switch (span.kind.value) {
    case Case::bold:
        chars.setFontWeight(QFont::Bold);
        break;
    case Case::italic:
        chars.setFontItalic(true);
        break;
    case Case::underline:
        chars.setFontUnderline(true);
        break;
    case Case::strike:
        chars.setFontStrikeOut(true);
        break;
    case Case::monospace: {
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        mono.setPointSizeF(size - 1);
        mono.setWeight(QFont::Normal);
        mono.setItalic(false);
        setFontOf(chars, mono);
        break;
    }
    case Case::heading: {
        QFont font = ebookFont(settings.fontFamily, headingPointSize(size, span.kind.level), installed);
        font.setBold(true);
        font.setItalic(false);
        setFontOf(chars, font);
        QTextBlockFormat heading = paragraphFormat(settings, 0, 0);
        heading.setTopMargin(0.8 * size);
        cursor.setBlockFormat(heading);
        break;
    }
    case Case::listItem:
        cursor.setBlockFormat(paragraphFormat(settings, size, 2 * size));
        return;
    case Case::blockquote: {
        cursor.setBlockFormat(paragraphFormat(settings, 2 * size, 2 * size));
        QColor colour = textColor(settings.theme);
        colour.setAlphaF(kBlockquoteTextAlpha);
        chars.setForeground(colour);
        break;
    }
    }
    cursor.mergeCharFormat(chars);
}

// Characters that QTextCursor would turn into block or frame breaks; the body keeps one
// position per UTF-16 unit, so they show as blanks.
QString withoutBreakCharacters(QStringView line)
{
    QString out = line.toString();
    for (QChar &ch : out) {
        const char16_t u = ch.unicode();
        if (u == u'\r' || u == QChar::ParagraphSeparator || u == 0xFDD0 || u == 0xFDD1)
            ch = QLatin1Char(' ');
    }
    return out;
}

// A paint of SVG ("#333", "black", "rgb(20, 20, 20)"); invalid for none, a gradient's reference
// and what does not parse.
QColor svgPaint(const QString &paint)
{
    static const QRegularExpression rgb(QStringLiteral(R"(^rgb\(\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d+)\s*\)$)"));
    const QString value = paint.trimmed();
    if (const QRegularExpressionMatch found = rgb.match(value); found.hasMatch())
        return QColor(std::min(found.captured(1).toInt(), 255), std::min(found.captured(2).toInt(), 255), std::min(found.captured(3).toInt(), 255));
    return QColor::fromString(value);
}

// The fill an element sets itself, in its style or its attribute (the style wins); empty when
// it sets none.
QString ownFill(const QXmlStreamAttributes &attributes)
{
    static const QRegularExpression inStyle(QStringLiteral(R"((?:^|;)\s*fill\s*:\s*([^;]+))"));
    if (const QRegularExpressionMatch found = inStyle.match(attributes.value(QStringLiteral("style")).toString()); found.hasMatch())
        return found.captured(1).trimmed();
    return attributes.value(QStringLiteral("fill")).toString().trimmed();
}

// Whether a <rect> covers the whole picture: at its origin, as wide and high as the <svg> (its
// size or its view box) or 100 %.
bool coversPicture(const QXmlStreamAttributes &rect, const QXmlStreamAttributes &root)
{
    const auto zero = [&](const QString &name) { return rect.value(name).toString().trimmed().toDouble() == 0; };
    if (!zero(QStringLiteral("x")) || !zero(QStringLiteral("y")))
        return false;
    const QStringList box = root.value(QStringLiteral("viewBox")).toString().split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts);
    const auto whole = [&](const QString &name, int boxIndex) {
        const QString value = rect.value(name).toString().trimmed();
        if (value == u"100%")
            return true;
        bool ok = false;
        const double length = value.toDouble(&ok);
        if (!ok)
            return false;
        if (box.size() == 4 && std::abs(box[boxIndex].toDouble() - length) < 0.5)
            return true;
        return std::abs(root.value(name).toString().trimmed().toDouble() - length) < 0.5;
    };
    return whole(QStringLiteral("width"), 2) && whole(QStringLiteral("height"), 3);
}

// An SVG picture with its dark text in `ink`: drawn on the night page, where text set for a
// light page would be dark on dark. Its drawings, and text light already (on a shape of its
// own), keep their colours; so does a picture that paints its own light page under its text.
// The picture unchanged when nothing changes or it does not parse.
QByteArray withTextInk(const QByteArray &svg, QColor ink)
{
    static const QRegularExpression fillInStyle(QStringLiteral(R"((^|;)\s*fill\s*:[^;]*)"));
    QXmlStreamReader reader(svg);
    QByteArray out;
    QXmlStreamWriter writer(&out);
    // The fill each open element passes on, the initial value first.
    std::vector<QString> fills{QStringLiteral("black")};
    bool changed = false;
    QXmlStreamAttributes root;
    bool drawn = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.hasError())
            return svg;
        if (reader.isEndElement() && fills.size() > 1)
            fills.pop_back();
        if (!reader.isStartElement()) {
            writer.writeCurrentToken(reader);
            continue;
        }
        QXmlStreamAttributes attributes = reader.attributes();
        const QString own = ownFill(attributes);
        QString fill = own.isEmpty() || own == u"inherit" ? fills.back() : own;
        const QStringView name = reader.name();
        const bool text = name == u"text" || name == u"tspan" || name == u"textPath";
        const QColor paint = svgPaint(fill);
        if (name == u"svg" && root.isEmpty()) {
            root = attributes;
        } else if (name == u"rect" && !drawn && coversPicture(attributes, root)) {
            if (paint.isValid() && paint.alpha() == 255 && paint.lightnessF() >= 0.5)
                return svg;
        }
        if (name == u"rect" || name == u"path" || name == u"circle" || name == u"ellipse" || name == u"polygon" || text)
            drawn = true;
        if (!text || !paint.isValid() || paint.alpha() == 0 || paint.lightnessF() >= 0.5) {
            fills.push_back(fill);
            writer.writeCurrentToken(reader);
            continue;
        }
        QXmlStreamAttributes inked;
        for (const QXmlStreamAttribute &attribute : attributes) {
            if (attribute.qualifiedName() == u"fill")
                continue;
            if (attribute.qualifiedName() == u"style")
                inked.append(attribute.qualifiedName().toString(), attribute.value().toString().remove(fillInStyle));
            else
                inked.append(attribute);
        }
        fill = ink.name();
        inked.append(QStringLiteral("fill"), fill);
        fills.push_back(fill);
        changed = true;
        writer.writeStartElement(reader.namespaceUri().toString(), reader.name().toString());
        for (const QXmlStreamNamespaceDeclaration &declaration : reader.namespaceDeclarations())
            writer.writeNamespace(declaration.namespaceUri().toString(), declaration.prefix().toString());
        writer.writeAttributes(inked);
    }
    return changed ? out : svg;
}

bool isSvg(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader::imageFormat(&buffer) == "svg";
}

// A picture decoded at the size it is set at on the page (in the screens' pixels), never whole.
std::optional<EbookPicture> decodedImage(const QByteArray &bytes, QSizeF page)
{
    const double ratio = largestScreenPixelRatio();
    const auto target = [&](QSize original) {
        const QSize shown = fittedImageSize(original, page);
        const QSize pixels(int(std::ceil(shown.width() * ratio)), int(std::ceil(shown.height() * ratio)));
        return reducedToFit(original, pixels);
    };
    EbookPicture picture = decodeEbookPicture(bytes, target, kMaxChapterPictureBytes);
    if (picture.image.isNull())
        return std::nullopt;
    return picture;
}

// A picture for the night page: an SVG picture with its dark text in the night ink, unless
// dark drawing of its own is left, and then, as any picture whose dark drawing has no
// background of its own, in its author's colours on a light page.
std::optional<EbookPicture> nightPicture(const QByteArray &bytes, QSizeF page, const NightPage &night)
{
    const bool svg = isSvg(bytes);
    std::optional<EbookPicture> picture = decodedImage(svg ? withTextInk(bytes, night.ink) : bytes, page);
    if (!picture || !isDarkOnPage(picture->image, night.paper))
        return picture;
    if (svg)
        picture = decodedImage(bytes, page);
    if (picture)
        picture->image = onPage(picture->image, paperColor(EbookTheme::white));
    return picture;
}

} // namespace

QPaintDevice *pointDevice()
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(kPointDotsPerMeter);
        image.setDotsPerMeterY(kPointDotsPerMeter);
        return image;
    }();
    return &device;
}

std::unique_ptr<QTextDocument> newChapterDocument()
{
    auto document = std::make_unique<QTextDocument>();
    document->setDocumentMargin(0);
    document->setUndoRedoEnabled(false);
    document->documentLayout()->setPaintDevice(pointDevice());
    return document;
}

QTextCharFormat bodyCharFormat(const EbookSettings &settings, const InstalledFamilies &installed)
{
    QTextCharFormat format;
    format.setFont(ebookFont(settings.fontFamily, settings.fontSize, installed));
    format.setForeground(textColor(settings.theme));
    return format;
}

QTextBlockFormat bodyBlockFormat(const EbookSettings &settings)
{
    return paragraphFormat(settings, 2 * settings.fontSize, 0);
}

QTextCharFormat titleCharFormat(const EbookSettings &settings, const InstalledFamilies &installed)
{
    QFont font = ebookFont(settings.fontFamily, settings.fontSize + kTitleSizeIncrease, installed);
    font.setBold(true);
    QTextCharFormat format;
    format.setFont(font);
    format.setForeground(textColor(settings.theme));
    return format;
}

QTextBlockFormat titleBlockFormat(const EbookSettings &settings)
{
    QTextBlockFormat format;
    format.setAlignment(Qt::AlignHCenter);
    format.setBottomMargin(1.4 * settings.fontSize);
    format.setTopMargin(0.6 * settings.fontSize);
    return format;
}

double headingPointSize(double fontSize, qint64 level)
{
    return fontSize + kHeadingStepPerLevel * static_cast<double>(std::max<qint64>(0, 7 - level));
}

void render(QTextCursor &cursor, const czk::ExtractedText &extracted, const EbookSettings &settings,
            const InstalledFamilies &installed)
{
    const QTextCharFormat chars = bodyCharFormat(settings, installed);
    const QTextBlockFormat block = bodyBlockFormat(settings);
    const qint64 base = cursor.position();
    cursor.setBlockFormat(block);
    cursor.setBlockCharFormat(chars);
    const QString &text = extracted.text;
    qsizetype lineStart = 0;
    while (true) {
        const qsizetype lineFeed = text.indexOf(QLatin1Char('\n'), lineStart);
        const qsizetype lineEnd = lineFeed < 0 ? text.size() : lineFeed;
        if (lineEnd > lineStart)
            cursor.insertText(withoutBreakCharacters(QStringView(text).mid(lineStart, lineEnd - lineStart)), chars);
        if (lineFeed < 0)
            break;
        cursor.insertBlock(block, chars);
        lineStart = lineFeed + 1;
    }
    const qint64 length = text.size();
    QTextCursor spanCursor(cursor.document());
    // Selects a range of the chapter's text; false for one that does not lie inside it.
    const auto select = [&](const auto &range) {
        const qint64 lower = range.lowerBound;
        const qint64 upper = range.upperBound;
        if (lower < 0 || upper <= lower || upper > length)
            return false;
        spanCursor.setPosition(static_cast<int>(base + lower));
        spanCursor.setPosition(static_cast<int>(base + upper), QTextCursor::KeepAnchor);
        return true;
    };
    for (const czk::StyleSpan &span : extracted.styles) {
        if (select(span.renderedRange))
            applySpan(spanCursor, span, settings, installed);
    }
    // Links show as links (underlined, in the theme's link colour) over the look of their text;
    // the page finds them by their anchor.
    for (const czk::LinkRef &link : extracted.links) {
        if (!select(link.renderedRange))
            continue;
        QTextCharFormat anchor;
        anchor.setAnchor(true);
        anchor.setAnchorHref(link.href);
        anchor.setForeground(linkColor(settings.theme));
        anchor.setFontUnderline(true);
        spanCursor.mergeCharFormat(anchor);
    }
    cursor.movePosition(QTextCursor::End);
}

QString normalizeTitle(const QString &text)
{
    QStringList pieces;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool blank = i == text.size() || text.at(i).isSpace();
        if (blank && start >= 0) {
            pieces.append(text.mid(start, i - start));
            start = -1;
        } else if (!blank && start < 0) {
            start = i;
        }
    }
    return pieces.join(QLatin1Char(' ')).toLower();
}

bool bodyStartsWithTitle(const QString &title, const QString &body)
{
    const qsizetype lineFeed = body.indexOf(QLatin1Char('\n'));
    const QString firstLine = lineFeed < 0 ? body : body.left(lineFeed);
    return normalizeTitle(firstLine) == normalizeTitle(title);
}

QSize fittedImageSize(QSize image, QSizeF page)
{
    const double heightLimit = page.height() > 1 ? kImageHeightShare * page.height() : kDefaultImageHeightLimit;
    const double widthLimit = page.width() > 1 ? page.width() : kDefaultImageWidthLimit;
    const double factor = std::min({heightLimit / image.height(), widthLimit / image.width(), 1.0});
    // A side reduced to its limit lands on the limit, not a rounding error below it.
    const auto whole = [](double value) { return static_cast<int>(std::floor(value + kFitSlack)); };
    return {whole(image.width() * factor), whole(image.height() * factor)};
}

void embedInlineImages(QTextDocument &target, qint64 bodyStart, const QList<czk::InlineImageRef> &images,
                       const czk::EbookDocument &book, QSizeF page, const std::optional<NightPage> &night)
{
    const qint64 textEnd = target.characterCount() - 1;
    QTextCursor cursor(&target);
    int serial = 0;
    for (const czk::InlineImageRef &ref : images) {
        const qint64 position = bodyStart + ref.renderedIndex;
        if (ref.renderedIndex < 0 || position >= textEnd || target.characterAt(static_cast<int>(position)) != QChar::ObjectReplacementCharacter)
            continue;
        const std::optional<QByteArray> bytes = book.resourceData(ref.src);
        if (!bytes)
            continue;
        std::optional<EbookPicture> picture = night ? nightPicture(*bytes, page, *night) : decodedImage(*bytes, page);
        if (!picture)
            continue;
        const QSize shown = fittedImageSize(picture->original, page);
        if (shown.isEmpty())
            continue;
        const QUrl name(QStringLiteral("%1:%2").arg(kImageResourceScheme).arg(serial++));
        target.addResource(QTextDocument::ImageResource, name, picture->image);
        QTextImageFormat format;
        format.setName(name.toString());
        format.setWidth(shown.width() * kImageUnitsPerPoint);
        format.setHeight(shown.height() * kImageUnitsPerPoint);
        cursor.setPosition(static_cast<int>(position));
        cursor.setPosition(static_cast<int>(position + 1), QTextCursor::KeepAnchor);
        cursor.insertImage(format);
        // The picture's paragraph takes a style of its own: no line-height multiple, no indent.
        QTextBlockFormat centred;
        centred.setAlignment(Qt::AlignHCenter);
        centred.setTopMargin(kImageParagraphSpacing);
        centred.setBottomMargin(kImageParagraphSpacing);
        cursor.setBlockFormat(centred);
    }
}

qint64 estimatedCharactersPerPage(const EbookSettings &settings, double pageWidth, double pageHeight)
{
    const double size = settings.fontSize;
    const double lineHeight = lineHeightMultiple(settings.lineSpacing) * size;
    if (!(size > 0) || !std::isfinite(pageWidth) || !std::isfinite(pageHeight) || !std::isfinite(size))
        return 1;
    // Bounded before the conversion: a page a million lines high still fits.
    const auto whole = [](double value) { return static_cast<qint64>(std::clamp(std::floor(value), 1.0, 1e9)); };
    return std::max<qint64>(1, whole(pageHeight / lineHeight) * whole(pageWidth / size));
}

Rendered compose(const QString &convertedTitle, const czk::ExtractedText &converted, const EbookSettings &settings,
                 const czk::EbookDocument *book, QSizeF page, const InstalledFamilies &installed)
{
    Rendered rendered;
    rendered.document = newChapterDocument();
    rendered.document->setDefaultFont(ebookFont(settings.fontFamily, settings.fontSize, installed));
    rendered.map = converted.map;
    // Laid out at the page size from the start when it is known.
    if (!page.isEmpty())
        rendered.document->setPageSize(page);
    QTextCursor cursor(rendered.document.get());
    // One change for the whole chapter: the document is laid out once, not after every insert.
    cursor.beginEditBlock();
    if (!convertedTitle.isEmpty() && !bodyStartsWithTitle(convertedTitle, converted.text)) {
        cursor.setBlockFormat(titleBlockFormat(settings));
        cursor.setBlockCharFormat(titleCharFormat(settings, installed));
        cursor.insertText(withoutBreakCharacters(convertedTitle.split(QLatin1Char('\n')).join(QLatin1Char(' '))),
                          titleCharFormat(settings, installed));
        cursor.insertBlock();
        rendered.titlePrefixLength = convertedTitle.size() + 1;
        rendered.text = convertedTitle;
        rendered.text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        rendered.text.append(QLatin1Char('\n'));
    }
    render(cursor, converted, settings, installed);
    cursor.endEditBlock();
    rendered.text.append(converted.text);
    if (book && !converted.images.isEmpty())
        embedInlineImages(*rendered.document, rendered.titlePrefixLength, converted.images, *book, page,
                          settings.theme == EbookTheme::dark
                              ? std::optional(NightPage{paperColor(settings.theme), textColor(settings.theme)})
                              : std::nullopt);
    return rendered;
}

czk::ExtractedText extractedBody(const czk::EbookChapter &chapter)
{
    return chapter.isHTML ? czk::HTMLTextExtractor::extract(chapter.body, chapter.sourceBaseOffset, chapter.pictureTagBytes > 0)
                          : czk::HTMLTextExtractor::extractPlainText(chapter.body, chapter.sourceBaseOffset);
}

Rendered renderChapter(const czk::EbookChapter &chapter, const EbookSettings &settings, const czk::EbookDocument *book,
                       QSizeF page, const InstalledFamilies &installed)
{
    const czk::ExtractedText converted = czk::ChineseVariantConverter::convertExtracted(extractedBody(chapter), settings.chineseVariant);
    const QString title = czk::ChineseVariantConverter::convert(chapter.title, settings.chineseVariant);
    return compose(title, converted, settings, book, page, installed);
}

} // namespace quorvel::EbookTypesetter
