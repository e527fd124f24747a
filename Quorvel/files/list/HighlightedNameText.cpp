/*
 * Builds HTML that shows the hits of a keyword in a name bold and coloured, ignoring case.
 */
#include "Quorvel/files/list/HighlightedNameText.h"

#include "Quorvel/components/DisplayFormatters.h"

namespace quorvel {

QString highlightedNameText(const QString &name, const QString &keyword, const QColor &highlight)
{
    const QString text = stripLineBreaks(name);
    const QString needle = keyword.trimmed();
    if (needle.isEmpty())
        return text.toHtmlEscaped();
    const QString open = QStringLiteral("<b><font color=\"%1\">").arg(highlight.name());
    const QString close = QStringLiteral("</font></b>");
    QString html;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(needle, from, Qt::CaseInsensitive);
        if (at < 0)
            break;
        // Each piece is escaped after the search, so a keyword such as "amp" can't match inside an
        // entity.
        html += text.mid(from, at - from).toHtmlEscaped() + open + text.mid(at, needle.size()).toHtmlEscaped() + close;
        // Going on after the hit keeps hits from overlapping: "aa" in "aaa" marks the first two
        // letters.
        from = at + needle.size();
    }
    return html + text.mid(from).toHtmlEscaped();
}

} // namespace quorvel
