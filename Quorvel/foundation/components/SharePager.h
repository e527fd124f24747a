#pragma once

#include <QList>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqml.h>

namespace quorvel {

// The page buttons of the shared pager row (`SharePagerBar`): every page for 2 to 7 pages,
// none for one; with 8 or more, the first page, ellipses, the pages around the current one
// (or the first or last four) and a jump field before the last page.
class SharePager : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // One entry of the row: a page number (from 1), an ellipsis or the jump field.
    static constexpr int kEllipsis = 0;
    static constexpr int kJumpField = -1;
    Q_PROPERTY(int ellipsis READ ellipsis CONSTANT FINAL)
    Q_PROPERTY(int jumpField READ jumpField CONSTANT FINAL)

    static QList<int> pageItems(int currentPage, int totalPages);
    Q_INVOKABLE static QVariantList items(int currentPage, int totalPages);
    // The page a typed jump goes to: the number when it is one, else none (0).
    Q_INVOKABLE static int typedPage(const QString &text);
    // What the jump field keeps of a typed text: its ASCII digits, at most seven.
    static constexpr int kJumpDigits = 7;
    Q_INVOKABLE static QString jumpText(const QString &typed);
    // The page a submitted jump field asks for, brought into 1 … totalPages (one page at
    // least); none (0) for an empty or unreadable text.
    Q_INVOKABLE static int jumpTarget(const QString &text, int totalPages);

    int ellipsis() const { return kEllipsis; }
    int jumpField() const { return kJumpField; }
};

} // namespace quorvel
