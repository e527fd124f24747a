/*
 * Marks the keyword's matches in a name with bold coloured HTML, escaping each piece by itself so
 * that characters of the name cannot act as markup.
 */
#include "Quorvel/foundation/components/filelist/HighlightedNameText.h"

#include "Quorvel/foundation/components/DisplayFormatters.h"

namespace quorvel {

QString highlightedNameText(const QString &name, const QString &keyword, const QColor &highlight,
                            czk::KeywordMatcher::Folding folding)
{
    const QString text = stripLineBreaks(name);
    const QString needle = keyword.trimmed();
    if (needle.isEmpty())
        return text.toHtmlEscaped();
    const QString open = QStringLiteral("<b><font color=\"%1\">").arg(highlight.name());
    const QString close = QStringLiteral("</font></b>");
    QString html;
    qsizetype from = 0;
    for (const auto &range : czk::KeywordMatcher::ranges(needle, text, folding)) {
        // Positions refer to the unescaped text, so each piece is cut first and escaped after. The
        // pieces join up only if ranges come in ascending order without overlap: "b" in "a&b" is
        // at 2, giving the escaped "a&", then the marked "b".
        html += text.mid(from, range.location - from).toHtmlEscaped() + open
                + text.mid(range.location, range.length).toHtmlEscaped() + close;
        from = range.location + range.length;
    }
    return html + text.mid(from).toHtmlEscaped();
}

} // namespace quorvel
