// The Markdown renderer of the Markdown preview: a text in, HTML out, line by line with the
// preview's own small set of rules (not CommonMark's). The preview page carries this file as
// its script; the tests run it under QJSEngine. Everything the text holds is escaped: no HTML
// of the text reaches the page, and only http, https and mailto addresses become live links
// and images (any other becomes the link's text or the image's alternative text).

function escapeHtml(text) {
    return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;");
}

function isLiveAddress(address) {
    return /^(https?|mailto):/i.test(address);
}

// Text set aside from the later inline rules: code spans, and the addresses and alternative
// texts of links and images (underscores or asterisks in an address are no emphasis).
function SetAside() {
    this.parts = [];
}
SetAside.prototype.keep = function (html) {
    this.parts.push(html);
    return "\u0000" + (this.parts.length - 1) + "\u0000";
};
SetAside.prototype.restore = function (text) {
    var parts = this.parts;
    // A part may itself hold set-aside parts (an image inside a link's text).
    for (var round = 0; round < 3 && text.indexOf("\u0000") >= 0; ++round) {
        text = text.replace(/\u0000(\d+)\u0000/g, function (match, index) {
            return parts[Number(index)];
        });
    }
    return text;
};

function renderInline(text) {
    var aside = new SetAside();
    text = text.replace(/`([^`]+)`/g, function (match, code) {
        return aside.keep("<code>" + escapeHtml(code) + "</code>");
    });
    text = escapeHtml(text);
    text = text.replace(/!\[([^\]]*)\]\(([^\s)]*)[^)]*\)/g, function (match, alt, address) {
        if (!isLiveAddress(address))
            return alt;
        return aside.keep('<img src="' + address + '" alt="' + alt + '">');
    });
    text = text.replace(/\[([^\]]*)\]\(([^\s)]*)[^)]*\)/g, function (match, label, address) {
        if (!isLiveAddress(address))
            return label;
        return aside.keep('<a href="' + address + '">') + label + "</a>";
    });
    text = text.replace(/\*\*([^*]+)\*\*/g, "<strong>$1</strong>");
    text = text.replace(/__([^_]+)__/g, "<strong>$1</strong>");
    text = text.replace(/(^|[^*])\*([^*\n]+)\*/g, "$1<em>$2</em>");
    text = text.replace(/(^|[^_])_([^_\n]+)_/g, "$1<em>$2</em>");
    text = text.replace(/~~([^~]+)~~/g, "<del>$1</del>");
    return aside.restore(text);
}

var FENCE = /^```/;
var HEADING = /^(#{1,6})\s+(.*)$/;
var RULE = /^\s*(?:[-*_]\s*){3,}$/;
var QUOTE = /^>/;
var TABLE_SEPARATOR = /^\s*\|?\s*:?-{2,}/;
var LIST_ITEM = /^\s*(?:([-*+])|(\d+)\.)\s+(.*)$/;
var TASK = /^\[([ xX])\]\s+(.*)$/;
var BLANK = /^\s*$/;

function tableCells(line) {
    var inner = line.replace(/^\s*\|\s*/, "").replace(/\s*\|\s*$/, "");
    return inner.split("|").map(function (cell) {
        return renderInline(cell.trim());
    });
}

function renderBlocks(lines) {
    var blocks = [];
    var paragraph = [];
    function endParagraph() {
        if (paragraph.length > 0) {
            blocks.push("<p>" + renderInline(paragraph.join(" ")) + "</p>");
            paragraph = [];
        }
    }
    var i = 0;
    while (i < lines.length) {
        var line = lines[i];
        var match;
        if (FENCE.test(line)) {
            endParagraph();
            var code = [];
            for (++i; i < lines.length && !FENCE.test(lines[i]); ++i)
                code.push(lines[i]);
            ++i;
            blocks.push("<pre><code>" + escapeHtml(code.join("\n")) + "</code></pre>");
        } else if ((match = HEADING.exec(line))) {
            endParagraph();
            var level = match[1].length;
            blocks.push("<h" + level + ">" + renderInline(match[2]) + "</h" + level + ">");
            ++i;
        } else if (RULE.test(line)) {
            endParagraph();
            blocks.push("<hr>");
            ++i;
        } else if (QUOTE.test(line)) {
            endParagraph();
            var quoted = [];
            for (; i < lines.length && QUOTE.test(lines[i]); ++i)
                quoted.push(lines[i].replace(/^>\s?/, ""));
            blocks.push("<blockquote>" + renderBlocks(quoted) + "</blockquote>");
        } else if (line.indexOf("|") >= 0 && i + 1 < lines.length && TABLE_SEPARATOR.test(lines[i + 1])) {
            endParagraph();
            var header = tableCells(line).map(function (cell) {
                return "<th>" + cell + "</th>";
            });
            var rows = [];
            for (i += 2; i < lines.length && lines[i].indexOf("|") >= 0 && !BLANK.test(lines[i]); ++i) {
                rows.push("<tr>" + tableCells(lines[i]).map(function (cell) {
                    return "<td>" + cell + "</td>";
                }).join("") + "</tr>");
            }
            blocks.push("<table><thead><tr>" + header.join("") + "</tr></thead><tbody>" + rows.join("") + "</tbody></table>");
        } else if ((match = LIST_ITEM.exec(line))) {
            endParagraph();
            var numbered = match[2] !== undefined;
            var items = [];
            for (; i < lines.length && (match = LIST_ITEM.exec(lines[i])); ++i) {
                var task = TASK.exec(match[3]);
                if (task) {
                    var checked = task[1] !== " " ? " checked" : "";
                    items.push('<li class="task"><input type="checkbox" disabled' + checked + ">" + renderInline(task[2]) + "</li>");
                } else {
                    items.push("<li>" + renderInline(match[3]) + "</li>");
                }
            }
            var tag = numbered ? "ol" : "ul";
            blocks.push("<" + tag + ">" + items.join("") + "</" + tag + ">");
        } else if (BLANK.test(line)) {
            endParagraph();
            ++i;
        } else {
            paragraph.push(line);
            ++i;
        }
    }
    endParagraph();
    return blocks.join("\n");
}

function renderMarkdown(markdown) {
    var text = String(markdown === undefined || markdown === null ? "" : markdown);
    return renderBlocks(text.replace(/\r\n/g, "\n").replace(/\r/g, "\n").split("\n"));
}
