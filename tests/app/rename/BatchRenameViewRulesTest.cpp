// What the batch-rename dialog's views ask of C++: the marked part of a new name, the typed
// name's suffix, the CSV template, the list models, and the rule cards' and forms' writes into
// the rule list (each one preview).
#include "tests/kit/files/FileServiceFixture.h"
#include "tests/support/WaitUntil.h"

#include "Quorvel/features/rename/BatchRenameHistoryModel.h"
#include "Quorvel/features/rename/BatchRenameRowsModel.h"
#include "Quorvel/features/rename/BatchRenameRulesModel.h"
#include "Quorvel/features/rename/BatchRenameViewModel.h"
#include "Quorvel/features/rename/CSVRenameTemplate.h"
#include "Quorvel/foundation/ui/FileChooser.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

using czk::RenameRule;
using czk::RenameRuleType;
using czk::RuleConfigValue;
using quorvel::BatchRenameCommonRules;
using quorvel::BatchRenameCsv;
using quorvel::BatchRenameHistoryModel;
using quorvel::BatchRenameRows;
using quorvel::BatchRenameRowsModel;
using quorvel::BatchRenameRules;
using quorvel::BatchRenameRulesModel;
using quorvel::BatchRenameViewModel;
using quorvel::test::waitUntil;
namespace CSVRenameTemplate = quorvel::CSVRenameTemplate;

namespace {

czk::FileItem fileItem(const QString &id, const QString &name, bool folder = false)
{
    czk::FileItem item;
    item.id = id;
    item.name = name;
    item.isFolder = folder;
    return item;
}

// Answers every request with the same choice and keeps what it was asked.
class ScriptedChooser final : public quorvel::FileChooser {
public:
    explicit ScriptedChooser(std::optional<QList<QUrl>> answer) : m_answer(std::move(answer)) {}
    // Nothing is awaited, so the choice is complete by the time the call returns. The request is
    // recorded first, which lets a test see what was asked even when the answer is empty, meaning
    // cancelled.
    QCoro::Task<std::optional<QList<QUrl>>> choose(quorvel::FileChooserRequest request, platform::CancelToken) override
    {
        asked.push_back(request);
        std::optional<QList<QUrl>> answer = m_answer;
        co_return answer;
    }
    // In the order of the calls, so a test can tell the first panel's request from the second's.
    std::vector<quorvel::FileChooserRequest> asked;

private:
    std::optional<QList<QUrl>> m_answer;
};

} // namespace

TEST(BatchRenamePreviewText, TheChangedPartIsWhatWasInsertedOrReplaced)
{
    // In each case head, changed and tail joined together give the new name, so text that was
    // removed from the old name appears in none of them.
    struct Case {
        const char *before;
        const char *after;
        const char *head;
        const char *changed;
        const char *tail;
    };
    // The shared beginning is taken first and the shared end from what is left. "aa" to "aaa" uses
    // up "aa" as the head and marks the last "a". "file10.txt" to "file1.txt" shares "file1" and
    // ".txt", so the dropped 0 leaves nothing to mark. In the last case both names begin with the
    // same code point, but it is just part of a longer cluster in the old name, so the head is
    // empty.
    const Case cases[] = {
        {"report.txt", "report-2024.txt", "report", "-2024", ".txt"},
        {"a.txt", "b.txt", "", "b", ".txt"},
        {"abcabc", "abc", "abc", "", ""},
        {"aa", "aaa", "aa", "a", ""},
        {"same.pdf", "same.pdf", "same.pdf", "", ""},
        {"file10.txt", "file1.txt", "file1", "", ".txt"},
        // Canonically equal characters are the same character; a cluster is never split.
        {"cafe\u0301.txt", "caf\u00e9-1.txt", "caf\u00e9", "-1", ".txt"},
        {"\U0001F468\u200D\U0001F469.txt", "\U0001F468.txt", "", "\U0001F468", ".txt"},
    };
    for (const Case &c : cases) {
        const auto parts = BatchRenameRowsModel::highlight(QString::fromUtf8(c.before), QString::fromUtf8(c.after));
        EXPECT_EQ(parts.head, QString::fromUtf8(c.head)) << c.before << " → " << c.after;
        EXPECT_EQ(parts.changed, QString::fromUtf8(c.changed)) << c.before << " → " << c.after;
        EXPECT_EQ(parts.tail, QString::fromUtf8(c.tail)) << c.before << " → " << c.after;
    }
    // The angle brackets are escaped, and the two spaces become non-breaking ones because rich
    // text would collapse them. The shared ".txt" stays outside the coloured part.
    EXPECT_EQ(BatchRenameRowsModel::highlightedText("x.txt", "<b>x</b>  .txt", QColor(0xCC0B00)),
              "<b><font color=\"#cc0b00\">&lt;b&gt;x&lt;/b&gt;&nbsp;&nbsp;</font></b>.txt")
        << "a name is text, never markup";
}

TEST(BatchRenamePreviewText, TheTypedNameKeepsTheFilesSuffixOutsideTheField)
{
    // suffix is what stands fixed beside the field, and first is the text the field opens with.
    struct Case {
        const char *name;
        bool folder;
        const char *newName;
        const char *suffix;
        const char *first;
    };
    // The suffix comes from the file's present name, not from the new one, and starts at the last
    // dot: "archive.tar.gz" gives ".gz". It is cut from the new name only when that ends with it,
    // so "x.md" for "x.txt" is shown whole.
    const Case cases[] = {
        {"plan.pdf", false, "report.final.pdf", ".pdf", "report.final"},
        {"archive.tar.gz", false, "archive-1.tar.gz", ".gz", "archive-1.tar"},
        {"x.txt", false, "x.md", ".txt", "x.md"},
        {"a.b", true, "a.b", "", "a.b"},
        {".profile", false, ".profile", "", ".profile"},
        {"README", false, "READ", "", "READ"},
    };
    for (const Case &c : cases) {
        const BatchRenameRows::Row row{fileItem("1", QString::fromUtf8(c.name), c.folder),
                                            QString::fromUtf8(c.newName)};
        EXPECT_EQ(BatchRenameRowsModel::editSuffix(row.item), QString::fromUtf8(c.suffix)) << c.name;
        EXPECT_EQ(BatchRenameRowsModel::editText(row), QString::fromUtf8(c.first)) << c.name;
    }
}

TEST(CSVRenameTemplate, HeaderThenOneQuotedFieldPerName)
{
    // The file begins with a UTF-8 byte order mark, 3 bytes long. Chinese characters and
    // full-width punctuation take 3 bytes each, which is how this short line comes to 80 bytes;
    // the template test further down skips exactly that many.
    const QByteArray header = QByteArray("\xEF\xBB\xBF") + "原名称,新名称,注：1、第一行固定不变、删除模板无效；\r\n";
    ASSERT_EQ(header.size(), 80);
    EXPECT_EQ(CSVRenameTemplate::bytes({}), header);
    // A comma, a quote or a line break makes a field quoted, and quotes inside it are doubled;
    // "plain.txt" needs none. The comma after each name leaves the second column empty for the new
    // name. A line break within a name stays a bare "\n", while rows end with "\r\n".
    EXPECT_EQ(CSVRenameTemplate::bytes({"a,b.txt", "say \"hi\".txt", "plain.txt", "two\nlines"}),
              header + "\"a,b.txt\",\r\n\"say \"\"hi\"\".txt\",\r\nplain.txt,\r\n\"two\nlines\",\r\n");

    QTemporaryDir dir;
    const QString path = dir.filePath("CSV文件模板.csv");
    ASSERT_TRUE(CSVRenameTemplate::write(path, {"a.txt"}));
    ASSERT_TRUE(CSVRenameTemplate::write(path, {"b.txt"})) << "an earlier file is replaced";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), header + "b.txt,\r\n");
    // A folder that does not exist is not created: write() reports false.
    EXPECT_FALSE(CSVRenameTemplate::write(dir.filePath("missing/x.csv"), {"a"}));
}

// The model's timers run on a manual clock that most of these tests do not advance, so scheduled
// previews stay pending and can be counted.
class BatchRenameViewRulesTest : public filetest::FileServiceTest {
protected:
    // No uploader is given, so a test that uploads a table builds its model itself.
    std::shared_ptr<BatchRenameViewModel> makeModel(QList<czk::FileItem> items = {fileItem("1", "a.txt")})
    {
        return BatchRenameViewModel::create(*m_client, {}, m_pause, std::move(items));
    }
    // Previews waiting: each write of a form schedules one and drops the one before.
    qint64 scheduled() const { return m_pause->pendingSleepers(); }
    static QString text(const BatchRenameViewModel &model, int index, const char *key)
    {
        return model.rules()->configValue(index, QString::fromUtf8(key)).value_or(RuleConfigValue("<none>")).stringValue();
    }

    std::shared_ptr<platform::ManualClock> m_pause = std::make_shared<platform::ManualClock>();
};

TEST_F(BatchRenameViewRulesTest, CardsAddDeleteAndChangeKind)
{
    auto model = makeModel();
    ASSERT_EQ(model->rules()->count(), 1);
    // A model starts with one rule and refuses to drop below one. The refused removal changes
    // nothing, so it schedules no preview either.
    model->rules()->remove(0);
    EXPECT_EQ(model->rules()->count(), 1) << "the last rule stays";
    EXPECT_EQ(scheduled(), 0);

    // Thirteen additions to the first rule make 14. One more reaches 15, the limit at which
    // canAdd() turns false.
    for (int i = 1; i < 14; ++i)
        model->rules()->add();
    EXPECT_EQ(model->rules()->count(), 14);
    EXPECT_TRUE(model->rules()->canAdd()) << "the fourteenth card still offers the fifteenth rule";
    model->rules()->add();
    EXPECT_FALSE(model->rules()->canAdd());
    // A rule that was just added is a find-and-replace with an empty config, whatever the cards
    // before it are.
    EXPECT_EQ(model->rules()->all().last().type, RenameRuleType::findAndReplace);
    EXPECT_TRUE(model->rules()->all().last().config.isEmpty());
    EXPECT_EQ(scheduled(), 1);

    const QUuid third = model->rules()->all()[2].id;
    // The rules after the removed one move up by one and keep their ids, so the third rule is now
    // at index 1.
    model->rules()->remove(1);
    EXPECT_EQ(model->rules()->all()[1].id, third);

    const QUuid before = model->rules()->all()[0].id;
    // Text typed for the old kind must not survive the change. The rule gets a new id and the new
    // kind's starting config: "music" begins with the original-name token, "delStr" with nothing.
    // A kind that is not known leaves the rule as it was.
    model->rules()->setConfigText(0, "find_str", "x");
    model->rules()->changeType(0, "music");
    EXPECT_NE(model->rules()->all()[0].id, before);
    EXPECT_EQ(model->rules()->all()[0].config, (czk::RuleConfig{{"rename_str", RuleConfigValue("原文件名")}}));
    model->rules()->changeType(0, "delStr");
    EXPECT_TRUE(model->rules()->all()[0].config.isEmpty());
    model->rules()->changeType(0, "noSuchKind");
    EXPECT_EQ(model->rules()->all()[0].type, RenameRuleType::delStr);
    EXPECT_EQ(scheduled(), 1);
    model->closeSession();
}

TEST_F(BatchRenameViewRulesTest, FormWritesFollowTheirRules)
{
    auto model = makeModel();
    // Starting values chosen to be awkward: find_first is already on, and del_func is unsorted,
    // with a duplicate, an empty part and one that is no number.
    model->rules()->setAll({RenameRule(QUuid::createUuid(), RenameRuleType::findAndReplace, {{"find_first", true}}),
                     RenameRule(QUuid::createUuid(), RenameRuleType::delStr, {{"del_func", "3,1,x,,3"}}),
                     RenameRule(QUuid::createUuid(), RenameRuleType::resetAllFileName),
                     RenameRule(QUuid::createUuid(), RenameRuleType::capsLook)});
    // Reads the rule list anew on each call, so it shows the state after the latest write. The
    // result is the map form that the static readers take.
    const auto config = [&](int index) { return BatchRenameRulesModel::configMap(model->rules()->all()[index].config); };

    EXPECT_FALSE(BatchRenameRules::matchesCase(config(0))) << "no ignore: letter case ignored";
    // The stored key means the opposite of the setting: matching case is kept as "ignore" set to
    // false, and a missing key counts as ignoring case.
    model->rules()->setMatchCase(0, true);
    EXPECT_EQ(model->rules()->configValue(0, "ignore"), RuleConfigValue(false));
    EXPECT_TRUE(BatchRenameRules::matchesCase(config(0)));
    // Choosing method 1 also turns off find_first, which was true at the start.
    model->rules()->setFindMethod(0, 1);
    EXPECT_EQ(model->rules()->configValue(0, "find_first"), RuleConfigValue(false)) << "a regular expression matches all";
    EXPECT_EQ(model->rules()->configValue(0, "find_func"), RuleConfigValue(1));

    // "3,1,x,,3" is read as 1 and 3: the text and the empty part are dropped, the duplicate is
    // merged and the codes are sorted. Adding 2 then writes the tidy list "1,2,3" back.
    EXPECT_EQ(BatchRenameRules::deleteTypes(config(1)), (QVariantList{1, 3}));
    model->rules()->setDeleteType(1, 2, true);
    EXPECT_EQ(text(*model, 1, "del_func"), "1,2,3");
    for (int code : {1, 2, 3})
        model->rules()->setDeleteType(1, code, false);
    EXPECT_EQ(model->rules()->configValue(1, "del_func"), RuleConfigValue("")) << "an empty choice keeps the key";
    // Turning the range on writes both ends as 1. Turning it off removes both keys, unlike the
    // delete types above, which leave an empty text behind.
    model->rules()->setPositionRange(1, true);
    EXPECT_EQ(model->rules()->configValue(1, "start_position"), RuleConfigValue(1));
    EXPECT_EQ(model->rules()->configValue(1, "end_position"), RuleConfigValue(1));
    model->rules()->setPositionRange(1, false);
    EXPECT_FALSE(model->rules()->configValue(1, "start_position"));
    EXPECT_FALSE(model->rules()->configValue(1, "end_position"));

    // 256 characters, one more than the field takes, so the final "x" is cut. reset_func follows
    // the name: 1 while there is one, 0 once it is empty.
    const QString long256 = QString(255, u'名') + "x";
    model->rules()->setResetFileName(2, long256);
    EXPECT_EQ(text(*model, 2, "file_name"), QString(255, u'名'));
    EXPECT_EQ(model->rules()->configValue(2, "reset_func"), RuleConfigValue(1));
    model->rules()->setResetFileName(2, "");
    EXPECT_EQ(model->rules()->configValue(2, "reset_func"), RuleConfigValue(0));

    // Of several choices for one key, a new one replaces the old. Switching the chosen one off
    // removes the key, so a reader falls back to its default.
    model->rules()->setChoice(3, "func", 1, true);
    EXPECT_EQ(model->rules()->configValue(3, "func"), RuleConfigValue(1));
    model->rules()->setChoice(3, "func", 2, true);
    EXPECT_EQ(BatchRenameRules::configInt(config(3), "func", -1), 2);
    model->rules()->setChoice(3, "func", 2, false);
    EXPECT_FALSE(model->rules()->configValue(3, "func"));

    // Taken before the write to index 9, which lies outside the four rules, to show that such a
    // write does not even schedule a preview.
    const qint64 previews = scheduled();
    model->rules()->setConfigInt(9, "pos", 3);
    EXPECT_EQ(model->rules()->count(), 4) << "a write outside the list does nothing";
    EXPECT_EQ(scheduled(), previews);
    EXPECT_EQ(previews, 1) << "every write restarted the one pending preview";
    model->closeSession();
}

TEST_F(BatchRenameViewRulesTest, ConfigReadersTakeEveryValueCase)
{
    // One key for each form a value can have: number, numeric text, flag, text that is no number,
    // and the "1" and 0 that stand for yes and no.
    const QVariantMap config{{"n", QVariant::fromValue(qint64(4))}, {"t", "4"},  {"b", true},
                             {"bad", "4a"},                            {"one", "1"}, {"no", QVariant::fromValue(qint64(0))}};
    // The last argument is the fallback. It differs from the expected value wherever a value is
    // read, so a result cannot come from it by accident: the flag gives 1 and not 9, while "4a"
    // and the missing key do give 9.
    EXPECT_EQ(BatchRenameRules::configInt(config, "n", 1), 4);
    EXPECT_EQ(BatchRenameRules::configInt(config, "t", 1), 4);
    EXPECT_EQ(BatchRenameRules::configInt(config, "b", 9), 1);
    EXPECT_EQ(BatchRenameRules::configInt(config, "bad", 9), 9);
    EXPECT_EQ(BatchRenameRules::configInt(config, "missing", 9), 9);
    // What QML hands back: integers as numbers.
    EXPECT_EQ(BatchRenameRules::configInt({{"d", 300.0}}, "d", 1), 300);
    // A number with a fraction is not rounded: 2.5 gives the fallback 1, not 2 or 3.
    EXPECT_EQ(BatchRenameRules::configInt({{"d", 2.5}}, "d", 1), 1);
    EXPECT_EQ(BatchRenameRules::configText(config, "n"), "4");
    EXPECT_EQ(BatchRenameRules::configText(config, "b"), "true");
    // The text "1" counts as true. The number 0 and a missing key both count as false.
    EXPECT_TRUE(BatchRenameRules::configFlag(config, "one"));
    EXPECT_FALSE(BatchRenameRules::configFlag(config, "no"));
    EXPECT_FALSE(BatchRenameRules::configFlag(config, "missing"));
}

TEST_F(BatchRenameViewRulesTest, TokensAddRemoveAndReorder)
{
    auto model = makeModel();
    model->rules()->setAll({RenameRule(QUuid::createUuid(), RenameRuleType::addTime, {{"rename_str", ""}})});
    const auto tokens = [&] { return BatchRenameRules::selectedTokens(BatchRenameRulesModel::configMap(model->rules()->all()[0].config)); };
    // The chosen tokens are kept as one comma-separated text. The first goes in without a comma
    // because the text is still empty.
    model->rules()->addToken(0, "年");
    EXPECT_EQ(text(*model, 0, "rename_str"), "年");
    model->rules()->addToken(0, "月");
    model->rules()->addToken(0, "日");
    EXPECT_EQ(text(*model, 0, "rename_str"), "年,月,日");
    // A token that has been chosen is no longer offered for adding.
    EXPECT_FALSE(BatchRenameRules::availableTokens("addTime", BatchRenameRulesModel::configMap(model->rules()->all()[0].config))
                     .contains("年"));

    // The arguments are the rule, the dragged token and the one it is dropped on; the dragged
    // token takes the other's place. Moving left it lands in front, so "日" dropped on "年" turns
    // 年,月,日 into 日,年,月.
    model->rules()->moveToken(0, "日", "年");
    EXPECT_EQ(tokens(), (QStringList{"日", "年", "月"}));
    // Three drops without effect: a token on itself, an empty token, and one that is not among the
    // chosen.
    model->rules()->moveToken(0, "年", "年");
    model->rules()->moveToken(0, "", "年");
    model->rules()->moveToken(0, "小时", "年");
    EXPECT_EQ(tokens(), (QStringList{"日", "年", "月"})) << "drops from elsewhere change nothing";
    model->rules()->setConfigText(0, "rename_str", "年,月,日");
    // Moving right, the token lands behind the target: "年" dropped on "日" turns 年,月,日 into 月,日,年.
    model->rules()->moveToken(0, "年", "日");
    EXPECT_EQ(tokens(), (QStringList{"月", "日", "年"}));

    model->rules()->removeToken(0, "日");
    EXPECT_EQ(text(*model, 0, "rename_str"), "月,年");
    model->rules()->removeToken(0, "月");
    model->rules()->removeToken(0, "年");
    EXPECT_EQ(model->rules()->configValue(0, "rename_str"), RuleConfigValue(""));

    // Stored text may hold empty parts and duplicates. Reading drops them and keeps the first
    // place of each token.
    model->rules()->setConfigText(0, "rename_str", "年,,年,月");
    EXPECT_EQ(tokens(), (QStringList{"年", "月"}));
    // A single token that arrives as a number is read as its text.
    EXPECT_EQ(BatchRenameRules::selectedTokens({{"rename_str", QVariant::fromValue(qint64(5))}}), QStringList{"5"});

    struct Colour {
        const char *kind;
        const char *token;
        QColor colour;
    };
    // The expected colours are made through floats, as fromRgbF takes them, so that rounding is
    // the same as for a colour given as floats in the code under test.
    const auto rgb = [](double r, double g, double b) { return QColor::fromRgbF(float(r), float(g), float(b)); };
    // A colour depends on the kind and the token together: two "image" tokens differ from each
    // other. The last token does not belong to "addTime" and gets a colour of its own instead of
    // failing.
    const Colour colours[] = {
        {"music", "歌名", rgb(0.96, 0.55, 0.33)},     {"image", "相机型号", rgb(0.96, 0.55, 0.33)},
        {"image", "图像分辨率Y", rgb(0.60, 0.42, 0.90)}, {"addTime", "分钟", rgb(0.29, 0.47, 0.96)},
        {"addTime", "原文件名", rgb(0.29, 0.47, 0.96)}, {"addTime", "外来", rgb(0.24, 0.58, 0.60)},
    };
    for (const Colour &c : colours)
        EXPECT_EQ(BatchRenameRules::tokenColor(c.kind, c.token), c.colour) << c.kind << " " << c.token;
    // What a card shows may differ from the token that is stored: 歌名 is displayed as 音频文件名.
    EXPECT_EQ(BatchRenameRules::tokenLabel("music", "歌名"), "音频文件名");
    model->closeSession();
}

TEST_F(BatchRenameViewRulesTest, CombinationNamesAndTheCSVRule)
{
    // Fourteen characters fit whole. From the fifteenth on the name is cut to fourteen, and an
    // ellipsis is added.
    EXPECT_EQ(BatchRenameCommonRules::chipName(QString(14, u'组')), QString(14, u'组'));
    EXPECT_EQ(BatchRenameCommonRules::chipName(QString(15, u'组')), QString(14, u'组') + u'…');
    auto model = makeModel();
    model->rules()->setAll({RenameRule(QUuid::createUuid(), RenameRuleType::findAndReplace),
                     RenameRule(QUuid::createUuid(), RenameRuleType::addStr)});
    // The suggested name joins the labels of the current rules with "+", in their order.
    EXPECT_EQ(model->commonRules()->namePrefill(), "查找替换+添加字符");

    QStringList order;
    // The slot reads ruleIndex() at the moment the signal arrives. Had the panel shown before the
    // index was set, the list would hold "-1".
    QObject::connect(model->csv(), &BatchRenameCsv::showsChanged, [&] {
        order << QString::number(model->csv()->ruleIndex().value_or(-1));
    });
    model->csv()->open(2);
    EXPECT_EQ(order, QStringList{"2"}) << "the rule's index is set before the panel shows";
    EXPECT_TRUE(model->csv()->shows());

    // A name of nothing but spaces and tabs is dropped before a request is made. Processing events
    // gives a request that was wrongly started the chance to go out.
    model->commonRules()->saveNamed(" \t ");
    model->commonRules()->renameById(1, "  ");
    QCoreApplication::processEvents();
    EXPECT_TRUE(requests("/rename/common_rules.php").empty()) << "blank names are not sent";
    model->closeSession();
}

TEST_F(BatchRenameViewRulesTest, ListModelsFollowTheRowsHistoryAndRules)
{
    auto model = makeModel({fileItem("1", "a.txt"), fileItem("2", "b.txt"), fileItem("3", "c")});
    BatchRenameRowsModel &rows = *model->rows()->listModel();
    QSignalSpy rowChanges(&rows, &QAbstractItemModel::dataChanged);
    QSignalSpy rowResets(&rows, &QAbstractItemModel::modelReset);
    // The typed "new" gets the file's own ".txt" back, and the change must arrive as dataChanged
    // for row 1 alone, with no reset that would rebuild the whole list.
    model->rows()->commitManualEdit("2", "new");
    ASSERT_EQ(rowChanges.size(), 1);
    EXPECT_EQ(rowChanges[0][0].value<QModelIndex>().row(), 1) << "only the row that changed";
    EXPECT_EQ(rows.data(rows.index(1), BatchRenameRowsModel::NewNameRole), "new.txt");
    EXPECT_EQ(rows.data(rows.index(1), BatchRenameRowsModel::CSVNewNameRole), "new.txt");
    EXPECT_EQ(rows.data(rows.index(0), BatchRenameRowsModel::CSVNewNameRole), "") << "an unchanged name is a dash";
    EXPECT_EQ(rowResets.size(), 0);

    BatchRenameRulesModel &rules = *model->rules()->listModel();
    QSignalSpy ruleChanges(&rules, &QAbstractItemModel::dataChanged);
    QSignalSpy ruleResets(&rules, &QAbstractItemModel::modelReset);
    // Typing must not rebuild the card, or the field would lose its cursor. The write therefore
    // arrives as dataChanged on the existing row.
    model->rules()->setConfigText(0, "find_str", "a");
    EXPECT_EQ(ruleChanges.size(), 1) << "a field being typed in keeps its card";
    EXPECT_EQ(ruleResets.size(), 0);
    EXPECT_EQ(rules.data(rules.index(0), BatchRenameRulesModel::ConfigRole).toMap().value("find_str"), "a");
    QSignalSpy inserted(&rules, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&rules, &QAbstractItemModel::rowsRemoved);
    // Adding and removing arrive as row insertions and removals. One rule plus two additions less
    // one removal leaves two, and the model's ids still match the rule list.
    model->rules()->add();
    model->rules()->add();
    EXPECT_EQ(inserted.size(), 2) << "the other cards stay";
    model->rules()->remove(1);
    EXPECT_EQ(removed.size(), 1);
    EXPECT_EQ(rules.rowCount(), 2);
    EXPECT_EQ(rules.data(rules.index(1), BatchRenameRulesModel::RuleIdRole),
              model->rules()->all()[1].id.toString(QUuid::WithoutBraces));
    EXPECT_EQ(ruleResets.size(), 0);
    // The kind decides which form a card holds, so this change is the one that resets the model.
    model->rules()->changeType(0, "music");
    EXPECT_EQ(ruleResets.size(), 1) << "a new kind is a new card";
    EXPECT_EQ(rules.data(rules.index(0), BatchRenameRulesModel::KindRole), "music");
    model->closeSession();
}

TEST_F(BatchRenameViewRulesTest, HistoryPagesAppendAndTogglesKeepOneEntryPerFile)
{
    // Entries 0 to 98 belong to file 2, and 99 and 100 to file 1. Entry 100 has "x" for its time,
    // so it has no date. Listed newest first, row 0 is entry 100, row 1 is entry 99 and row 2 is
    // entry 98.
    QByteArray rows = "[";
    for (int i = 0; i < 101; ++i)
        rows += QStringLiteral(R"(%1{"file_id": "%2", "file_name": "n%3", "file_old_name": "o%3", "create_time": "%4"})")
                    .arg(i ? "," : "", i >= 99 ? "1" : "2")
                    .arg(i)
                    .arg(i == 100 ? QStringLiteral("x") : QString::number(1700000000 + i))
                    .toUtf8();
    rows += "]";
    // Newest first: the first two listed are file 1's, the first without a date.
    service().testControl("POST", "aps.zarn.example", "/__test/rename/describe", "{\"history\": " + rows + "}");
    auto model = makeModel({fileItem("1", "a.txt"), fileItem("2", "b.txt")});
    BatchRenameHistoryModel &history = *model->history()->listModel();
    QSignalSpy inserted(&history, &QAbstractItemModel::rowsInserted);
    model->history()->open();
    ASSERT_TRUE(waitUntil([&] { return history.rowCount() == 100 && !model->history()->isLoading(); }));
    EXPECT_TRUE(model->history()->hasMore()) << "100 of 101";
    EXPECT_EQ(history.data(history.index(0), BatchRenameHistoryModel::TimeTextRole), "") << "no date, no time";
    // Row 1 is entry 99, hence 1700000000 + 99. The expected text is formatted from the timestamp
    // in local time, so the test does not depend on the machine's time zone.
    EXPECT_EQ(history.data(history.index(1), BatchRenameHistoryModel::TimeTextRole),
              QDateTime::fromSecsSinceEpoch(1700000099).toString("yyyy-MM-dd HH:mm"));

    // Rows 0 and 2 belong to different files, so both can be chosen. Row 1 is of the same file as
    // row 0 and replaces it, which keeps the count at 2; toggling row 1 again leaves just file 2's
    // entry.
    history.toggle(0);
    history.toggle(2);
    EXPECT_EQ(model->history()->restorableCount(), 2);
    history.toggle(1);
    EXPECT_FALSE(history.data(history.index(0), BatchRenameHistoryModel::SelectedRole).toBool())
        << "the second entry of a file takes the first one's place";
    EXPECT_TRUE(history.data(history.index(2), BatchRenameHistoryModel::SelectedRole).toBool());
    history.toggle(1);
    EXPECT_EQ(model->history()->restorableCount(), 1) << "a click on the chosen entry clears only it";
    EXPECT_EQ(model->history()->restoreSelectionText(), "已选择 1 条恢复记录");
    EXPECT_EQ(model->history()->restoreTitleText(), "恢复 (1)");

    // The 101st entry is added with one more insertion, and the entry chosen on the first page
    // stays chosen.
    model->history()->loadMore();
    ASSERT_TRUE(waitUntil([&] { return history.rowCount() == 101 && !model->history()->isLoading(); }));
    EXPECT_FALSE(model->history()->hasMore());
    EXPECT_EQ(inserted.size(), 2) << "the second page is added after the first";
    EXPECT_EQ(model->history()->restorableCount(), 1);
    model->closeSession();
}

TEST_F(BatchRenameViewRulesTest, CSVPanelImportsForItsRuleAndWritesTheTemplate)
{
    QTemporaryDir dir;
    const QString table = dir.filePath("names.csv");
    QStringList uploads;
    // Ends without waiting, and notes its three arguments in one text so that path, name and
    // target can be compared together.
    auto uploader = [&uploads](QString path, QString name, QString target) -> QCoro::Task<czk::UploadOutcome> {
        uploads << path + "|" + name + "|" + target;
        co_return czk::UploadOutcome{czk::UploadOutcome::Kind::uploaded, QStringLiteral("pc1")};
    };
    auto model = BatchRenameViewModel::create(*m_client, uploader, m_pause,
                                              {fileItem("1", "a,b.txt"), fileItem("2", "say \"hi\".txt")});
    model->rules()->setAll({RenameRule(QUuid::createUuid(), RenameRuleType::csv)});
    // The same answer serves both panels, so the template is later written to the very path that
    // was uploaded. The upload does not read the file, which does not exist yet.
    auto chooser = std::make_shared<ScriptedChooser>(QList<QUrl>{QUrl::fromLocalFile(table)});
    model->csv()->setFileChooser(chooser);

    model->csv()->chooseFile();
    ASSERT_TRUE(waitUntil([&] { return !model->csv()->isUploading() && !uploads.isEmpty(); }));
    // The name passed to the uploader is the last part of the chosen path.
    EXPECT_EQ(uploads, QStringList{table + "|names.csv|-11"});
    EXPECT_EQ(model->rules()->all()[0].config.value("file_pick_code"), RuleConfigValue("pc1"))
        << "no rule chosen: the first rule takes the file";
    // The keys of this map are texts, unlike importedNames(), which goes by the rule's number.
    EXPECT_EQ(model->csv()->importedNameMap().value("0"), "names.csv");

    model->csv()->downloadTemplate();
    ASSERT_TRUE(waitUntil([&] { return chooser->asked.size() == 2; }));
    EXPECT_EQ(chooser->asked[1].mode, quorvel::FileChooserRequest::Mode::saveFile);
    EXPECT_EQ(chooser->asked[1].suggestedName, "CSV文件模板.csv");
    QFile written(table);
    // The header alone is 80 bytes, so a larger size means that names have been written after it.
    ASSERT_TRUE(waitUntil([&] { return written.exists() && written.size() > 80; }));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Skips the header and checks the rows, which come from the names of the dialog's own items,
    // quoted as CSV needs.
    EXPECT_EQ(written.readAll().mid(80), "\"a,b.txt\",\r\n\"say \"\"hi\"\".txt\",\r\n");

    // An empty optional is the answer of a panel that was closed without a choice. Both actions
    // still ask, so the test waits for two requests before checking that nothing followed.
    auto cancelled = std::make_shared<ScriptedChooser>(std::nullopt);
    model->csv()->setFileChooser(cancelled);
    model->csv()->chooseFile();
    model->csv()->downloadTemplate();
    ASSERT_TRUE(waitUntil([&] { return cancelled->asked.size() == 2; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(uploads.size(), 1) << "a cancelled panel does nothing";
    model->closeSession();
}

TEST_F(BatchRenameViewRulesTest, StartPreviewsWithoutCombinationsAndToastsKeepTheirTime)
{
    quorvel::test::ScriptedAnswer failing;
    failing.method = "GET";
    failing.path = "/rename/common_rules.php";
    failing.status = 500;
    failing.body = "down";
    service().script(failing);
    auto model = makeModel();
    // start() opens the session, lists the combinations and schedules the first preview. The
    // failed listing must not stop the last step.
    model->start();
    ASSERT_TRUE(waitUntil([&] { return scheduled() == 1; })) << "the first preview follows the failed listing";
    EXPECT_TRUE(model->commonRules()->all().isEmpty());
    EXPECT_EQ(model->notices()->errorAlert(), std::nullopt) << "a failed listing is silent";
    ASSERT_TRUE(model->reqId());

    // The first toast would end at 2.0, but the second replaces it at 1.5. At 2.5 the first one's
    // time is over and the second must still show. At 3.5 the second has had its full two seconds
    // and goes.
    model->notices()->setToast(QStringLiteral("一"));
    m_pause->advance(1.5);
    QCoreApplication::processEvents();
    model->notices()->setToast(QStringLiteral("二"));
    m_pause->advance(1.0);
    // Lets a sleeper whose time is up run, so that a leftover timer of the first toast would clear
    // the second text here and be noticed.
    QCoreApplication::processEvents();
    EXPECT_EQ(model->notices()->toast(), QStringLiteral("二")) << "the second text keeps its own two seconds";
    m_pause->advance(1.0);
    ASSERT_TRUE(waitUntil([&] { return !model->notices()->toast(); }));
    model->closeSession();
}
