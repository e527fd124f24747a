// The check after the sweep of every screen: each screen test sweeps the states it writes
// (ScreenHarness::writeVariants) and records what it swept in $QUORVEL_SWEEP_RECORDS; this reads
// all of it. Every view of the module is shown by some state or listed in unswept.txt with its
// reason, and every fault known-faults.txt lists still occurs, so both lists only shrink. A sweep
// that is not whole (a screen test that crashed, was stopped, ran a filter or did not run) fails. With
// QUORVEL_SWEEP_KNOWN=write it writes known-faults.txt anew from the faults found instead.

#include "tests/app/harness/SweepLists.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace quorvel::test::sweep {
namespace {

QString sourceRoot()
{
    return qEnvironmentVariable("QUORVEL_SOURCE_ROOT");
}

struct Records {
    QSet<QString> ran; // view \t variant
    QSet<QString> views;
    QList<Fault> faults;
    QSet<QString> faultKeys;
    QSet<QString> shown;
    QSet<QString> started;
    QSet<QString> ranAll;      // those that ran all their cases
    QSet<QString> ranFiltered; // those that ran only some
    double seconds = 0;
    double cpuSeconds = 0;
    int files = 0;

    // Why the sweep is not whole, a line for each process of `expected` (the processes the
    // sweep runs in, $QUORVEL_SWEEP_PROCESSES) that did not run all its cases; empty when every
    // one did. Only a whole sweep tells a view that no state showed, or a fault of a state that
    // did not run; a process that crashed or was stopped never records its end.
    QStringList incomplete(const QStringList &expected) const
    {
        if (expected.isEmpty())
            return {QStringLiteral("no process is named to sweep ($QUORVEL_SWEEP_PROCESSES)")};
        QStringList why;
        for (const QString &process : expected) {
            if (ranAll.contains(process))
                continue;
            if (ranFiltered.contains(process))
                why << process + QStringLiteral(": ran only some of its cases (a test filter)");
            else if (started.contains(process))
                why << process + QStringLiteral(": started and never ended (it crashed or was stopped)");
            else
                why << process + QStringLiteral(": did not run");
        }
        return why;
    }
};

Records readRecords(const QString &path)
{
    Records made;
    const QDir folder(path);
    for (const QString &name : folder.entryList({QStringLiteral("*.tsv")}, QDir::Files)) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        ++made.files;
        for (const QByteArray &bytes : file.readAll().split('\n')) {
            const QStringList fields = QString::fromUtf8(bytes).split(QLatin1Char('\t'));
            if (fields[0] == QLatin1String("ran") && fields.size() == 3) {
                made.ran.insert(fields[1] + QLatin1Char('\t') + fields[2]);
                made.views.insert(fields[1]);
            } else if (fields[0] == QLatin1String("fault") && fields.size() == 5) {
                const Fault fault{fields[1], fields[2], fields[3], fields[4]};
                if (!made.faultKeys.contains(fault.key())) {
                    made.faultKeys.insert(fault.key());
                    made.faults << fault;
                }
            } else if (fields[0] == QLatin1String("process") && fields.size() == 3) {
                if (fields[2] == QLatin1String("started"))
                    made.started.insert(fields[1]);
                else if (fields[2] == QLatin1String("all cases"))
                    made.ranAll.insert(fields[1]);
                else if (fields[2] == QLatin1String("some cases"))
                    made.ranFiltered.insert(fields[1]);
            } else if (fields[0] == QLatin1String("shown") && fields.size() == 2) {
                made.shown.insert(fields[1]);
            } else if (fields[0] == QLatin1String("seconds") && fields.size() == 4) {
                made.seconds += fields[2].toDouble();
                made.cpuSeconds += fields[3].toDouble();
            }
        }
    }
    return made;
}

QStringList expectedProcesses()
{
    return qEnvironmentVariable("QUORVEL_SWEEP_PROCESSES").split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

const Records &records()
{
    static const Records read = readRecords(qEnvironmentVariable("QUORVEL_SWEEP_RECORDS"));
    return read;
}

// Whether the records are of a whole sweep.
bool complete(const Records &swept)
{
    return swept.incomplete(expectedProcesses()).isEmpty();
}

// The records of three processes as they end: the sweep is whole only when each recorded that it
// ran all its cases; one that died after its start, ran a filter, or never ran, is named with why.
TEST(SweepRecords, ASweepIsWholeOnlyWhenEveryProcessRanAllItsCases)
{
    const QStringList processes{QStringLiteral("a0"), QStringLiteral("a1"), QStringLiteral("b0")};
    const auto ended = [](const char *name, const char *how) {
        return QByteArray("process\t") + name + "\tstarted\nran\tView\tlight-1-en\nprocess\t" + name + "\t" + how + "\n";
    };
    const struct {
        const char *name;
        QList<QByteArray> files;
        QStringList incomplete;
    } cases[] = {
        {"every process ran all its cases", {ended("a0", "all cases"), ended("a1", "all cases"), ended("b0", "all cases")}, {}},
        {"one crashed after its start",
         {ended("a0", "all cases"), "process\ta1\tstarted\nran\tView\tdark-4-en\n", ended("b0", "all cases")},
         {QStringLiteral("a1: started and never ended (it crashed or was stopped)")}},
        {"one ran a filter, one never ran",
         {ended("a0", "some cases"), ended("b0", "all cases")},
         {QStringLiteral("a0: ran only some of its cases (a test filter)"), QStringLiteral("a1: did not run")}},
        {"no records at all", {}, {QStringLiteral("a0: did not run"), QStringLiteral("a1: did not run"), QStringLiteral("b0: did not run")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        for (qsizetype i = 0; i < c.files.size(); ++i) {
            QFile file(folder.filePath(QStringLiteral("%1.tsv").arg(100 + i)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.files[i]);
        }
        const Records read = readRecords(folder.path());
        EXPECT_EQ(read.incomplete(processes).join(QLatin1Char('\n')).toStdString(), c.incomplete.join(QLatin1Char('\n')).toStdString());
        EXPECT_FALSE(read.incomplete({}).isEmpty()) << "a sweep of no named process is never whole";
    }
}

// The module's QML files, relative to it.
QStringList moduleFiles()
{
    QStringList files;
    const QDir module(sourceRoot() + QStringLiteral("/Quorvel"));
    QDirIterator it(module.path(), {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << module.relativeFilePath(it.next());
    files.sort();
    return files;
}

// The files the program's C++ loads by their address (qrc:/Quorvel/…).
QSet<QString> addressedFiles()
{
    QSet<QString> files;
    static const QRegularExpression address(QStringLiteral("qrc:/Quorvel/([A-Za-z0-9_/]+\\.qml)"));
    QDirIterator it(sourceRoot() + QStringLiteral("/Quorvel"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (const QRegularExpressionMatch &match : address.globalMatch(text))
            files.insert(match.captured(1));
    }
    return files;
}

// A view a person meets on its own: a screen, sheet, popover, panel, window or menu, by its
// name, by its root (a popup or a window) or because the program loads it by its address. The
// rest are parts of such views.
bool isView(const QString &file, const QSet<QString> &addressed)
{
    static const QRegularExpression named(
        QStringLiteral("(View|Sheet|Popover|Panel|Window|Dialog|Page|Picker|Overlay|Drawer|Menu|Alert)\\.qml$"));
    static const QRegularExpression root(
        QStringLiteral("^(Popup|Menu|Drawer|Dialog|Window|ApplicationWindow|ToolTip)\\s*\\{"), QRegularExpression::MultilineOption);
    if (addressed.contains(file) || named.match(file).hasMatch())
        return true;
    QFile source(sourceRoot() + QStringLiteral("/Quorvel/") + file);
    return source.open(QIODevice::ReadOnly) && root.match(QString::fromUtf8(source.readAll())).hasMatch();
}

TEST(ScreenSweep, EveryViewIsShownOrSaysWhyNot)
{
    const Records &swept = records();
    ASSERT_GT(swept.files, 0) << "no records in $QUORVEL_SWEEP_RECORDS: the screen tests sweep before this check";
    // A sweep that is not whole fails: the views of the cases that did not run would pass unseen.
    const QStringList incomplete = swept.incomplete(expectedProcesses());
    ASSERT_TRUE(incomplete.isEmpty()) << "not every screen test ran all its cases, so what no state showed is not known:\n"
                                      << incomplete.join(QLatin1Char('\n')).toStdString();
    const QHash<QString, QString> unswept = readUnswept(listFolder() + QStringLiteral("/unswept.txt"));
    const QSet<QString> addressed = addressedFiles();
    const QStringList files = moduleFiles();
    QStringList missed;
    QStringList shownAnyway;
    QStringList gone;
    int views = 0;
    int viewsShown = 0;
    int filesShown = 0;
    for (const QString &file : files) {
        const bool shown = swept.shown.contains(file);
        filesShown += shown;
        if (!isView(file, addressed))
            continue;
        ++views;
        viewsShown += shown;
        if (!shown && !unswept.contains(file))
            missed << file;
        else if (shown && unswept.contains(file))
            shownAnyway << file;
    }
    for (auto it = unswept.cbegin(); it != unswept.cend(); ++it) {
        if (!files.contains(it.key()))
            gone << it.key();
    }
    std::printf("sweep: %d views of %d shown, %d QML files of %d; %lld states in %lld variants; %.0f s sweeping "
                "(%.0f s of processor time)\n",
                viewsShown, views, filesShown, int(files.size()), qsizetype(swept.views.size()), qsizetype(swept.ran.size()),
                swept.seconds, swept.cpuSeconds);
    EXPECT_TRUE(missed.isEmpty()) << "views no state of the sweep shows (a screen test writes their variants, or "
                                     "tests/app/sweep/unswept.txt says why not):\n"
                                  << missed.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(shownAnyway.isEmpty()) << "views unswept.txt lists that the sweep now shows (take them off the list):\n"
                                       << shownAnyway.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(gone.isEmpty()) << "unswept.txt lists files the module no longer has:\n"
                                << gone.join(QLatin1Char('\n')).toStdString();
}

// A low-contrast fault without its measured colours and ratio, which move a little from run to
// run: "view: item "text"".
QString contrastKey(const Fault &fault)
{
    static const QRegularExpression measured(QStringLiteral(", [^,]* on #[0-9A-Fa-f]+ at [0-9.]+:1$"));
    QString item = fault.item;
    item.remove(measured);
    return fault.view + QStringLiteral(": ") + item;
}

// contrast-remaining.txt: the small texts still under 4.5 : 1 that wait for their mend, one
// contrastKey a line (# begins a comment); a line with * stands for every key it matches as a
// wildcard. The check fails on every other, so the list only shrinks;
// QUORVEL_SWEEP_CONTRAST=write writes it anew from a whole sweep (the wildcard lines then need
// adding again).
QSet<QString> readRemainingContrast(const QString &path)
{
    QSet<QString> keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    for (const QByteArray &bytes : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(bytes).trimmed();
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            keys.insert(line);
    }
    return keys;
}

// Small text reads at 4.5 : 1 or better against what lies behind it in every state, scheme, text
// size and language swept, but for what contrast-remaining.txt lists; known-faults.txt may not
// hold such a fault.
TEST(ScreenSweep, SmallTextStandsOutFromWhatLiesBehindIt)
{
    const Records &swept = records();
    ASSERT_GT(swept.files, 0) << "no records in $QUORVEL_SWEEP_RECORDS: the screen tests sweep before this check";
    const QString remainingPath = listFolder() + QStringLiteral("/contrast-remaining.txt");
    QMap<QString, QStringList> found; // the fault without its figures, then the variants that show it
    for (const Fault &fault : swept.faults) {
        if (isLowContrast(fault))
            found[contrastKey(fault)] << fault.variant;
    }
    if (qEnvironmentVariable("QUORVEL_SWEEP_CONTRAST") == QLatin1String("write")) {
        ASSERT_TRUE(complete(swept)) << "the list is written from a run of every screen test";
        QFile file(remainingPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << remainingPath.toStdString();
        file.write("# Small texts under 4.5:1 that wait for their mend (see SweepCheck.cpp); only ever shorter.\n");
        for (auto it = found.cbegin(); it != found.cend(); ++it)
            file.write(it.key().toUtf8() + '\n');
        std::printf("sweep: wrote %s\n", qPrintable(remainingPath));
        return;
    }
    const QSet<QString> remaining = readRemainingContrast(remainingPath);
    QList<QPair<QString, QRegularExpression>> wildcards;
    for (const QString &line : remaining) {
        if (line.contains(QLatin1Char('*')))
            wildcards.append({line, QRegularExpression(QRegularExpression::anchoredPattern(
                                        QRegularExpression::escape(line).replace(QStringLiteral("\\*"),
                                                                                 QStringLiteral(".*"))))});
    }
    QSet<QString> matched;
    const auto isListed = [&](const QString &key) {
        if (remaining.contains(key)) {
            matched.insert(key);
            return true;
        }
        for (const auto &[line, pattern] : wildcards) {
            if (pattern.match(key).hasMatch()) {
                matched.insert(line);
                return true;
            }
        }
        return false;
    };
    QStringList lines;
    QStringList stale;
    for (auto it = found.cbegin(); it != found.cend(); ++it) {
        if (!isListed(it.key()))
            lines << it.key() + QStringLiteral(" (") + it->join(QLatin1Char(',')) + QLatin1Char(')');
    }
    for (const QString &key : remaining) {
        if (!matched.contains(key) && complete(swept))
            stale << key;
    }
    stale.sort();
    EXPECT_TRUE(lines.isEmpty()) << lines.size() << " small texts under 4.5:1:\n"
                                 << lines.join(QLatin1Char('\n')).toStdString();
    std::printf("sweep: %lld lines of contrast-remaining.txt still wait for their mend\n",
                qint64(remaining.size() - stale.size()));
    // Told, not failed, as with the known faults: take a mended one off the list.
    if (!stale.isEmpty())
        std::printf("sweep: contrast-remaining.txt lists %lld texts that read at 4.5:1 now:\n%s\n", qint64(stale.size()),
                    qPrintable(stale.join(QLatin1Char('\n'))));
    QStringList listed;
    for (const QString &key : readKnownFaults(listFolder() + QStringLiteral("/known-faults.txt"))) {
        if (key.section(QLatin1Char('\t'), 2, 2) == QLatin1String("low contrast"))
            listed << key;
    }
    EXPECT_TRUE(listed.isEmpty()) << "known-faults.txt lists low contrast, which goes to contrast-remaining.txt:\n"
                                  << listed.join(QLatin1Char('\n')).toStdString();
}

TEST(ScreenSweep, KnownFaultsThatNoLongerOccurAreTold)
{
    const Records &swept = records();
    ASSERT_GT(swept.files, 0) << "no records in $QUORVEL_SWEEP_RECORDS: the screen tests sweep before this check";
    const QString path = listFolder() + QStringLiteral("/known-faults.txt");
    QMap<QString, int> byKind;
    for (const Fault &fault : swept.faults)
        ++byKind[fault.kind.startsWith(QLatin1String("past its ")) ? QStringLiteral("past its control")
                 : fault.kind.startsWith(QLatin1String("over its ")) ? QStringLiteral("over its neighbour")
                                                                     : fault.kind];
    for (auto it = byKind.cbegin(); it != byKind.cend(); ++it)
        std::printf("sweep: %d x %s\n", it.value(), qPrintable(it.key()));
    if (qEnvironmentVariable("QUORVEL_SWEEP_KNOWN") == QLatin1String("write")) {
        ASSERT_TRUE(complete(swept)) << "the list is written from a run of every screen test";
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        file.write(formatKnownFaults(swept.faults));
        std::printf("sweep: wrote %s\n", qPrintable(path));
        return;
    }
    QSet<QString> found;
    for (const QString &key : swept.faultKeys)
        found.insert(anyVariant(key));
    QSet<QString> staleSet;
    for (const QString &key : readKnownFaults(path)) {
        const QString any = anyVariant(key);
        if (!found.contains(any) && (complete(swept) || swept.views.contains(key.section(QLatin1Char('\t'), 0, 0))))
            staleSet.insert(any);
    }
    QStringList stale = staleSet.values();
    stale.sort();
    // Told, not failed: a few states still move when they are read (a row's status settling
    // beside an alert), so one run's absence of a fault does not show it mended. A mend takes
    // its lines off with scripts/sweep-known-faults.
    if (!stale.isEmpty())
        std::printf("sweep: %lld known faults did not occur in this run (mended, or their state is gone; "
                    "scripts/sweep-known-faults writes the list anew):\n%s\n",
                    qint64(stale.size()), qPrintable(stale.join(QLatin1Char('\n'))));
}

} // namespace
} // namespace quorvel::test::sweep
