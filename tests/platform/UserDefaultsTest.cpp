/*
 * Runs a JSON-backed settings store through its whole life: set values, read them back, flush or
 * destroy the store, then open a new one on the same path and compare. The fixture gives each test
 * its own temporary folder, and sameTyped() does the strict comparison that QVariant's equality is
 * too lenient for. Most checks therefore need the first store flushed or destroyed before the file
 * is read or a second store is opened. The cases also pin down type normalisation, registered
 * defaults, getter conversions, recovery from a damaged file, writes from several threads, change
 * signals and the Preference wrapper.
 */
#include "platform/defaults/Preference.h"
#include "platform/defaults/UserDefaults.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

using platform::UserDefaults;

namespace {

// Equal and of the same QVariant type all the way down (QVariant's own == calls 1 and 1.0 equal).
::testing::AssertionResult sameTyped(const QVariant &a, const QVariant &b)
{
    if (a.typeId() != b.typeId())
        return ::testing::AssertionFailure() << a.typeName() << " vs " << b.typeName();
    // Containers are walked by hand because QVariant's own comparison would again accept 1 for 1.0
    // inside them. Each level appends its position while returning, so a failure reads from the
    // inside out: a qint64 against a double in the nested value gives "... at [1] at .list".
    if (a.typeId() == QMetaType::QVariantList) {
        const auto x = a.toList(), y = b.toList();
        if (x.size() != y.size())
            return ::testing::AssertionFailure() << "list sizes " << x.size() << " vs " << y.size();
        for (qsizetype i = 0; i < x.size(); ++i) {
            if (auto r = sameTyped(x[i], y[i]); !r)
                return r << " at [" << i << "]";
        }
        return ::testing::AssertionSuccess();
    }
    if (a.typeId() == QMetaType::QVariantMap) {
        const auto x = a.toMap(), y = b.toMap();
        // QMap returns its keys in sorted order, so equal key lists mean equal key sets. After
        // this check y.value() below cannot fall back to a default-made value for an absent key.
        if (x.keys() != y.keys())
            return ::testing::AssertionFailure() << "map keys differ";
        for (auto it = x.cbegin(); it != x.cend(); ++it) {
            if (auto r = sameTyped(it.value(), y.value(it.key())); !r)
                return r << " at ." << it.key().toStdString();
        }
        return ::testing::AssertionSuccess();
    }
    // NaN is unequal to itself, so without this branch a NaN that survived a reload would count as
    // lost. Testing the type of a is enough, as both types are known to be equal here.
    if (a.typeId() == QMetaType::Double && std::isnan(a.toDouble()) && std::isnan(b.toDouble()))
        return ::testing::AssertionSuccess();
    if (a != b)
        return ::testing::AssertionFailure() << a.toString().toStdString() << " vs " << b.toString().toStdString();
    return ::testing::AssertionSuccess();
}

// GoogleTest builds a new fixture object for each test, so m_dir is a new folder every time and no
// test sees another's file.
class UserDefaultsTest : public ::testing::Test {
protected:
    // Nothing creates the "prefs" folder before most tests, so a store that saves here has to make
    // its own parent folder.
    QString path() const { return m_dir.filePath(QStringLiteral("prefs/defaults.json")); }
    std::unique_ptr<UserDefaults> open() const { return std::make_unique<UserDefaults>(path()); }
    // Puts raw bytes where the store will look, replacing any earlier content. The QFile closes on
    // return, so the bytes are on disk before a store is opened. A failed ASSERT here ends just
    // this helper; the calling test carries on.
    void writeFile(const QByteArray &bytes) const
    {
        QDir().mkpath(m_dir.filePath(QStringLiteral("prefs")));
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A file that cannot be opened reads as an empty array, the same as an empty file. Use
    // QFile::exists() where that difference matters.
    QByteArray readFile(const QString &filePath) const
    {
        QFile file(filePath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(UserDefaultsTest, EveryKindKeepsItsTypeAcrossAReload)
{
    // The explicit length is needed because the data starts with a NUL byte, where a plain C
    // string would end. The bytes also include one that is invalid UTF-8 and text resembling the
    // file's own type tags.
    const QByteArray binary("\0\x01\xff{\"t\":\"int\"}\0", 14);
    // The list holds true, 1, 1.0, "1" and the byte "1", which are easily confused once a type is
    // lost. The inner map checks that an empty map and an empty list stay distinct.
    const QVariantMap nested{
        {QStringLiteral("list"), QVariantList{true, qint64(1), 1.0, QStringLiteral("1"), QByteArray("1")}},
        {QStringLiteral("inner"), QVariantMap{{QStringLiteral("深"), QVariantList{QVariantMap{}, QVariantList{}}}}},
    };
    // Keys must be unique, since the number of stored keys is later compared with the number of
    // cases. The extreme integers catch a detour through double, which cannot hold
    // 9223372036854775807 exactly, and infinity and NaN have no JSON number form.
    const std::vector<std::pair<QString, QVariant>> cases = {
        {QStringLiteral("bool"), true},
        {QStringLiteral("falseBool"), false},
        {QStringLiteral("max"), std::numeric_limits<qint64>::max()},
        {QStringLiteral("min"), std::numeric_limits<qint64>::min()},
        {QStringLiteral("oneDouble"), 1.0},
        {QStringLiteral("tenth"), 0.1},
        {QStringLiteral("infinity"), -std::numeric_limits<double>::infinity()},
        {QStringLiteral("nan"), std::numeric_limits<double>::quiet_NaN()},
        {QStringLiteral("text"), QStringLiteral("共12个文件 \"quoted\" \n")},
        // A text that looks like the file's own encoding of a value stays a text.
        {QStringLiteral("lookalike"), QStringLiteral("{\"t\":\"int\",\"v\":1}")},
        {QStringLiteral("data"), binary},
        {QStringLiteral("emptyData"), QByteArray()},
        {QStringLiteral("array"), QVariantList{qint64(1), QStringLiteral("a"), 2.5, binary}},
        {QStringLiteral("dict"), nested},
        {QStringLiteral("键 with spaces"), QStringLiteral("v")},
    };
    {
        auto defaults = open();
        for (const auto &[key, value] : cases) {
            ASSERT_TRUE(defaults->set(key, value)) << key.toStdString();
            // Checked before any reload as well, so a failure here points at set() or object() and
            // not at the file.
            EXPECT_TRUE(sameTyped(defaults->object(key), value)) << key.toStdString();
        }
        // No explicit flush: the destructor writes.
    }
    auto reloaded = open();
    EXPECT_EQ(reloaded->storedKeys().size(), qsizetype(cases.size()));
    for (const auto &[key, value] : cases)
        EXPECT_TRUE(sameTyped(reloaded->object(key), value)) << key.toStdString();
}

TEST_F(UserDefaultsTest, OtherNumericAndListTypesAreStoredAsTheirKind)
{
    // Integers are widened to qint64, float to double, QStringList to QVariantList and
    // QVariantHash to QVariantMap, already when read from the same store. The float is 0.5 because
    // that is exact in both widths; 0.1f widened would not equal 0.1.
    auto defaults = open();
    ASSERT_TRUE(defaults->set(QStringLiteral("int"), 7));
    ASSERT_TRUE(defaults->set(QStringLiteral("uint"), 7u));
    ASSERT_TRUE(defaults->set(QStringLiteral("float"), 0.5f));
    ASSERT_TRUE(defaults->set(QStringLiteral("strings"), QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    ASSERT_TRUE(defaults->set(QStringLiteral("hash"), QVariantHash{{QStringLiteral("k"), 1}}));
    EXPECT_TRUE(sameTyped(defaults->object(QStringLiteral("int")), qint64(7)));
    EXPECT_TRUE(sameTyped(defaults->object(QStringLiteral("uint")), qint64(7)));
    EXPECT_TRUE(sameTyped(defaults->object(QStringLiteral("float")), 0.5));
    EXPECT_TRUE(sameTyped(defaults->object(QStringLiteral("strings")), QVariantList{QStringLiteral("a"), QStringLiteral("b")}));
    // Normalisation reaches into containers: the int 1 inside the hash comes back as a qint64.
    EXPECT_TRUE(sameTyped(defaults->object(QStringLiteral("hash")), QVariantMap{{QStringLiteral("k"), qint64(1)}}));

    // Kinds the store cannot keep are refused and change nothing.
    EXPECT_FALSE(defaults->set(QStringLiteral("int"), QDateTime::currentDateTimeUtc()));
    // One unsupported element makes the whole list fail, even though the 1 beside it could be
    // stored.
    EXPECT_FALSE(defaults->set(QStringLiteral("int"), QVariantList{1, QDateTime::currentDateTimeUtc()}));
    // 18446744073709551615 does not fit the signed 64-bit integer kind, so it is refused and not
    // wrapped or rounded.
    EXPECT_FALSE(defaults->set(QStringLiteral("big"), std::numeric_limits<quint64>::max()));
    // The key still holds the 7 set at the start, which shows that neither refused write replaced
    // or deleted it.
    EXPECT_EQ(defaults->integer(QStringLiteral("int")), 7);
    EXPECT_FALSE(defaults->hasStoredValue(QStringLiteral("big")));
}

TEST_F(UserDefaultsTest, RegisteredDefaultsAreReadButNeverWritten)
{
    {
        auto defaults = open();
        defaults->registerDefaults({{QStringLiteral("registered"), 5}, {QStringLiteral("overridden"), QStringLiteral("old")}});
        // A registered default is normalised like a stored value, int 5 to qint64 5. It satisfies
        // object() and contains(), but not hasStoredValue() or storedKeys().
        EXPECT_TRUE(sameTyped(defaults->object(QStringLiteral("registered")), qint64(5)));
        EXPECT_TRUE(defaults->contains(QStringLiteral("registered")));
        EXPECT_FALSE(defaults->hasStoredValue(QStringLiteral("registered")));
        EXPECT_FALSE(defaults->object(QStringLiteral("absent")).isValid());
        EXPECT_FALSE(defaults->contains(QStringLiteral("absent")));

        ASSERT_TRUE(defaults->set(QStringLiteral("overridden"), QStringLiteral("new")));
        EXPECT_EQ(defaults->string(QStringLiteral("overridden")), QStringLiteral("new"));
        EXPECT_EQ(defaults->storedKeys(), QStringList{QStringLiteral("overridden")});
        // Removing the stored value uncovers the default again.
        defaults->remove(QStringLiteral("overridden"));
        EXPECT_EQ(defaults->string(QStringLiteral("overridden")), QStringLiteral("old"));
        ASSERT_TRUE(defaults->set(QStringLiteral("overridden"), QStringLiteral("new")));
        // The flush makes the file current while the store is still open, so the raw text can be
        // searched for the key that must not be in it.
        defaults->flush();
        EXPECT_FALSE(readFile(path()).contains("registered"));
    }
    auto reloaded = open();
    // Registrations belong to one store object, so a new store has to be given them again.
    EXPECT_FALSE(reloaded->object(QStringLiteral("registered")).isValid());
    EXPECT_EQ(reloaded->string(QStringLiteral("overridden")), QStringLiteral("new"));
}

TEST_F(UserDefaultsTest, RemovingAndInvalidValuesDeleteTheKey)
{
    auto defaults = open();
    ASSERT_TRUE(defaults->set(QStringLiteral("a"), 1));
    ASSERT_TRUE(defaults->set(QStringLiteral("b"), 2));
    ASSERT_TRUE(defaults->set(QStringLiteral("c"), 3));
    // Setting an invalid QVariant succeeds and acts as a removal. Removing a key that was not
    // stored, as below, has no effect.
    ASSERT_TRUE(defaults->set(QStringLiteral("a"), QVariant()));
    defaults->remove(QStringLiteral("b"));
    defaults->remove(QStringLiteral("never"));
    EXPECT_FALSE(defaults->object(QStringLiteral("a")).isValid());
    EXPECT_FALSE(defaults->hasStoredValue(QStringLiteral("b")));
    // Destroying the store writes its state; the next line reads the file through a new store, so
    // the order matters.
    defaults.reset();
    EXPECT_EQ(open()->storedKeys(), QStringList{QStringLiteral("c")});
}

TEST_F(UserDefaultsTest, TypedGettersConvertBetweenKinds)
{
    struct Case {
        const char *key;
        QVariant value;
        bool asBool;
        qint64 asInteger;
        double asDouble;
        // string() can say "no text here", unlike the other three getters in this table, which
        // give false, 0 or 0.0 for a missing or unsuitable value.
        std::optional<QString> asString;
    };
    const qint64 max = std::numeric_limits<qint64>::max();
    const qint64 min = std::numeric_limits<qint64>::min();
    // Doubles become integers by cutting toward zero (3.9 to 3, -3.9 to -3) and clamp at the ends
    // (1e30 to max). Texts are parsed with surrounding spaces ignored, so " 7.5 " gives 7 and 7.5,
    // while string() returns it with its spaces. As a bool, a text is true for "YES", " True " and
    // "1"; " 7.5 " is false although the number 3.9 is true. Data and arrays convert to none of
    // these.
    const std::vector<Case> cases = {
        {"missing", QVariant(), false, 0, 0.0, std::nullopt},
        {"true", true, true, 1, 1.0, QStringLiteral("1")},
        {"false", false, false, 0, 0.0, QStringLiteral("0")},
        {"int", qint64(-42), true, -42, -42.0, QStringLiteral("-42")},
        {"zero", qint64(0), false, 0, 0.0, QStringLiteral("0")},
        {"double", 3.9, true, 3, 3.9, QStringLiteral("3.9")},
        {"negativeDouble", -3.9, true, -3, -3.9, QStringLiteral("-3.9")},
        {"hugeDouble", 1e30, true, max, 1e30, QStringLiteral("1e+30")},
        {"tinyDouble", -1e30, true, min, -1e30, QStringLiteral("-1e+30")},
        {"yes", QStringLiteral("YES"), true, 0, 0.0, QStringLiteral("YES")},
        {"trueText", QStringLiteral(" True "), true, 0, 0.0, QStringLiteral(" True ")},
        {"oneText", QStringLiteral("1"), true, 1, 1.0, QStringLiteral("1")},
        {"numberText", QStringLiteral(" 7.5 "), false, 7, 7.5, QStringLiteral(" 7.5 ")},
        {"bigText", QStringLiteral("9223372036854775807"), false, max, 9223372036854775807.0, QStringLiteral("9223372036854775807")},
        {"word", QStringLiteral("no"), false, 0, 0.0, QStringLiteral("no")},
        {"data", QByteArray("1"), false, 0, 0.0, std::nullopt},
        {"array", QVariantList{1}, false, 0, 0.0, std::nullopt},
    };
    auto defaults = open();
    // The "missing" case passes too: its invalid value is accepted as a removal, which leaves the
    // key absent.
    for (const auto &c : cases)
        ASSERT_TRUE(defaults->set(QString::fromUtf8(c.key), c.value));
    for (const auto &c : cases) {
        const QString key = QString::fromUtf8(c.key);
        EXPECT_EQ(defaults->boolValue(key), c.asBool) << c.key;
        EXPECT_EQ(defaults->integer(key), c.asInteger) << c.key;
        EXPECT_DOUBLE_EQ(defaults->doubleValue(key), c.asDouble) << c.key;
        EXPECT_EQ(defaults->string(key), c.asString) << c.key;
    }
    // NaN stays out of the table because the double comparison there would fail on it. As an
    // integer it reads as 0.
    ASSERT_TRUE(defaults->set(QStringLiteral("nan"), std::numeric_limits<double>::quiet_NaN()));
    EXPECT_EQ(defaults->integer(QStringLiteral("nan")), 0);

    // data(), array() and dictionary() do not convert: the text "1" is not data, and data is not
    // an array.
    EXPECT_EQ(defaults->data(QStringLiteral("data")), QByteArray("1"));
    EXPECT_EQ(defaults->data(QStringLiteral("oneText")), std::nullopt);
    EXPECT_EQ(defaults->array(QStringLiteral("array")), (QVariantList{qint64(1)}));
    EXPECT_EQ(defaults->array(QStringLiteral("data")), std::nullopt);
    ASSERT_TRUE(defaults->set(QStringLiteral("dict"), QVariantMap{{QStringLiteral("k"), true}}));
    EXPECT_EQ(defaults->dictionary(QStringLiteral("dict")), (QVariantMap{{QStringLiteral("k"), true}}));
    EXPECT_EQ(defaults->dictionary(QStringLiteral("array")), std::nullopt);
}

TEST_F(UserDefaultsTest, AnUnreadableFileIsSetAsideAndTheStoreStartsEmpty)
{
    QByteArray valid;
    {
        auto defaults = open();
        ASSERT_TRUE(defaults->set(QStringLiteral("a"), QStringLiteral("some text long enough to cut")));
        ASSERT_TRUE(defaults->set(QStringLiteral("b"), 2));
        defaults->flush();
        valid = readFile(path());
    }
    // Without real content, the truncated case below would be just another empty file.
    ASSERT_FALSE(valid.isEmpty());
    // One bad value, however deep, condemns the whole file, so no partial set of keys is loaded.
    // The integer case is 2^64 - 1, beyond qint64, and format 2 is refused even with no values in
    // it.
    const std::vector<std::pair<const char *, QByteArray>> cases = {
        {"empty", QByteArray()},
        {"truncated", valid.left(valid.size() / 2)},
        {"not json", QByteArray("\x89PNG\r\n")},
        {"not an object", QByteArray("[1,2]")},
        {"untyped value", QByteArray(R"({"format":1,"values":{"a":12}})")},
        {"payload of the wrong kind", QByteArray(R"({"format":1,"values":{"a":{"t":"int","v":"12"}}})")},
        {"bad base64", QByteArray(R"({"format":1,"values":{"a":{"t":"data","v":"@@"}}})")},
        {"unknown kind deep inside", QByteArray(R"({"format":1,"values":{"a":{"t":"array","v":[{"t":"date","v":0}]}}})")},
        {"integer out of range", QByteArray(R"({"format":1,"values":{"a":{"t":"int","v":18446744073709551615}}})")},
        {"unknown format", QByteArray(R"({"format":2,"values":{}})")},
    };
    for (const auto &[name, bytes] : cases) {
        SCOPED_TRACE(name);
        // Clears the previous round's copy, so the one found below was set aside in this round.
        QFile::remove(path() + QStringLiteral(".corrupt"));
        writeFile(bytes);
        auto defaults = open();
        EXPECT_TRUE(defaults->storedKeys().isEmpty());
        // The bad file has to be moved, not copied: nothing remains at the original path, and the
        // .corrupt file holds its bytes unchanged.
        EXPECT_FALSE(QFile::exists(path()));
        EXPECT_EQ(readFile(path() + QStringLiteral(".corrupt")), bytes);
        // The store keeps working and writes a sound file again.
        ASSERT_TRUE(defaults->set(QStringLiteral("after"), true));
        defaults.reset();
        EXPECT_TRUE(open()->boolValue(QStringLiteral("after")));
    }
}

TEST_F(UserDefaultsTest, ConcurrentWritesAreAllKept)
{
    constexpr int kThreads = 4;
    constexpr int kKeysPerThread = 200;
    auto defaults = open();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop goes on changing it while the thread runs. Keys
        // do not overlap between threads, and with 200 keys each the values do not either: thread
        // 2, key 5 stores 2005 under "k2.5".
        threads.emplace_back([&defaults, t] {
            for (int i = 0; i < kKeysPerThread; ++i)
                defaults->set(QStringLiteral("k%1.%2").arg(t).arg(i), qint64(t * 1000 + i));
        });
    }
    // All threads must be done before flush(), or later writes could miss the file. A lost write
    // shows up as fewer than 800 keys.
    for (auto &thread : threads)
        thread.join();
    defaults->flush();
    // Read the file while the first store is still open: flush() alone must have written it.
    auto reloaded = std::make_unique<UserDefaults>(path());
    ASSERT_EQ(reloaded->storedKeys().size(), kThreads * kKeysPerThread);
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kKeysPerThread; ++i)
            EXPECT_EQ(reloaded->integer(QStringLiteral("k%1.%2").arg(t).arg(i)), t * 1000 + i);
    }
}

TEST_F(UserDefaultsTest, ValueChangedFiresForEachRealChange)
{
    auto defaults = open();
    QStringList changed;
    // Without a context object the lambda runs directly inside the emitting call, so the list is
    // up to date when set() or remove() returns and no event loop is needed.
    QObject::connect(defaults.get(), &UserDefaults::valueChanged, [&](const QString &key) { changed << key; });
    defaults->set(QStringLiteral("a"), 1);
    defaults->set(QStringLiteral("a"), 1);   // same value: no change
    defaults->set(QStringLiteral("a"), 1.0); // same number, other kind: a change
    defaults->set(QStringLiteral("b"), QStringLiteral("x"));
    defaults->remove(QStringLiteral("a"));
    defaults->remove(QStringLiteral("a"));   // already gone
    defaults->set(QStringLiteral("b"), QVariant());
    // In order: a set to 1, a changed to 1.0, b set, a removed, b removed through an invalid
    // value. The repeated set and the second remove add nothing.
    EXPECT_EQ(changed, (QStringList{QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("b")}));
}

// value() is for readers to whom "none" differs from every value (an empty skipped version skips
// nothing until one is stored): absent gives none, while read() gives the fallback; a registered
// default counts as present, and a text of another kind reads as none.
TEST_F(UserDefaultsTest, APreferenceTellsAbsentFromAnEmptyOrZeroValue)
{
    auto defaults = open();
    const platform::Preference<QString> text{QStringLiteral("t"), QStringLiteral("fallback")};
    const platform::Preference<qint64> number{QStringLiteral("n"), 7};

    EXPECT_EQ(text.value(*defaults), std::nullopt);
    EXPECT_EQ(text.read(*defaults), QStringLiteral("fallback"));
    EXPECT_EQ(number.value(*defaults), std::nullopt);
    EXPECT_EQ(number.read(*defaults), 7);

    // A null QString is stored as an empty text, unlike an invalid QVariant, which would delete
    // the key.
    text.write(*defaults, QString());
    number.write(*defaults, 0);
    EXPECT_EQ(text.value(*defaults), QString());
    EXPECT_EQ(number.value(*defaults), 0);
    EXPECT_EQ(number.read(*defaults), 0);

    // The key is now stored but holds a list, so the typed preference reports none.
    defaults->set(text.key(), QVariantList{1});
    EXPECT_EQ(text.value(*defaults), std::nullopt);
    text.remove(*defaults);
    number.remove(*defaults);
    // The stored 0 had to be removed first, since it would hide the default. The result is then
    // the registered 3, not the preference's own fallback 7.
    defaults->registerDefaults({{number.key(), 3}});
    EXPECT_EQ(number.value(*defaults), 3);
    EXPECT_FALSE(number.isStored(*defaults));
}
