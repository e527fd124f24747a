#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// The lists the sweep of every screen reads (tests/app/sweep/), shared by the screen tests, which
// sweep every state they write, and the check that runs after them.
namespace quorvel::test::sweep {

// The folder of the lists, in the source tree.
QString listFolder();

// The ways a state is swept, as "<scheme>-<level>-<language>" (light-1-zh-Hans … dark-4-en).
const QStringList &variants();

// A finding of the item-tree check in one variant of one state. `kind` and `item` are the two
// halves of a line of ScreenHarness::layoutFaults ("cut off", "QQuickText \"title\" in …").
struct Fault {
    QString view;
    QString variant;
    QString kind;
    QString item;
    QString key() const;
};
Fault faultOf(const QString &view, const QString &variant, const QString &line);
// The kind of ScreenHarness::contrastFaults' lines: small text under 4.5 : 1, which no list
// lets stay.
bool isLowContrast(const Fault &fault);

// known-faults.txt: the faults found and not yet mended, one a line, "view, variants, kind,
// item" (tab-separated). Variants are listed compactly: "4-en" is both schemes of level 4 in
// English, "dark-4-en" only the dark one. Read: the key of every fault it lists, one a variant.
QSet<QString> readKnownFaults(const QString &path);
// A fault's key without its variant ("view, kind, item"): a known fault is matched in any
// variant of its state, since a state that is still settling shows one variant's fault in
// another's first read.
QString anyVariant(const QString &key);
// Low contrast is left out: it is mended, never listed.
QByteArray formatKnownFaults(const QList<Fault> &faults);

// allowed.txt: what the check is told is no fault, each with its reason.
//   elide <file> <objectName> <reason>   the text of that name in that QML file (relative to
//                                         the module; * for every text of the file that sets
//                                         an elide mode) may end cut, as its screen asks
//   data  <view> <text> <reason>         that state shows the user's data which reads as a
//                                         text of the program (a folder named "云下载"); a
//                                         view ending in * names every state it begins
//   verbatim <file> <objectName> <reason> the text of that name in that QML file (a name ending
//                                         in * stands for every name that begins so) is shown
//                                         as it comes, in every language: the service's data (a
//                                         product's name), or a fixed text the screen shows as
//                                         written, without a lookup
struct Allowed {
    QStringList mayElide; // "<file>#<objectName>"
    QHash<QString, QStringList> dataTexts;
    QStringList verbatim; // "<file>#<objectName>", the name perhaps ending in *
    // The data texts of a state: its own and those of the names ending in * that it begins with.
    QStringList dataTextsOf(const QString &view) const;
};
const Allowed &allowed();

// unswept.txt: the views no state of the sweep shows, each with its reason ("<file> <reason>").
QHash<QString, QString> readUnswept(const QString &path);

} // namespace quorvel::test::sweep
