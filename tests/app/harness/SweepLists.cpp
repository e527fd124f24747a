/*
 * Turns the sweep's tab-separated list files into sets and maps that can be looked up, and writes
 * the known faults back in the same form. A fault is compared by its key, the tab-joined view,
 * variant, kind and item. Reading unfolds a compact variant into one key for each scheme, and
 * formatting folds such pairs together again, so the two must change together. The allowed list is
 * read once and kept, while the other lists are read from the path given at each call.
 */
#include "tests/app/harness/SweepLists.h"

#include <QFile>
#include <QMap>

namespace quorvel::test::sweep {

namespace {

// formatKnownFaults spells out "light-" and "dark-" itself, so another scheme here needs a change
// there too.
const QStringList kSchemes{QStringLiteral("light"), QStringLiteral("dark")};
const QStringList kLevels{QStringLiteral("1"), QStringLiteral("4")};
const QStringList kLanguages{QStringLiteral("zh-Hans"), QStringLiteral("zh-Hant"), QStringLiteral("en")};

// The lines of a list, comments and blank lines left out, each split at its tabs.
QList<QStringList> readLines(const QString &path)
{
    QList<QStringList> lines;
    QFile file(path);
    // A file that cannot be opened reads as an empty list, and callers cannot tell the two apart.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return lines;
    for (const QByteArray &line : file.readAll().split('\n')) {
        // A comment has its # in the very first column. Kept lines are not trimmed, so spaces
        // around a field belong to it, and each has at least one field.
        if (line.trimmed().isEmpty() || line.startsWith('#'))
            continue;
        lines << QString::fromUtf8(line).split(QLatin1Char('\t'));
    }
    return lines;
}

} // namespace

QString listFolder()
{
    return qEnvironmentVariable("QUORVEL_SOURCE_ROOT") + QStringLiteral("/tests/app/sweep");
}

const QStringList &variants()
{
    static const QStringList all = [] {
        QStringList made;
        // The scheme changes fastest and the language slowest: light-1-zh-Hans, dark-1-zh-Hans,
        // light-4-zh-Hans and so on, 3 × 2 × 2 = 12 names.
        for (const QString &language : kLanguages)
            for (const QString &level : kLevels)
                for (const QString &scheme : kSchemes)
                    made << scheme + QLatin1Char('-') + level + QLatin1Char('-') + language;
        return made;
    }();
    return all;
}

QString Fault::key() const
{
    return QStringList{view, variant, kind, item}.join(QLatin1Char('\t'));
}

Fault faultOf(const QString &view, const QString &variant, const QString &line)
{
    // The lists and the records hold a fault a line: a text's own line breaks and tabs are
    // written as "⏎" and a space.
    QString flat = line;
    flat.replace(QLatin1Char('\n'), QStringLiteral("⏎")).replace(QLatin1Char('\t'), QLatin1Char(' '));
    // Only the first ": " divides, so a later one stays in the item: "cut off: a: b" gives "cut
    // off" and "a: b".
    const qsizetype colon = flat.indexOf(QStringLiteral(": "));
    return Fault{view, variant, flat.left(colon), flat.mid(colon + 2)};
}

bool isLowContrast(const Fault &fault)
{
    return fault.kind == QLatin1String("low contrast");
}

QSet<QString> readKnownFaults(const QString &path)
{
    QSet<QString> keys;
    for (const QStringList &fields : readLines(path)) {
        if (fields.size() != 4)
            continue;
        for (const QString &listed : fields[1].split(QLatin1Char(','))) {
            // "4-en" stands for both schemes.
            const bool oneScheme = kSchemes.contains(listed.section(QLatin1Char('-'), 0, 0));
            // "4-en" begins with "4", which is no scheme, so it gives light-4-en and dark-4-en.
            // "dark-4-en" is inserted as it stands in both rounds, and the set keeps one.
            for (const QString &scheme : kSchemes)
                keys.insert(Fault{fields[0], oneScheme ? listed : scheme + QLatin1Char('-') + listed, fields[2], fields[3]}.key());
        }
    }
    return keys;
}

QString anyVariant(const QString &key)
{
    QStringList fields = key.split(QLatin1Char('\t'));
    if (fields.size() > 1)
        fields.removeAt(1);
    return fields.join(QLatin1Char('\t'));
}

QByteArray formatKnownFaults(const QList<Fault> &faults)
{
    // The map's sorted keys give the written lines a steady order, whatever order the faults came
    // in, and the sets drop repeats.
    QMap<QString, QSet<QString>> variantsOf; // view, kind, item -> variants
    for (const Fault &fault : faults)
        if (!isLowContrast(fault))
            variantsOf[QStringList{fault.view, fault.kind, fault.item}.join(QLatin1Char('\t'))].insert(fault.variant);
    QByteArray out = "# Faults the sweep of every screen finds that are not mended yet: view (the state a screen\n"
                     "# test writes), variants, kind, item. The sweep fails on a fault not listed here for its\n"
                     "# state (in any variant) and tells the listed ones that occurred in none. Written by\n"
                     "# scripts/sweep-known-faults.\n";
    for (auto it = variantsOf.cbegin(); it != variantsOf.cend(); ++it) {
        QStringList listed;
        for (const QString &language : kLanguages) {
            for (const QString &level : kLevels) {
                const QString both = level + QLatin1Char('-') + language;
                const bool light = it->contains(QStringLiteral("light-") + both);
                const bool dark = it->contains(QStringLiteral("dark-") + both);
                // Light and dark of 4-en become "4-en"; dark alone becomes "dark-4-en".
                if (light && dark)
                    listed << both;
                else if (light || dark)
                    listed << (light ? QStringLiteral("light-") : QStringLiteral("dark-")) + both;
            }
        }
        // The map's key has no variant, so the variants go back in as the second field, where
        // readKnownFaults looks for them.
        const QStringList fields = it.key().split(QLatin1Char('\t'));
        out += QStringList{fields[0], listed.join(QLatin1Char(',')), fields[1], fields[2]}.join(QLatin1Char('\t')).toUtf8() + '\n';
    }
    return out;
}

const Allowed &allowed()
{
    static const Allowed read = [] {
        Allowed made;
        for (const QStringList &fields : readLines(listFolder() + QStringLiteral("/allowed.txt"))) {
            // The reason is the fourth field and is not read, so a line without one still counts.
            if (fields.size() < 3)
                continue;
            if (fields[0] == QLatin1String("elide"))
                made.mayElide << fields[1] + QLatin1Char('#') + fields[2];
            else if (fields[0] == QLatin1String("data"))
                made.dataTexts[fields[1]] << fields[2];
            else if (fields[0] == QLatin1String("verbatim"))
                made.verbatim << fields[1] + QLatin1Char('#') + fields[2];
        }
        return made;
    }();
    return read;
}

QStringList Allowed::dataTextsOf(const QString &view) const
{
    QStringList texts = dataTexts.value(view);
    for (auto it = dataTexts.cbegin(); it != dataTexts.cend(); ++it) {
        // A key "home*" fits "home" itself as well as "home-empty".
        if (it.key().endsWith(QLatin1Char('*')) && view.startsWith(it.key().chopped(1)))
            texts << it.value();
    }
    return texts;
}

QHash<QString, QString> readUnswept(const QString &path)
{
    QHash<QString, QString> unswept;
    // A missing reason reads as an empty string, and of two lines for one file the later wins.
    for (const QStringList &fields : readLines(path))
        unswept.insert(fields[0], fields.value(1));
    return unswept;
}

} // namespace quorvel::test::sweep
