#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqml.h>

class QJSEngine;
class QQmlEngine;

namespace quorvel {

// The membership benefits shown under the VIP tab: the certifications, the core benefits, the
// headline cards and further benefits, and the table comparing the eleven membership levels.
// Constants of the program; the table's rows are built once on first use. The table holds only
// the benefits the service publishes; none are added here.
namespace VipComparisonData {

// The headline size figure of the upload limit, in gigabytes, in every text that names it.
inline constexpr int kFigure = 115;

struct Column {
    QString id;
    QString name;
    bool highlight = false;
};

struct Cell {
    enum class Kind { text, yesNote, yes, no };
    Kind kind = Kind::no;
    QString text;
    bool operator==(const Cell &) const = default;
};

struct Row {
    QString id;
    QString title;
    QString icon;
    QList<Cell> cells;
};

const QList<Column> &columns();
const QList<Row> &rows();

} // namespace VipComparisonData

// One item of a marketing list: an icon's asset name, a title (a certification's name as it is,
// else a string-table key) and a description key.
struct VipMarketingItem {
    QString icon;
    QString title;
    QString desc;
};

namespace VipMarketing {
const QList<VipMarketingItem> &certifications();
const QList<VipMarketingItem> &coreBenefits();
const QList<VipMarketingItem> &headlineCards();
const QList<VipMarketingItem> &moreBenefits();
} // namespace VipMarketing

// The benefits' content for QML: the singleton VipMarketingContent. Items are {icon, title,
// desc}; columns {id, name, highlight}; rows {id, title, icon, cells: [{kind, text}]} with the
// kinds "text", "yesNote", "yes" and "no".
class VipMarketingContent : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QVariantList certifications READ certifications CONSTANT FINAL)
    Q_PROPERTY(QVariantList coreBenefits READ coreBenefits CONSTANT FINAL)
    Q_PROPERTY(QVariantList headlineCards READ headlineCards CONSTANT FINAL)
    Q_PROPERTY(QVariantList moreBenefits READ moreBenefits CONSTANT FINAL)
    Q_PROPERTY(QVariantList columns READ columns CONSTANT FINAL)
    Q_PROPERTY(QVariantList rows READ rows CONSTANT FINAL)
public:
    static VipMarketingContent *create(QQmlEngine *, QJSEngine *) { return new VipMarketingContent; }

    static QVariantList certifications();
    static QVariantList coreBenefits();
    static QVariantList headlineCards();
    static QVariantList moreBenefits();
    static QVariantList columns();
    static QVariantList rows();
};

} // namespace quorvel
