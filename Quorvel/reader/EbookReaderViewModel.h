#pragma once

#include "Quorvel/reader/EbookNoteSheetsModel.h"
#include "Quorvel/reader/EbookReaderModel.h"
#include "Quorvel/reader/EbookSelectionPopupModel.h"
#include "Quorvel/reader/EbookSettings.h"
#include "Quorvel/reader/EbookSettingsPanelModel.h"
#include "Quorvel/reader/EbookSidePanelModel.h"
#include "Quorvel/reader/EbookSpeechController.h"

#include <QColor>
#include <QObject>
#include <QRectF>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <optional>

namespace quorvel {


// What the reader view shows of its model: the paper, the page host for the kind of book and the
// page mode, where the pages of a text spread stand, the arrows, the footer, the loading and
// error states, the toast and the overlays. It measures the reading area: from its size it
// decides whether two pages fit and tells the model the size of one text page. Main thread.
class EbookReaderViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the reader window")
    Q_PROPERTY(quorvel::EbookReaderModel *model READ model CONSTANT FINAL)
    Q_PROPERTY(quorvel::EbookSettingsPanelModel *settingsPanel READ settingsPanel CONSTANT FINAL)
    Q_PROPERTY(quorvel::EbookSidePanelModel *sidePanel READ sidePanel CONSTANT FINAL)
    Q_PROPERTY(quorvel::EbookSelectionPopupModel *selectionPopup READ selectionPopup CONSTANT FINAL)
    Q_PROPERTY(quorvel::EbookNoteSheetsModel *noteSheets READ noteSheets CONSTANT FINAL)
    Q_PROPERTY(QColor paperColor READ paperColor NOTIFY changed FINAL)
    Q_PROPERTY(double dimming READ dimming NOTIFY changed FINAL)
    // "pdf", "image", "text" (paged) or "scroll".
    Q_PROPERTY(QString pageHost READ pageHost NOTIFY changed FINAL)
    Q_PROPERTY(bool showsArrows READ showsArrows NOTIFY changed FINAL)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY changed FINAL)
    Q_PROPERTY(bool canGoForward READ canGoForward NOTIFY changed FINAL)
    // Pages run right to left: a spread's first page stands on the right, the arrow to the next
    // page on the left.
    Q_PROPERTY(bool rightToLeft READ rightToLeft NOTIFY changed FINAL)
    Q_PROPERTY(bool hasLeftPage READ hasLeftPage NOTIFY changed FINAL)
    Q_PROPERTY(bool hasRightPage READ hasRightPage NOTIFY changed FINAL)
    Q_PROPERTY(int leftChapter READ leftChapter NOTIFY changed FINAL)
    Q_PROPERTY(int leftPage READ leftPage NOTIFY changed FINAL)
    Q_PROPERTY(int rightChapter READ rightChapter NOTIFY changed FINAL)
    Q_PROPERTY(int rightPage READ rightPage NOTIFY changed FINAL)
    Q_PROPERTY(double pageWidth READ pageWidth NOTIFY changed FINAL)
    Q_PROPERTY(double pageHeight READ pageHeight NOTIFY changed FINAL)
    Q_PROPERTY(double leftX READ leftX NOTIFY changed FINAL)
    Q_PROPERTY(double rightX READ rightX NOTIFY changed FINAL)
    Q_PROPERTY(QString pageNumberText READ pageNumberText NOTIFY changed FINAL)
    Q_PROPERTY(QString remainingText READ remainingText NOTIFY changed FINAL)
    Q_PROPERTY(QString percentText READ percentText NOTIFY changed FINAL)
    Q_PROPERTY(double fraction READ fraction NOTIFY changed FINAL)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed FINAL)
    Q_PROPERTY(bool loadHasTotal READ loadHasTotal NOTIFY changed FINAL)
    Q_PROPERTY(double loadFraction READ loadFraction NOTIFY changed FINAL)
    Q_PROPERTY(QString loadBytesText READ loadBytesText NOTIFY changed FINAL)
    Q_PROPERTY(bool showsError READ showsError NOTIFY changed FINAL)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed FINAL)
    Q_PROPERTY(QString toastMessage READ toastMessage NOTIFY changed FINAL)
    Q_PROPERTY(bool toastIsFailure READ toastIsFailure NOTIFY changed FINAL)
    Q_PROPERTY(bool showSettings READ showSettings NOTIFY changed FINAL)
    Q_PROPERTY(bool panelOpen READ panelOpen NOTIFY changed FINAL)
    Q_PROPERTY(QSizeF sheetSize READ sheetSize NOTIFY changed FINAL)
    // The pages of a PDF or image book: the first (or only) page and the one beside it.
    Q_PROPERTY(int fixedPage READ fixedPage NOTIFY changed FINAL)
    Q_PROPERTY(bool hasFixedRight READ hasFixedRight NOTIFY changed FINAL)
    Q_PROPERTY(QRectF fixedLeftRect READ fixedLeftRect NOTIFY changed FINAL)
    Q_PROPERTY(QRectF fixedRightRect READ fixedRightRect NOTIFY changed FINAL)
    // Automatic reading, for its bar.
    Q_PROPERTY(bool autoTurnRunning READ autoTurnRunning NOTIFY autoTurnChanged FINAL)
    Q_PROPERTY(bool autoTurnPaused READ autoTurnPaused NOTIFY autoTurnChanged FINAL)
    Q_PROPERTY(int autoTurnSpeed READ autoTurnSpeed WRITE setAutoTurnSpeed NOTIFY autoTurnChanged FINAL)
    Q_PROPERTY(QString autoTurnSpeedText READ autoTurnSpeedText NOTIFY autoTurnChanged FINAL)
    // The book information sheet: shown while set, its title and its rows (label, value).
    Q_PROPERTY(bool showBookInfo READ showBookInfo WRITE setShowBookInfo NOTIFY changed FINAL)
    Q_PROPERTY(QString bookInfoTitle READ bookInfoTitle NOTIFY changed FINAL)
    Q_PROPERTY(QVariantList bookInfoRows READ bookInfoRowList NOTIFY changed FINAL)
    // Read-aloud, for its bar (none once the reader closed).
    Q_PROPERTY(quorvel::EbookSpeechController *speech READ speech NOTIFY speechChanged FINAL)
    Q_PROPERTY(bool speechBarShown READ speechBarShown NOTIFY speechChanged FINAL)
    Q_PROPERTY(QColor textColor READ textColor NOTIFY changed FINAL)
    // The progress bar's track, the same in both schemes.
    Q_PROPERTY(QColor progressTrackColor READ progressTrackColor CONSTANT FINAL)

public:
    static constexpr double kTwoUpMinimumWidth = 900;
    static constexpr double kGutter = 56;
    static constexpr double kFixedGutter = 24;
    static constexpr double kFixedInset = 12;
    static constexpr double kMinimumPageWidth = 160;
    static constexpr double kMinimumPageHeight = 120;
    // Room above and below the page.
    static constexpr double kPageTopSpace = 28;
    static constexpr double kPageBottomSpace = 44;

    explicit EbookReaderViewModel(EbookReaderModel *model, QObject *parent = nullptr);

    // The size of one text page in a reading area of `area` (whose width allows two pages or not).
    static QSizeF pageSizeFor(QSizeF area, EbookMargin margin, bool twoUp);
    // The size of the reader's sheets in a reader of `reader`.
    static QSizeF sheetSizeFor(QSizeF reader);
    // Where the left and right page of a spread start in a view `width` wide: the spread is
    // centred, and a left page alone in a two-page spread keeps the place it has beside a right.
    static std::pair<double, double> spreadOrigins(double width, double leftWidth, std::optional<double> rightWidth,
                                                   double gutter, bool twoUp);
    // The boxes the pages of a PDF or image book are fitted into in a view of `size`: two beside
    // each other, or one of at most 3:4 in the middle.
    static std::pair<QRectF, QRectF> fixedPageBoxes(QSizeF size, bool twoPages);
    struct InfoRow {
        QString label;
        QString value;
        bool operator==(const InfoRow &) const = default;
    };
    // What the book information sheet lists of the book: the local facts, and the server's record
    // of the file once it arrived (a hint that only local facts are shown until then).
    static QList<InfoRow> bookInfoRows(const EbookReaderModel &model);
    // What relays out the pages when it changes: the size, family, spacing, margin, mode and columns.
    static QString layoutKey(const EbookSettings &settings);
    // "%.1f%%" of current ÷ total (a total below 2 counting as 1).
    static QString percentFor(qint64 current, qint64 total);

    EbookReaderModel *model() const { return m_model; }
    EbookSettingsPanelModel *settingsPanel() const { return m_settingsPanel; }
    EbookSidePanelModel *sidePanel() const { return m_sidePanel; }
    EbookSelectionPopupModel *selectionPopup() const { return m_selectionPopup; }
    EbookNoteSheetsModel *noteSheets() const { return m_noteSheets; }
    QColor paperColor() const;
    double dimming() const;
    QString pageHost() const;
    bool showsArrows() const;
    bool canGoBack() const;
    bool canGoForward() const;
    bool rightToLeft() const;
    bool hasLeftPage() const { return m_left.has_value(); }
    bool hasRightPage() const { return m_right.has_value(); }
    int leftChapter() const { return m_left ? m_left->first : 0; }
    int leftPage() const { return m_left ? m_left->second : 0; }
    int rightChapter() const { return m_right ? m_right->first : 0; }
    int rightPage() const { return m_right ? m_right->second : 0; }
    double pageWidth() const;
    double pageHeight() const;
    double leftX() const;
    double rightX() const;
    QString pageNumberText() const;
    QString remainingText() const;
    QString percentText() const;
    double fraction() const;
    bool isLoading() const;
    bool loadHasTotal() const;
    double loadFraction() const;
    QString loadBytesText() const;
    bool showsError() const;
    QString errorText() const;
    QString toastMessage() const;
    bool toastIsFailure() const;
    bool showSettings() const;
    bool panelOpen() const;
    QSizeF sheetSize() const { return sheetSizeFor(m_readerSize); }
    bool autoTurnRunning() const;
    bool autoTurnPaused() const;
    int autoTurnSpeed() const;
    // The slider's value, rounded half away from zero; stored clamped into 1...9.
    void setAutoTurnSpeed(double speed);
    QString autoTurnSpeedText() const;
    bool showBookInfo() const { return m_showBookInfo; }
    void setShowBookInfo(bool show);
    QString bookInfoTitle() const;
    QVariantList bookInfoRowList() const;
    int fixedPage() const;
    bool hasFixedRight() const;
    QRectF fixedLeftRect() const;
    QRectF fixedRightRect() const { return fixedPageBoxes(m_readerSize, hasFixedRight()).second; }
    static QColor progressTrackColor() { return QColor(0xE5, 0xE7, 0xEB); }
    EbookSpeechController *speech() const;
    bool speechBarShown() const;
    QColor textColor() const;

    // The view came on screen: the book opens.
    Q_INVOKABLE void appear();
    // The reading area's size, when it shows, changes, or the layout key changes.
    Q_INVOKABLE void applyContainerSize(double width, double height);
    Q_INVOKABLE void turnPage(bool forward);
    Q_INVOKABLE void seek(double fraction);
    Q_INVOKABLE void cancelLoading();
    Q_INVOKABLE void dismissPanel();
    Q_INVOKABLE void dismissSettings();
    Q_INVOKABLE void toggleAutoTurnPause();
    Q_INVOKABLE void stopAutoTurn();

signals:
    void changed();
    void autoTurnChanged();
    void speechChanged();

private:
    // Where the left and the right page of a text spread begin.
    std::pair<double, double> pageOrigins() const;
    void refresh();

    QPointer<EbookReaderModel> m_model;
    EbookSettingsPanelModel *m_settingsPanel = nullptr;
    EbookSidePanelModel *m_sidePanel = nullptr;
    EbookSelectionPopupModel *m_selectionPopup = nullptr;
    EbookNoteSheetsModel *m_noteSheets = nullptr;
    QSizeF m_readerSize;
    QString m_layoutKey;
    bool m_showBookInfo = false;
    std::optional<std::pair<int, int>> m_left;
    std::optional<std::pair<int, int>> m_right;
};

} // namespace quorvel
