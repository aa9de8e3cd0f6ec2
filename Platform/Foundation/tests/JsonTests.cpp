/*
 * Tests reading and writing of stored documents through a sample record that uses the same reader
 * and writer calls as real ones. Decoding turns bytes into a JSON value and then into typed
 * members, and a failure carries the path of the member at fault. Encoding goes the other way and
 * refuses numbers that the format cannot hold. The later tests call the value-level functions
 * directly for number limits, enumerations and containers.
 */
#include "Json.h"

#include <gtest/gtest.h>

#include <bit>

namespace {

enum class Flavour { sweet, sour, umami };

}  // namespace

// The texts are the raw values found in files. The order of the entries matters too: allCases is
// expected to return sweet, sour, umami.
ORVO_JSON_ENUM(Flavour, {Flavour::sweet, "sweet"}, {Flavour::sour, "sour"}, {Flavour::umami, "umami"});

namespace {

// A small record read the way the stored files are read: strict members plus one tolerant one.
struct Sample {
    QString name;
    int count = 0;
    std::optional<double> weight;
    std::optional<Flavour> flavour;
    Date made;
    std::vector<QString> tags;

    // Members are read one after another with no check in between. The reader holds on to a
    // failure, and finish turns it into the result, so the half-filled record is not handed out as
    // a success.
    static json::Result<Sample> fromJson(const QJsonValue& value, const QString& path)
    {
        auto r = json::ObjectReader::of(value, path);
        Sample s;
        s.name = r.required<QString>("name");
        s.count = r.required<int>("count");
        s.weight = r.optional<double>("weight");
        s.flavour = r.optional<Flavour>("flavour");
        s.made = r.required<Date>("made");
        // Tolerant: tags of the wrong type give an empty list, where required or optional would
        // fail the whole record.
        s.tags = r.orDefault<std::vector<QString>>("tags", {});
        return r.finish(s);
    }

    json::Result<QJsonObject> toJson() const
    {
        json::ObjectWriter w;
        // Optionals are passed as they are; an absent one leaves out its key instead of writing
        // null.
        w.set("name", name).set("count", count).set("weight", weight).set("flavour", flavour).set("made", made);
        // Leaving out an empty list loses nothing, because fromJson reads a missing key as an
        // empty list.
        if (!tags.empty()) w.set("tags", tags);
        return w.result();
    }
};

struct DecodeCase {
    const char* what;
    const char* document;
    // An empty string differs from nullptr: it means the document fails as a whole, with no member
    // to name.
    const char* failingPath;  // nullptr: the document reads
};

class JsonDecoding : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(JsonDecoding, FollowsTheStoredFileRules)
{
    const DecodeCase& c = GetParam();
    const auto result = json::decodeDocument<Sample>(QByteArray(c.document));
    if (!c.failingPath) {
        // The message after << is evaluated only when the check fails. That matters here, as
        // error() must not be called on a result that holds a value.
        EXPECT_TRUE(result.has_value()) << c.what << ": " << result.error().describe().toStdString();
    } else {
        ASSERT_FALSE(result.has_value()) << c.what;
        EXPECT_EQ(result.error().path, QString::fromUtf8(c.failingPath)) << c.what;
    }
}

// Failing documents hold one fault each, so the expected path is unambiguous. Null shows the
// difference between the readers: an optional takes it as absent, while a required member fails.
// The out-of-range count, 2147483648, is one more than a 32-bit int can hold.
INSTANTIATE_TEST_SUITE_P(
    Documents, JsonDecoding,
    ::testing::Values(
        DecodeCase{"complete", R"({"name":"a","count":2,"weight":1.5,"flavour":"sour","made":12.5,"tags":["x"]})", nullptr},
        DecodeCase{"optional left out", R"({"name":"a","count":2,"made":0})", nullptr},
        DecodeCase{"null optional is absent", R"({"name":"a","count":2,"made":0,"weight":null,"flavour":null})", nullptr},
        DecodeCase{"unknown keys are ignored", R"({"name":"a","count":2,"made":0,"extra":[1,2]})", nullptr},
        DecodeCase{"tolerant member of the wrong type costs only itself", R"({"name":"a","count":2,"made":0,"tags":5})", nullptr},
        DecodeCase{"missing required key", R"({"count":2,"made":0})", "name"},
        DecodeCase{"null required value", R"({"name":null,"count":2,"made":0})", "name"},
        DecodeCase{"optional of the wrong type", R"({"name":"a","count":2,"made":0,"weight":"1.5"})", "weight"},
        DecodeCase{"required of the wrong type", R"({"name":7,"count":2,"made":0})", "name"},
        DecodeCase{"integer with a fraction", R"({"name":"a","count":3.5,"made":0})", "count"},
        DecodeCase{"integer as text", R"({"name":"a","count":"3","made":0})", "count"},
        DecodeCase{"integer out of range", R"({"name":"a","count":2147483648,"made":0})", "count"},
        DecodeCase{"unknown raw value", R"({"name":"a","count":2,"made":0,"flavour":"bitter"})", "flavour"},
        DecodeCase{"raw values are case-sensitive", R"({"name":"a","count":2,"made":0,"flavour":"Sour"})", "flavour"},
        DecodeCase{"date as text", R"({"name":"a","count":2,"made":"2001-01-01"})", "made"},
        DecodeCase{"not an object", R"([1,2,3])", ""},
        DecodeCase{"not JSON", R"({"name":"a",)", ""}));

TEST(Json, DecodedValuesAreTheStoredOnes)
{
    // -0.25 is exact in binary, so the date can be compared for equality. The text given for tags
    // is of the wrong type and has to come back as an empty list.
    const auto s = json::decodeDocument<Sample>(R"({"name":"a","count":-2,"weight":null,"flavour":"umami","made":-0.25,"tags":"x"})");
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->name, "a");
    EXPECT_EQ(s->count, -2);
    EXPECT_FALSE(s->weight.has_value());
    EXPECT_EQ(s->flavour, Flavour::umami);
    EXPECT_EQ(s->made, Date(-0.25));
    EXPECT_TRUE(s->tags.empty());
}

TEST(Json, WritesCompactDocumentsWithoutAbsentValues)
{
    Sample s;
    s.name = "a";
    s.count = 2;
    s.made = Date(12.5);
    const auto bytes = json::encodeDocument(s);
    ASSERT_TRUE(bytes.has_value());
    // QJsonObject keeps its keys sorted, so count comes first although toJson sets name first.
    // Weight, flavour and tags have nothing to store and do not appear.
    EXPECT_EQ(*bytes, QByteArray(R"({"count":2,"made":12.5,"name":"a"})"));
    EXPECT_FALSE(bytes->contains("null"));

    s.flavour = Flavour::sour;
    s.tags = {"x", "y"};
    EXPECT_EQ(*json::encodeDocument(s), QByteArray(R"({"count":2,"flavour":"sour","made":12.5,"name":"a","tags":["x","y"]})"));
}

TEST(Json, WritersRefuseNumbersThatAreNotFinite)
{
    // JSON has no notation for these three values, so writing one would lose it or spoil the
    // document.
    for (const double bad : {std::nan(""), double(INFINITY), -double(INFINITY)}) {
        Sample s;
        s.name = "a";
        s.weight = bad;
        const auto r = json::encodeDocument(s);
        ASSERT_FALSE(r.has_value());
        EXPECT_EQ(r.error().path, "weight");

        // Without this reset the weight would still be bad, and the error could name it instead of
        // the date.
        s.weight.reset();
        s.made = Date(bad);
        ASSERT_FALSE(json::encodeDocument(s).has_value());
        EXPECT_EQ(json::encodeDocument(s).error().path, "made");
    }
    // Inside containers the failing element is named.
    EXPECT_EQ(json::encode(std::vector<double>{1, NAN}).error().path, "[1]");
}

TEST(Json, DatesSurviveARoundTripBitForBit)
{
    // Includes fractions with no exact binary form, a negative date, a tiny number and a very
    // large one, so a writer that printed too few digits would be caught.
    for (const double seconds : {0.0, 0.1, 1.0 / 3.0, -978307200.123456, 756'000'123.456789, 1e-300, 63113904000.0}) {
        Sample s;
        s.made = Date(seconds);
        const auto bytes = json::encodeDocument(s);
        ASSERT_TRUE(bytes.has_value());
        const auto back = json::decodeDocument<Sample>(*bytes);
        ASSERT_TRUE(back.has_value()) << bytes->constData();
        // Comparing bits is stricter than ==, which treats 0.0 and -0.0 as equal.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(back->made.timeIntervalSinceReferenceDate()), std::bit_cast<std::uint64_t>(seconds))
            << bytes->constData();
    }
}

// Whole numbers at the edges of each integer type: inside reads exactly, at or past the limit fails.
TEST(Json, IntegersAtTheLimitsOfTheirType)
{
    // The second parameter only carries the type to read; its value is not used. The number is
    // wrapped in an array because a QJsonDocument needs an array or object at the top.
    const auto read = [](const char* number, auto type) -> std::optional<decltype(type)> {
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray("[") + number + "]");
        const auto r = json::decode<decltype(type)>(doc.array().at(0), "n");
        if (!r) return std::nullopt;
        return *r;
    };
    EXPECT_EQ(read("9223372036854775807", qint64()), std::numeric_limits<qint64>::max());
    EXPECT_EQ(read("-9223372036854775808", qint64()), std::numeric_limits<qint64>::min());
    // This is 2^53 + 1, which a double cannot hold. Reading it exactly shows that the integer did
    // not pass through one.
    EXPECT_EQ(read("9007199254740993", qint64()), qint64(9007199254740993));
    // 2^63 is exact as a double and one past the highest 64-bit integer.
    EXPECT_EQ(read("9223372036854775808", qint64()), std::nullopt);
    // The same value in exponent form must not slip past the limit or be clamped to the maximum.
    EXPECT_EQ(read("9.223372036854775808e18", qint64()), std::nullopt);
    EXPECT_EQ(read("1e19", qint64()), std::nullopt);
    EXPECT_EQ(read("-9.3e18", qint64()), std::nullopt);

    // Too large for the signed type but valid here: 2^63 is a power of two, so even a double
    // carries it exactly. The next line is 2^64, one past the unsigned range.
    EXPECT_EQ(read("9223372036854775808", quint64()), quint64(1) << 63);
    EXPECT_EQ(read("18446744073709551616", quint64()), std::nullopt);
    EXPECT_EQ(read("-1", quint64()), std::nullopt);

    EXPECT_EQ(read("2147483647", int()), std::numeric_limits<int>::max());
    EXPECT_EQ(read("-2147483648", int()), std::numeric_limits<int>::min());
    EXPECT_EQ(read("2147483648", int()), std::nullopt);
    // Fails both ways: it has a fraction and lies above the maximum, so it must not be cut down to
    // 2147483647.
    EXPECT_EQ(read("2147483647.5", int()), std::nullopt);
}

TEST(Json, UnsignedValuesPastTheStoredRangeAreRefused)
{
    EXPECT_TRUE(json::encode(quint64(std::numeric_limits<qint64>::max())).has_value());
    // JSON integers are stored as signed 64-bit numbers. 2^63 is one past their maximum and is
    // refused rather than written rounded or negative; the 1 before it is fine, hence index 1.
    const auto r = json::encode(std::vector<quint64>{1, quint64(1) << 63});
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().path, "[1]");
}

TEST(Json, EnumerationsByRawValue)
{
    EXPECT_EQ(json::rawValue(Flavour::umami), "umami");
    EXPECT_EQ(json::fromRawValue<Flavour>(u"sweet"), Flavour::sweet);
    EXPECT_EQ(json::fromRawValue<Flavour>(u"bitter"), std::nullopt);
    EXPECT_EQ(json::allCases<Flavour>(), (std::vector{Flavour::sweet, Flavour::sour, Flavour::umami}));
}

TEST(Json, SetsAndDictionaries)
{
    // The repeated "sour" is no error: three elements give a set of two.
    const auto set = json::decode<std::set<Flavour>>(QJsonArray{"sour", "sweet", "sour"});
    ASSERT_TRUE(set.has_value());
    EXPECT_EQ(*set, (std::set{Flavour::sweet, Flavour::sour}));

    // One bad value fails the whole map. The path joins the name passed in and the key: "counts"
    // and "b" give "counts.b".
    const auto map = json::decode<std::map<QString, int>>(QJsonObject{{"a", 1}, {"b", 2.5}}, "counts");
    ASSERT_FALSE(map.has_value());
    EXPECT_EQ(map.error().path, "counts.b");
}

TEST(Json, LossyArrayDropsOnlyTheBadElements)
{
    const json::ObjectReader r(QJsonObject{{"xs", QJsonArray{1, "two", 3, 4.5}}, {"notArray", 1}});
    // "two" is no number and 4.5 is no whole one; both are dropped and the rest keep their order.
    EXPECT_EQ(r.lossyArray<int>("xs"), (std::vector{1, 3}));
    // Tolerance covers elements only. A value that is no array gives nullopt, as a missing key
    // does, not an empty list.
    EXPECT_EQ(r.lossyArray<int>("notArray"), std::nullopt);
    EXPECT_EQ(r.lossyArray<int>("missing"), std::nullopt);
}

}  // namespace
