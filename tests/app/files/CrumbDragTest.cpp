// The internal move payload: its two text forms, the drag record and reading dropped data.
#include "Quorvel/features/files/drops/CrumbDrag.h"

#include <gtest/gtest.h>

using namespace quorvel;
using Payload = CrumbDrag::Payload;

namespace {

CrumbDrag::DroppedItem item(QStringList formats, std::optional<QByteArray> bytes)
{
    return {std::move(formats), [bytes](const QString &) { return bytes; }};
}

QString prefixed(const char *rest)
{
    return QStringLiteral("quorvel-move:") + QString::fromUtf8(rest);
}

} // namespace

TEST(CrumbDrag, BodyFormRoundTripsIdsAndSourcesUnchanged)
{
    const QStringList ids{QStringLiteral("9007199254740993"), QStringLiteral("文件"), QStringLiteral("")};
    const QStringList sources{QString(), QStringLiteral("x"), QStringLiteral("x")};
    const QString text = CrumbDrag::encode(ids, sources);
    ASSERT_TRUE(text.startsWith(QStringLiteral("quorvel-move:")));
    EXPECT_FALSE(text.contains(QLatin1Char('\n')));
    // The body is the compact JSON a reader expects.
    const QByteArray body = QByteArray::fromBase64(text.mid(13).toLatin1());
    EXPECT_TRUE(body.startsWith("{\"ids\":[")) << body.toStdString();
    EXPECT_EQ(CrumbDrag::decode(text), (Payload{ids, sources}));
}

TEST(CrumbDrag, ListFormAndTextsThatGiveNothing)
{
    for (const char *rest : {"a,b", ",a,b", "a,,b", "a,,b,", "a,b,"})
        EXPECT_EQ(CrumbDrag::decode(prefixed(rest)), (Payload{{QStringLiteral("a"), QStringLiteral("b")}, {}})) << rest;
    // Pieces are not trimmed.
    EXPECT_EQ(CrumbDrag::decode(prefixed(" a")), (Payload{{QStringLiteral(" a")}, {}}));
    for (const char *rest : {"", ",", ",,,"})
        EXPECT_EQ(CrumbDrag::decode(prefixed(rest)), std::nullopt) << rest;
    EXPECT_EQ(CrumbDrag::decode(QStringLiteral("Quorvel-Move:a,b")), std::nullopt);
    EXPECT_EQ(CrumbDrag::decode(QStringLiteral("a,b")), std::nullopt);
    // A body without ids, or with a member of the wrong type, is read as the list form.
    const QString noIds = prefixed(QByteArray(R"({"ids":[],"sourceDirectoryIds":["x"]})").toBase64().constData());
    EXPECT_EQ(CrumbDrag::decode(noIds), (Payload{{noIds.mid(13)}, {}}));
    const QString badSources = prefixed(QByteArray(R"({"ids":["a"],"sourceDirectoryIds":[1]})").toBase64().constData());
    EXPECT_EQ(CrumbDrag::decode(badSources), (Payload{{badSources.mid(13)}, {}}));
    // Other members are ignored.
    const QString extra = prefixed(QByteArray(R"({"v":2,"ids":["a"],"sourceDirectoryIds":[]})").toBase64().constData());
    EXPECT_EQ(CrumbDrag::decode(extra), (Payload{{QStringLiteral("a")}, {}}));
}

TEST(CrumbDrag, BuildingADragRecordsItsPaneAndNonEmptySources)
{
    CrumbDrag::resetDragRecord();
    EXPECT_EQ(CrumbDrag::dragSourcePaneId(), std::nullopt);
    const QUuid pane = QUuid::createUuid();
    const QStringList sources{QString(), QStringLiteral("x"), QStringLiteral("x")};
    auto mime = CrumbDrag::makeItemProvider({QStringLiteral("a")}, sources, pane);
    EXPECT_EQ(CrumbDrag::dragSourcePaneId(), pane);
    EXPECT_EQ(CrumbDrag::dragSourceDirectoryIds(), QSet<QString>{QStringLiteral("x")});
    // Other programs see the plain text only; the payload keeps all three sources.
    EXPECT_EQ(mime->text(), QStringLiteral("Zarn internal file move"));
    EXPECT_EQ(CrumbDrag::decode(QString::fromUtf8(mime->data(QString::fromLatin1(CrumbDrag::moveType)))),
              (Payload{{QStringLiteral("a")}, sources}));
    // The record outlives the drag until the next one.
    mime.reset();
    EXPECT_EQ(CrumbDrag::dragSourcePaneId(), pane);
    CrumbDrag::makeDragMimeData({QStringLiteral("b")}, {}, std::nullopt);
    EXPECT_EQ(CrumbDrag::dragSourcePaneId(), std::nullopt);
    EXPECT_TRUE(CrumbDrag::dragSourceDirectoryIds().isEmpty());
}

TEST(CrumbDrag, LoadingReadsOnlyTheFirstItemWithTheMoveType)
{
    const QString type = QString::fromLatin1(CrumbDrag::moveType);
    const QString text = QStringLiteral("text/plain");
    std::vector<Payload> seen;
    const auto handler = [&](const Payload &payload) { seen.push_back(payload); };

    EXPECT_FALSE(CrumbDrag::loadPayload({item({text}, QByteArray("quorvel-move:a"))}, handler));
    EXPECT_TRUE(seen.empty());

    EXPECT_TRUE(CrumbDrag::loadPayload({item({text}, QByteArray("quorvel-move:z")),
                                        item({type}, QByteArray("quorvel-move:second")),
                                        item({type}, QByteArray("quorvel-move:third"))},
                                       handler));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].ids, QStringList{QStringLiteral("second")});

    // Accepted, and then nothing: no data, bytes that are not UTF-8, no payload.
    seen.clear();
    EXPECT_TRUE(CrumbDrag::loadPayload({item({type}, std::nullopt)}, handler));
    EXPECT_TRUE(CrumbDrag::loadPayload({item({type}, QByteArray("quorvel-move:\xff\xfe"))}, handler));
    EXPECT_TRUE(CrumbDrag::loadPayload({item({type}, QByteArray("moved a"))}, handler));
    EXPECT_TRUE(seen.empty());

    // A real drag's data read back, and only drops of this process are taken.
    auto mime = CrumbDrag::makeItemProvider({QStringLiteral("a"), QStringLiteral("b")}, {QStringLiteral("0")}, {});
    EXPECT_TRUE(CrumbDrag::loadPayload({CrumbDrag::droppedItem(*mime)}, handler));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], (Payload{{QStringLiteral("a"), QStringLiteral("b")}, {QStringLiteral("0")}}));
    EXPECT_TRUE(CrumbDrag::acceptsDrop(mime->formats(), true));
    EXPECT_FALSE(CrumbDrag::acceptsDrop(mime->formats(), false));
    EXPECT_FALSE(CrumbDrag::acceptsDrop({text}, true));
}
