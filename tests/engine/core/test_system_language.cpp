// The user's locale as the engine's system-language code.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/SystemInfo.h"
#include "tests/CaseNames.h"

namespace {

using engine::SystemLanguage;

// A locale name in the POSIX form language_TERRITORY.codeset@modifier, where the parts after the
// language may be left out, and the code it must map to.
struct LocaleCase {
    const char* locale;
    SystemLanguage expected;
};

class LocaleLanguage : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleLanguage, MapsOntoTheCode) {
    // The casts make a failure print the numeric codes.
    EXPECT_EQ(static_cast<int>(engine::SystemLanguageFromLocale(GetParam().locale)), static_cast<int>(GetParam().expected));
}

// Territory, codeset and modifier make no difference to these results except for Chinese, where CN
// and TW choose between simplified and traditional. The plain C and POSIX locales count as
// English. A language without a mapping gives Unknown, which is distinct from None, the result
// when no locale is set at all.
INSTANTIATE_TEST_SUITE_P(Cases, LocaleLanguage,
                         ::testing::Values(LocaleCase{"en_US.UTF-8", SystemLanguage::English},
                                           LocaleCase{"en_GB", SystemLanguage::English},
                                           LocaleCase{"ja_JP.UTF-8", SystemLanguage::Japanese},
                                           LocaleCase{"ko_KR.UTF-8", SystemLanguage::Korean},
                                           LocaleCase{"ko", SystemLanguage::Korean},
                                           LocaleCase{"de_DE@euro", SystemLanguage::German},
                                           LocaleCase{"pt_BR", SystemLanguage::Portuguese},
                                           LocaleCase{"zh_CN.UTF-8", SystemLanguage::ChineseSimplified},
                                           LocaleCase{"zh_TW.UTF-8", SystemLanguage::ChineseTraditional},
                                           LocaleCase{"C", SystemLanguage::English},
                                           LocaleCase{"C.UTF-8", SystemLanguage::English},
                                           LocaleCase{"POSIX", SystemLanguage::English},
                                           LocaleCase{"xx_YY", SystemLanguage::Unknown},
                                           LocaleCase{"", SystemLanguage::None}),
                         [](const auto& info) { return tests::Spelled(info.param.locale); });

// The three variables for one case. A null pointer means that the variable is not set, which is
// kept apart from a variable set to an empty text.
struct Environment {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    SystemLanguage expected;
    const char* name;
};

class LocaleVariables : public ::testing::TestWithParam<Environment> {
protected:
    // The environment belongs to the whole process, so values set for one case would otherwise
    // reach tests that run later.
    void TearDown() override {
        for (const char* v : {"LC_ALL", "LC_MESSAGES", "LANG"}) ::unsetenv(v);
    }
};

TEST_P(LocaleVariables, FollowThePosixOrder) {
    const Environment& e = GetParam();
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    const char* values[] = {e.lcAll, e.lcMessages, e.lang};
    // Variables absent from the case are removed, not skipped; otherwise the locale of the machine
    // running the test could decide the result. setenv needs a real string, so null takes the
    // other branch.
    for (int i = 0; i < 3; ++i) {
        if (values[i]) ::setenv(names[i], values[i], 1);
        else ::unsetenv(names[i]);
    }
    // All cases can run in one process, so systemLanguage() has to follow the environment as it is
    // now; a result remembered from the first case would fail the later ones.
    EXPECT_EQ(static_cast<int>(engine::SystemInfo::systemLanguage()), static_cast<int>(e.expected));
}

// Where two variables are set they name different languages, so the result shows which one was
// used.
INSTANTIATE_TEST_SUITE_P(
    Cases, LocaleVariables,
    ::testing::Values(Environment{"ko_KR.UTF-8", nullptr, "ja_JP.UTF-8", SystemLanguage::Korean, "LC_ALL wins"},
                      Environment{nullptr, "ja_JP.UTF-8", "en_US.UTF-8", SystemLanguage::Japanese, "LC_MESSAGES before LANG"},
                      Environment{"", nullptr, "ja_JP.UTF-8", SystemLanguage::Japanese, "an empty LC_ALL counts as unset"},
                      Environment{nullptr, nullptr, "en_US.UTF-8", SystemLanguage::English, "LANG alone"},
                      Environment{nullptr, nullptr, nullptr, SystemLanguage::None, "nothing set"}),
    tests::ByName());

TEST(SystemLanguageCodes, NoneIsNotALanguage) {
    // The numbers themselves are fixed here, so reordering or inserting enumerators shows up as a
    // failure.
    EXPECT_EQ(static_cast<int>(SystemLanguage::English), 10);
    EXPECT_EQ(static_cast<int>(SystemLanguage::Japanese), 22);
    EXPECT_EQ(static_cast<int>(SystemLanguage::Korean), 23);
    EXPECT_EQ(static_cast<int>(SystemLanguage::None), 43);
    // 0 and 42 are the ends of the defined range, and -1 and 43 lie just outside it. None has the
    // value 43, so it does not count as defined.
    EXPECT_TRUE(engine::IsDefinedSystemLanguage(0));
    EXPECT_TRUE(engine::IsDefinedSystemLanguage(42));
    EXPECT_FALSE(engine::IsDefinedSystemLanguage(43));
    EXPECT_FALSE(engine::IsDefinedSystemLanguage(-1));
}

}  // namespace
