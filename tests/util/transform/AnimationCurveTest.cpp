/*
 * Checks the keyframe curve that drives the transformers: its values between, before and after
 * keys, the editing of its key list, and its form as JSON fields. A table of curves and times
 * covers evaluation. The editing test follows one curve through a chain of changes, so each
 * expected index depends on the calls before it.
 */
#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/AnimationCurve.h"
#include "engine/scene/FieldsJson.h"
#include "tests/CaseNames.h"

namespace {

using engine::AnimationCurve;
using engine::Keyframe;

struct CurveCase {
    const char* name;
    AnimationCurve curve;
    float time;
    float expected;
};

class CurveEvaluateTest : public ::testing::TestWithParam<CurveCase> {};

TEST_P(CurveEvaluateTest, Evaluates) {
    EXPECT_NEAR(GetParam().curve.Evaluate(GetParam().time), GetParam().expected, 1e-5f) << GetParam().name;
}

// An infinite tangent turns a segment into a step: the earlier key's value holds until the next
// key is reached.
const float kStep = std::numeric_limits<float>::infinity();

// The smooth cases follow the cubic Hermite form. With flat tangents it is 3t² - 2t³, so a quarter
// gives 0.1875 - 0.03125 = 0.15625. Times outside the keys take the nearest end key's value, and a
// time that is not a number takes the first key's.
INSTANTIATE_TEST_SUITE_P(
    Table, CurveEvaluateTest,
    ::testing::Values(
        CurveCase{"linear start", AnimationCurve::Linear(0, 0, 2, 4), 0.0f, 0.0f},
        CurveCase{"linear middle", AnimationCurve::Linear(0, 0, 2, 4), 0.5f, 1.0f},
        CurveCase{"linear end", AnimationCurve::Linear(0, 0, 2, 4), 2.0f, 4.0f},
        CurveCase{"held before the first key", AnimationCurve::Linear(0, 0, 2, 4), -3.0f, 0.0f},
        CurveCase{"held after the last key", AnimationCurve::Linear(0, 0, 2, 4), 9.0f, 4.0f},
        CurveCase{"ease in out at a quarter", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.25f, 0.15625f},
        CurveCase{"ease in out at half", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.5f, 0.5f},
        CurveCase{"constant", AnimationCurve::Constant(0, 1, 3), 0.7f, 3.0f},
        CurveCase{"empty curve", AnimationCurve(), 0.5f, 0.0f},
        CurveCase{"one key", AnimationCurve({Keyframe(1, 5)}), -4.0f, 5.0f},
        // Hermite with a departure slope of 2 over a one-second segment: 0.125 * 2 + 0.5 * 1.
        CurveCase{"tangents", AnimationCurve({Keyframe(0, 0, 0, 2), Keyframe(1, 1, 0, 0)}), 0.5f, 0.75f},
        CurveCase{"three keys, second segment",
                  AnimationCurve({Keyframe(0, 0, 0, 1), Keyframe(1, 1, 1, -1), Keyframe(2, 0, -1, 0)}), 1.5f, 0.5f},
        CurveCase{"step tangent holds", AnimationCurve({Keyframe(0, 1, 0, kStep), Keyframe(1, 2)}), 0.9f, 1.0f},
        CurveCase{"not a number", AnimationCurve::Linear(0, 3, 1, 5), std::numeric_limits<float>::quiet_NaN(), 3.0f}),
    tests::ByName());

TEST(AnimationCurveTest, KeysStayInTimeOrderAndTimesAreUnique) {
    AnimationCurve curve;
    EXPECT_EQ(curve.AddKey(1.0f, 10.0f), 0);
    EXPECT_EQ(curve.AddKey(0.0f, 0.0f), 0);
    EXPECT_EQ(curve.AddKey(0.5f, 5.0f), 1);
    // A taken time is refused with -1 and the stored key keeps its value, 5 and not 7.
    EXPECT_EQ(curve.AddKey(0.5f, 7.0f), -1);
    ASSERT_EQ(curve.length(), 3);
    EXPECT_EQ(curve[1].value, 5.0f);
    // The keys are at 0, 0.5 and 1. Moving the first to time 2 puts it last, so the new index is 2
    // and the key at 0.5 becomes number 0.
    EXPECT_EQ(curve.MoveKey(0, Keyframe(2.0f, 20.0f)), 2);
    EXPECT_EQ(curve.MoveKey(0, Keyframe(1.0f, 0.0f)), -1);  // 1.0 is taken
    EXPECT_EQ(curve[0].time, 0.5f);
    curve.RemoveKey(0);
    EXPECT_EQ(curve.length(), 2);
    EXPECT_THROW(curve.RemoveKey(2), std::out_of_range);
    EXPECT_THROW(curve[-1], std::out_of_range);
}

TEST(AnimationCurveTest, IsAFieldRecordOfKeysAndReadsBackInAnyOrder) {
    struct Holder {
        AnimationCurve curve;
        void Fields(engine::FieldVisitor& v) { v("curve", curve); }
    } holder;
    engine::PathRefCodec codec;
    engine::ReadFields(holder,
                       nlohmann::json::parse(R"({"curve": {"keys": [
                           {"time": 1, "value": 10, "inTangent": 0, "outTangent": 0},
                           {"time": 0, "value": 0, "inTangent": 0, "outTangent": 0}]}})"),
                       codec);
    EXPECT_EQ(holder.curve.length(), 2);
    EXPECT_NEAR(holder.curve.Evaluate(0.5f), 5.0f, 1e-5f);  // ease between 0 and 10, as if sorted
    EXPECT_EQ(holder.curve.Evaluate(2.0f), 10.0f);

    // Writing keeps the document's order, time 1 first, although evaluation above treated the keys
    // as sorted.
    nlohmann::json written = engine::WriteFields(holder, codec);
    EXPECT_EQ(written["curve"]["keys"].size(), 2u);
    EXPECT_EQ(written["curve"]["keys"][0]["time"], 1.0);
    EXPECT_TRUE(written["curve"]["keys"][0].contains("outTangent"));
}

}  // namespace
