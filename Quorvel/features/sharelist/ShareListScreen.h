#pragma once

#include "CoreZarnKit/share/ShareRecords.h"
#include "Quorvel/features/sharelist/ShareViewModel.h"
#include "Quorvel/features/sharelist/ShareLinkRows.h"
#include "Quorvel/features/sharelist/ShareListRules.h"
#include "Quorvel/features/sharelist/ShareScrollMemory.h"
#include "Quorvel/foundation/ui/UiText.h"
#include "platform/async/CancelToken.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <optional>

class QQuickWindow;

namespace quorvel {

// The share-link page (`ShareListView`) over the main window's model: the rows, the batch bar
// with its split by width, the select-all box, the marquee, the rows' actions, the footers'
// texts, the scroll memory, and what the page presents through its window's sheet host: the
// confirmations (the shared alert), the error alert "提示", the share dialog of an existing
// link, the two access-code sheets, the skip-login and renewal sheets, the records sheet.
// What a confirmation or sheet is about is taken when it opens; the work it confirms runs on
// without the page. Main thread.
class ShareListScreen : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quorvel::ShareViewModel *model READ model WRITE setModel NOTIFY modelChanged FINAL)
    // An item of the page: its window shows the sheets.
    Q_PROPERTY(QQuickItem *host READ host WRITE setHost NOTIFY hostChanged FINAL)
    Q_PROPERTY(quorvel::ShareLinkRows *rows READ rows CONSTANT FINAL)
    Q_PROPERTY(quorvel::ShareScrollMemory *scroll READ scroll CONSTANT FINAL)
    // "loading", "empty" or "list".
    Q_PROPERTY(QString body READ body NOTIFY bodyChanged FINAL)
    Q_PROPERTY(bool paged READ paged NOTIFY settingsChanged FINAL)
    Q_PROPERTY(bool showListCheckboxes READ showListCheckboxes NOTIFY settingsChanged FINAL)
    Q_PROPERTY(int pageSize READ pageSize NOTIFY settingsChanged FINAL)
    Q_PROPERTY(QVariantList pageSizeOptions READ pageSizeOptions CONSTANT FINAL)
    Q_PROPERTY(bool allSelected READ allSelected NOTIFY selectionTextsChanged FINAL)
    // "已选 %lld 项" with the count; empty without a selection.
    Q_PROPERTY(QString selectedText READ selectedText NOTIFY selectionTextsChanged FINAL)
    // The pager's "（有效 …，已失效 …）" and count, the scroll footer's count line.
    Q_PROPERTY(QString pagerTrailing READ pagerTrailing NOTIFY textsChanged FINAL)
    Q_PROPERTY(int pagerTotalCount READ pagerTotalCount NOTIFY textsChanged FINAL)
    Q_PROPERTY(QString scrollFooterText READ scrollFooterText NOTIFY textsChanged FINAL)
    // The batch bar: the width it has, its buttons ({title, icon}), the menu's entries
    // ({title, icon, destructive}) and the red buttons after the separator.
    Q_PROPERTY(double batchWidth READ batchWidth WRITE setBatchWidth NOTIFY batchChanged FINAL)
    Q_PROPERTY(QVariantList batchButtons READ batchButtons NOTIFY batchChanged FINAL)
    Q_PROPERTY(QVariantList batchMenu READ batchMenu NOTIFY batchChanged FINAL)
    Q_PROPERTY(QVariantList batchDanger READ batchDanger NOTIFY batchChanged FINAL)
    Q_PROPERTY(bool marqueeActive READ marqueeActive NOTIFY marqueeChanged FINAL)
    Q_PROPERTY(QRectF marqueeRect READ marqueeRect NOTIFY marqueeChanged FINAL)

public:
    static constexpr double kRowHeight = 56;
    static inline const QString kAgreementTitle = QStringLiteral("Quorvel用户分享服务协议");

    explicit ShareListScreen(QObject *parent = nullptr);
    ~ShareListScreen() override;

    ShareViewModel *model() const { return m_model; }
    void setModel(ShareViewModel *model);
    QQuickItem *host() const { return m_host; }
    void setHost(QQuickItem *host);
    ShareLinkRows *rows() const { return m_rows; }
    ShareScrollMemory *scroll() const { return m_scroll; }

    QString body() const;
    bool paged() const;
    bool showListCheckboxes() const;
    int pageSize() const;
    QVariantList pageSizeOptions() const;
    bool allSelected() const;
    QString selectedText() const;
    QString pagerTrailing() const;
    int pagerTotalCount() const;
    QString scrollFooterText() const;

    // ---- the page
    // The page came on screen: the first load.
    Q_INVOKABLE void pageShown();
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void toggleSelectAll();
    Q_INVOKABLE void choosePage(int page);
    Q_INVOKABLE void choosePageSize(int size);
    Q_INVOKABLE void openAgreementPage();

    // ---- the batch bar
    double batchWidth() const { return m_batchWidth; }
    void setBatchWidth(double width);
    QList<ShareBatchOp> availableBatchOps() const;
    sharelist::BatchSplit batchSplit() const;
    QVariantList batchButtons() const;
    QVariantList batchMenu() const;
    QVariantList batchDanger() const;
    Q_INVOKABLE void runBatchOp(const QString &title);
    void runBatchOp(ShareBatchOp op);

    // ---- rows
    Q_INVOKABLE void clickRow(const QString &shareCode);
    Q_INVOKABLE void clickTitle(const QString &shareCode);
    // {id, title, icon, destructive} of the row's actions, in order.
    Q_INVOKABLE QVariantList rowActions(const QString &shareCode) const;
    Q_INVOKABLE void runRowAction(const QString &shareCode, const QString &actionId);

    // ---- the marquee (content coordinates of the list)
    Q_INVOKABLE void changeMarquee(QPointF start, QPointF current, bool withCommand);
    // The same, Ctrl held adding to the selection.
    Q_INVOKABLE void changeMarqueeFromPointer(QPointF start, QPointF current);
    Q_INVOKABLE void endMarquee();
    bool marqueeActive() const { return m_marqueeBase.has_value(); }
    QRectF marqueeRect() const { return m_marqueeRect; }

signals:
    void modelChanged();
    void hostChanged();
    void bodyChanged();
    void settingsChanged();
    void selectionTextsChanged();
    void textsChanged();
    void batchChanged();
    void marqueeChanged();

private:
    QQuickWindow *window() const;
    void followPresentation();
    void followFlowDetails();
    void followError();
    // Asks, then runs `confirmed` when the confirming button was pressed.
    void confirm(UiText title, UiText message, UiText confirmTitle, std::function<void()> confirmed);
    void askSkipLogin(std::function<void()> confirmed);
    void askRenewal(czk::ShareSnapshot link);

    static QCoro::Task<void> runConfirm(QPointer<ShareListScreen> self, UiText title, UiText message,
                                        UiText confirmTitle, std::function<void()> confirmed);
    static QCoro::Task<void> runSkipLoginSheet(QPointer<ShareListScreen> self, std::function<void()> confirmed);
    static QCoro::Task<void> runRenewalSheet(QPointer<ShareListScreen> self, czk::ShareSnapshot link);
    static QCoro::Task<void> runShareDialog(QPointer<ShareListScreen> self, ShareRequest request);
    static QCoro::Task<void> runCustomCode(QPointer<ShareListScreen> self, std::optional<czk::ShareSnapshot> target);
    static QCoro::Task<void> runFlowDetails(QPointer<ShareListScreen> self);
    static QCoro::Task<void> runErrorAlert(QPointer<ShareListScreen> self, QString message);

    QPointer<ShareViewModel> m_model;
    QPointer<QQuickItem> m_host;
    ShareLinkRows *m_rows;
    ShareScrollMemory *m_scroll;
    platform::CancelToken m_lifetime;
    double m_batchWidth = 0;
    std::optional<QSet<QString>> m_marqueeBase;
    QRectF m_marqueeRect;
    bool m_shown = false;
    // What shows now, so each opens once.
    std::optional<QUuid> m_dialogShown;
    bool m_codeSheetShown = false;
    bool m_flowDetailsShown = false;
    bool m_alertShown = false;
};

} // namespace quorvel
