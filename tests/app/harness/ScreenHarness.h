#pragma once

#include "Quorvel/foundation/ui/Palette.h"

#include <QAccessible>
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace quorvel::test {

// How a view is shown: the window's colour scheme, the text-size level and the language.
struct ScreenOptions {
    ColorScheme scheme = ColorScheme::light;
    int fontLevel = 1;
    QString language = QStringLiteral("zh-Hans");
    // The window's size; empty: the view's implicit size, followed as it changes.
    QSize size;
};

// Loads one view offscreen the way the program shows it, and reads and drives what it shows.
//
// The view is created from its qrc:/ address with its initial (required) properties, inside a
// window of its own whose scheme, text-size level and language the options set. Every warning
// logged while the harness lives (QML, Qt Quick, our own) fails the test when the harness
// ends. Items are found by objectName in the whole window, popups included.
class ScreenHarness {
public:
    ScreenHarness();
    ~ScreenHarness();
    ScreenHarness(const ScreenHarness &) = delete;
    ScreenHarness &operator=(const ScreenHarness &) = delete;

    // Null (with a test failure) when the view cannot be made.
    QQuickItem *load(const QUrl &url, const QVariantMap &properties = {}, const ScreenOptions &options = {});
    // A view written in the test itself (it imports Quorvel like any view).
    QQuickItem *loadQml(const QByteArray &qml, const QVariantMap &properties = {}, const ScreenOptions &options = {});

    QQmlEngine &engine() { return *m_engine; }
    QQuickWindow *window() const { return m_window.get(); }
    QQuickItem *root() const { return m_root; }

    // The first item of the window's visual tree (popups and sheets included) that matches.
    static QQuickItem *findItem(QQuickWindow *window, const std::function<bool(QQuickItem *)> &matches);
    // The window of a sheet's web page (ui/SheetPageArea.qml) of that objectName below `sheet`,
    // once it shows over the place its area has on the screen, transient to the area's window;
    // null, with a test failure, when it does not come there.
    static QQuickWindow *pageWindowOverItsArea(const QObject *sheet, const QString &windowName);

    // The item (or object) of that objectName; null when there is none.
    QQuickItem *item(const QString &objectName) const;
    QObject *object(const QString &objectName) const;
    // Like item(), with a test failure when missing.
    QQuickItem *require(const QString &objectName) const;

    void setScheme(ColorScheme scheme);
    void setFontLevel(int level);
    void setLanguage(const QString &code);

    // Lets pending polishes, bindings and deferred deletions run.
    void settle();
    // Settles until the condition holds (at most five seconds), for what an animation reaches:
    // under OpenGL the threaded render loop moves animations on by whole frames, so on a busy
    // machine a 250 ms animation takes several times that.
    bool settleUntil(const std::function<bool()> &condition);
    // Settles until no animation of the window that ends (a Behavior's, a transition's, a
    // drawer's slide; not one that loops for ever) is running, at most five seconds: a fixed
    // wait for a slide's duration is too short where the machine is loaded. False if one still
    // runs, with the names of its targets' types in `running` when given.
    bool settleAnimations(QStringList *running = nullptr);
    // Settles until no item of the window has moved or changed size for 120 ms (at most five
    // seconds): for a state whose heights animate to a new language's or text size's layout.
    bool settleLayout();
    // Settles until every help tooltip that the pointer resting on its control has asked for
    // is open (at most five seconds): it opens after its delay by itself, and a sweep or a
    // picture taken meanwhile caught it in some variants and not in others, as fast as the
    // machine went. writeVariants and writePng call it first.
    bool settleHelpTooltips();

    // The size in pixels FontScaled draws a text at; 0, with a test failure, for a text that
    // takes no size from it.
    static double fontPixels(const QQuickItem *text);

    // What screen readers are told of an item.
    static QString accessibleName(QQuickItem *item);
    static QAccessible::Role accessibleRole(QQuickItem *item);
    // What the accessibility tree below the window tells, a line per node (name, description,
    // value and text), those of the nodes it tells as showing (a hidden item stays on the tree),
    // and the name of each password field in it, as the bus tells it.
    struct AccessibleTree {
        QString told;
        QString shown;
        QStringList passwordFields;
    };
    AccessibleTree accessibleTree() const;

    // The item's rectangle in window coordinates.
    QRectF sceneRect(const QQuickItem *item) const;
    // The colour drawn at a point of the item (its centre when none is given).
    QColor pixel(const QQuickItem *item, std::optional<QPointF> local = std::nullopt);
    QImage grab();

    // click, hover and pixel first let the view settle, which may destroy the item (a list
    // rebuilding its delegates when its model changes): then they fail the test and do nothing.
    void click(const QQuickItem *item, std::optional<QPointF> local = std::nullopt);
    void press(const QQuickItem *item, QPointF local);
    void moveTo(const QQuickItem *item, QPointF local);
    void release(const QQuickItem *item, QPointF local);
    void hover(const QQuickItem *item);
    void unhover();
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void type(const QString &text);
    // Presses Tab, from where the focus is, `presses` times or until `until` (when given) holds
    // the focus: a line for each control inside the scrolling view `view` that held the focus
    // wholly or partly out of the view's sight, and one more when `until` was never reached or
    // Tab reached nothing inside the view.
    QStringList focusOutOfSight(const QQuickItem *view, const QQuickItem *until, int presses = 40);

    // Writes <build>/screenshots/<name>.png and returns its path.
    QString writePng(const QString &name);
    // Sweeps the view as it stands: in every variant of the sweep (light and dark, text-size
    // levels 1 and 4, the three languages) checks its item tree (layoutFaults, with what
    // tests/app/sweep/allowed.txt allows), and fails on a fault that known-faults.txt does not
    // list; it records its small texts' contrast (contrastFaultsAtRest) too, which app_sweep_check
    // reads and fails on, whatever the lists say. Only with QUORVEL_SWEEP_PNG set it also writes the variants in the languages given
    // (QUORVEL_SWEEP_PNG=1) or the variants it names (=dark-4-en,light-1-zh-Hant):
    // <build>/screenshots/<name>-<light|dark>-<level>-<language>.png. `prepare` runs after every
    // change of language or level, for views whose texts come from a model. QUORVEL_SWEEP=off
    // goes through the variants without the checks (the OpenGL run of the same cases).
    void writeVariants(const QString &name, const std::function<void()> &prepare = {},
                       const QStringList &pngLanguages = {QStringLiteral("zh-Hans"), QStringLiteral("en")});

    // writeVariants of a form that scrolls, which also fails on what its scroll area clips but the
    // bus tells as showing (clippedShowingFaults), at every language and text size.
    void writeVariantsWithClipsOffTheBus(const QString &name, const QStringList &pngLanguages);

    // What the item tree shows wrong, a line per fault, for the screen as it stands (popups and
    // sheets included): a text cut off (elided, or past its line count) that `mayElide` does not
    // name; a text drawn past its window, past the button or field that holds it, or over a
    // neighbour in the row, column or layout that holds it, or run together with the text beside
    // it (one word against the next with nothing between); a control past its window; a control
    // (button, check box, field, tab…) with no accessible name; a control's own label (Qt Quick
    // Controls') whose "&" it draws as the mark of a shortcut key; a text of the program shown in
    // Simplified Chinese while the table of the language in use has its row (a text not looked
    // up, or looked up in the language before; a missing row is the string tables' walk's to
    // find; a note behind its bullet is read for its language). A RowText (drawn by a row's
    // canvas) is a text like a Text. `mayElide` holds the objectNames of the texts whose screen asks for elision
    // (or "<file>#<objectName>", the file relative to the module, or "<file>#*" for every text of
    // the file that sets an elide mode);
    // `dataTexts` the user's data shown that happens to read as a text of the program (a folder
    // named "云下载").
    QStringList layoutFaults(const QStringList &mayElide = {}, const QStringList &dataTexts = {},
                             const QStringList &verbatim = {}) const;
    // The texts of a form that scrolls (no list) that the form's edge cuts where the part cut away
    // lies under a text beside the form, a line per text: to the eye the line drawn at the edge
    // and that text overlap (the login form at level 4 in English against the provider row's
    // label). Not a check of the sweep: a page cut above a bar of its own (the purchase page's
    // checkout bar above its pay bar, the country picker's cards above its selection) reads so
    // too while it scrolls.
    QStringList cutAgainstTextBeyondFaults() const;
    // layoutFaults as the sweep reads them: a screen that shows a fault while it still moves (a
    // toast sliding out past the window's edge as it fades) is looked at again once it has come to
    // rest, and what it shows then counts. Its fault lines tell no places, so a slide reads the
    // same from one moment to the next until it ends.
    QStringList layoutFaultsAtRest(const QStringList &mayElide = {}, const QStringList &dataTexts = {},
                                   const QStringList &verbatim = {});

    // The small texts shown (under 24 pixels, or 18.66 bold, at the text's own font size) that
    // stand out from what lies behind them by less than 4.5 : 1, the usual floor for small text,
    // a line per text ("low contrast: <item> \"<text>\", <colour> on <background> at 3.13:1").
    // Texts are Text and Label items (a field's placeholder among them), a row canvas's RowText
    // and a field's typed text; each colour it is drawn in counts (its own, at its opacity, and in
    // styled text its links' and markup's). What lies behind is read from the window drawn with
    // every text hidden: the colour most pixels of the text's box show there, as far as items
    // that clip let it be seen and an item drawn over it does not cover it (a rectangle of half
    // opacity or more, a toast, within its rounded corners); a translucent fill drawn over a pixel
    // that shows that colour (a popover's shadow) tints the glyphs as well. Texts of
    // disabled controls, dividers drawn as a character ("|"), and texts under a modal popup's
    // dimming (or an in-window prompt's, a translucent rectangle over half the window or more)
    // are left out. The sweep runs it in every variant; no list lets such a fault stay.
    QStringList contrastFaults();
    // contrastFaults as the sweep reads them: a screen that shows a fault is read again once its
    // layout and animations have come to rest, until two reads agree, and what it shows then
    // counts. A state read before it settled (on a loaded machine, a part of the window still
    // in the scheme or size it had a moment before) reads differently from one read to the next;
    // a real low contrast reads the same every time.
    QStringList contrastFaultsAtRest();

    // The controls that Tab reaches but that draw nothing different when they hold the focus,
    // a line per control ("no focus mark: …"), in the scheme in use: each is given the focus in
    // turn and its place (and a few points around it) compared with the window where none of
    // them holds it. Text fields are left out (their mark is the cursor). Moves the focus about:
    // the harness runs it when it ends, for the last state the sweep saw.
    QStringList focusFaults();

    // What a modal popup shown in the window (a sheet, a dialog, a card) does wrong with the keys,
    // a line per fault: it shows while the keys are on a control behind it ("modal popup without
    // the keys: …"), or Tab's way from the control that has them, round its controls, leaves it
    // ("Tab leaves the modal popup …"), read from the focus chain without moving the keys.
    // Nothing when no modal popup shows. The harness checks every modal popup it meets as a
    // state is swept and as it ends, once each, and fails the test on a fault.
    QStringList modalKeyFaults();

    // The items the accessibility bus tells as showing that an item above them which clips (a
    // scroll area, its frame) hides whole, a line per item ("showing though clipped: …"): a
    // screen reader would read a form's fields scrolled out of sight as if they were seen.
    QStringList clippedShowingFaults() const;

    // The shown, enabled controls of the window that open a popup (they declare the role of a
    // menu button), in the order of the item tree.
    QList<QQuickItem *> popupTriggers() const;
    // What the popup a trigger opens does wrong with the keys, a line per fault, opened by the
    // keys (Space on the trigger the keyboard reached) or by a click: it opens nothing, the keys
    // are not inside it as it opens or its current choice shows no mark, it is unnamed on the bus,
    // Down does nothing or takes the keys out of it and so does Tab, Esc leaves it open, or the
    // keys do not go back to the trigger (with its mark, opened by the keys). Closes the popup.
    QStringList popupKeyFaults(QQuickItem *trigger, bool byKeys);
    // popupKeyFaults opened both ways, and a fault when the trigger does not say it opens a popup.
    QStringList popupKeyFaultsBothWays(QQuickItem *trigger);

    // Warnings logged so far; the harness clears them when it checks them.
    QStringList takeWarnings();

private:
    // One look of focusFaults; with `moved`, it stops and sets it when a control it looks at
    // has moved since the look began.
    QStringList focusFaultsOnce(bool *moved);
    // Settles, then the item's point in the window; nothing, with a test failure, when the
    // item did not survive the settling.
    std::optional<QPoint> pointAfterSettling(const QQuickItem *item, std::optional<QPointF> local);
    void sweepVariant(const QString &view, const QString &variant);
    void sweepFocusMarks();
    void checkModalKeys(const QString &when);
    QQuickItem *create(QQmlComponent &component, const QVariantMap &properties, const ScreenOptions &options);
    void fitWindow();

    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QPointer<QQuickItem> m_root;
    bool m_followsImplicitSize = true;
    QString m_lastSweptView;
    QList<QPointer<QObject>> m_modalsChecked;
};

} // namespace quorvel::test
