// Numbers and values a file may hold that do not fit what reads them: each ends with an error
// naming the file and the field, and the field keeps what it had.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/JsonFields.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

/// `depth` lists inside one another, unclosed when `closed` is false.
std::string Nested(int depth, bool closed) {
  // Nested(3, true) is "[[[]]]" and Nested(3, false) is "[[[".
  return std::string(static_cast<std::size_t>(depth), '[') + (closed ? std::string(static_cast<std::size_t>(depth), ']') : "");
}

std::string Repeated(const std::string& part, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += part;
  return out;
}

// `name` becomes the test's name, so it may hold only letters, digits and underscores.
struct ParseCase {
  const char* name;
  std::string text;
  std::vector<std::string> expected;  // fragments the error must name
};

class ParseErrors : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseErrors, NameTheFileAndTheFieldInAShortLine) {
  const ParseCase& c = GetParam();
  std::string error;
  EXPECT_FALSE(ParseJson(c.text, "dir/file.json", error));
  // The limit matters for the cases with a key of 100000 letters or as many open lists: the
  // message must shorten the path to the field instead of quoting it whole. The failure text is
  // cut too, so a broken limit doesn't flood the output.
  EXPECT_LT(error.size(), 400u) << error.substr(0, 400);
  for (const auto& fragment : c.expected) EXPECT_NE(error.find(fragment), std::string::npos) << error;
}

// Bytes are counted from 1 and the end of the text is one past the last: the 11 characters of
// Truncated fail at byte 12, and 100000 brackets at 100001. The index in a path is that of the
// element being read, so after 1 and 2 the next is a[2]. 1e400 is beyond the range of a double, so
// it already fails in the parser.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseErrors,
    ::testing::Values(
        ParseCase{"Overflow", R"({"speed": 1e400})", {"dir/file.json", "field 'speed'", "number overflow"}},
        ParseCase{"NegativeOverflowDeepInAScene",
                  R"({"entities": [{"name": "A"}, {"components": [{"type": "T", "shootForce": -1e400}]}]})",
                  {"field 'entities[1].components[0].shootForce'", "number overflow"}},
        ParseCase{"OverflowInAList", R"({"points": [1, 2, 1e999]})", {"field 'points[2]'"}},
        ParseCase{"Truncated", R"({"a": [1, 2)", {"invalid JSON at byte 12", "field 'a[2]'"}},
        ParseCase{"DeepAndUnclosed", Nested(100000, false), {"invalid JSON at byte 100001", "field '...[0][0]"}},
        ParseCase{"HugeKey", "{\"" + std::string(100000, 'k') + "\": 1e400}", {"kkk...", "number overflow"}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ParseJson, ValuesNestedDeepStillParse) {
  std::string error;
  const auto j = ParseJson(Nested(100000, true), "deep.json", error);
  ASSERT_TRUE(j) << error;
  // The excerpt shows four levels and puts dots for the rest, so even a very deep value fits in a
  // message.
  EXPECT_EQ(Excerpt(*j), "[[[[...]]]]");
}

// Speed, count, fps, drag, shots and point start at values other than zero, so a reader that
// cleared a field on error would be caught.
class Ranged : public Component {
  RIFFRUN_COMPONENT(Ranged)
 public:
  float speed = 1;
  int count = 2;
  float fps = 10;
  float drag = 0.5f;
  int shots = 3;
  Vec2 point{1, 1};
  Vec3 offset{0, 0, 0};
  Color tint;
  std::string label = "kept";
  void Fields(FieldVisitor& v) override {
    v("speed", speed);
    v("count", count);
    // Three kinds of limit: Above(0) refuses 0 itself, AtLeast(0) accepts it, and Count(10) takes
    // 0 to 10 with both ends included.
    v("fps", fps, FieldRange::Above(0));
    v("drag", drag, FieldRange::AtLeast(0));
    v("shots", shots, FieldRange::Count(10));
    v("point", point);
    v("offset", offset);
    v("tint", tint);
    v("label", label);
  }
};

// `expected` usually begins with the end of the field's name and its closing quote, as in "speed':
// ...", which ties the problem to that field.
struct FieldCase {
  const char* name;
  std::string fields;  // JSON object
  std::string expected;
};

class FieldErrors : public ::testing::TestWithParam<FieldCase> {};

TEST_P(FieldErrors, AreReportedWithTheFieldAndLeaveItAsItWas) {
  const FieldCase& c = GetParam();
  std::string parseError;
  const auto fields = ParseJson(c.fields, "case.json", parseError);
  ASSERT_TRUE(fields) << parseError;
  Ranged ranged;
  std::vector<std::string> errors;
  World world;
  // The function supplies the start of each message, up to the component. The reader adds the
  // field and the problem after it.
  JsonFieldReader reader(*fields, JsonFieldReader::Pass::Values, nullptr, world,
                         [] { return std::string("case.json: entity 'E', component Ranged"); }, errors);
  ranged.Fields(reader);
  // Exactly one error: the fields the JSON leaves out must raise none. It also guards the
  // errors[0] below.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("case.json: entity 'E', component Ranged, field '"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find(c.expected), std::string::npos) << errors[0];
  EXPECT_LT(errors[0].size(), 300u);
  // A second, untouched Ranged holds the starting values, so the checks cover the faulty field and
  // its neighbours without repeating any number.
  const Ranged fresh;
  EXPECT_EQ(ranged.speed, fresh.speed);
  EXPECT_EQ(ranged.count, fresh.count);
  EXPECT_EQ(ranged.fps, fresh.fps);
  EXPECT_EQ(ranged.drag, fresh.drag);
  EXPECT_EQ(ranged.shots, fresh.shots);
  EXPECT_EQ(ranged.point, fresh.point);
  EXPECT_EQ(ranged.offset, fresh.offset);
  EXPECT_EQ(ranged.tint, fresh.tint);
  EXPECT_EQ(ranged.label, fresh.label);
}

// The float cases are fine as doubles and fail only on narrowing: a float ends near 3.4e38, so
// -3.5e38 is just outside. An int ends at 2147483647. HugeUnsigned is the largest 64-bit unsigned
// value, which a plain cast to a signed type would turn into -1, a number that fits. LongValue
// puts 2001 numbers where a string belongs, and its message must still stay under 300 characters.
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldErrors,
    ::testing::Values(
        FieldCase{"FloatTooLarge", R"({"speed": 1e300})", "speed': 1e+300 does not fit a float field"},
        FieldCase{"FloatTooLargeNegative", R"({"speed": -3.5e38})", "does not fit a float field"},
        FieldCase{"IntAboveItsType", R"({"count": 3000000000})", "count': 3000000000 does not fit an integer field"},
        FieldCase{"IntBelowItsType", R"({"count": -3000000000})", "does not fit an integer field"},
        FieldCase{"HugeUnsigned", R"({"count": 18446744073709551615})", "does not fit an integer field"},
        FieldCase{"RateOfZero", R"({"fps": 0})", "fps': must be greater than 0, got 0"},
        FieldCase{"NegativeDrag", R"({"drag": -1})", "drag': must be at least 0, got -1"},
        FieldCase{"CountAboveItsBound", R"({"shots": 11})", "shots': must be from 0 to 10, got 11"},
        FieldCase{"NegativeCount", R"({"shots": -1})", "must be from 0 to 10"},
        FieldCase{"VectorPartTooLarge", R"({"point": [1e39, 0]})", "point': expected [x, y]"},
        FieldCase{"Vector3PartTooLarge", R"({"offset": [0, 0, -1e39]})", "offset'"},
        FieldCase{"ColourPartTooLarge", R"({"tint": [1, 1, 1e300]})", "tint'"},
        FieldCase{"DeepValue", R"({"label": [[[[[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]]]]]]})",
                  "label': expected a string, got [[[[...]]]]"},
        FieldCase{"LongValue", "{\"label\": [" + Repeated("1, ", 2000) + "1]}", "..."}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace

RIFFRUN_REGISTER_COMPONENT(Ranged);
