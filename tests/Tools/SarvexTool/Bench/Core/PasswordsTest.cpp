#include "Tools/SarvexTool/Bench/Core/Passwords.h"

#include <gtest/gtest.h>

#include <vector>

namespace Bench {
namespace {

TEST(PasswordsTest, PasswordsAreTakenOutOfMessages) {
    struct Case {
        const char* text;
        const char* expected;
    };
    for (const Case& row : std::vector<Case>{
             {"", ""},
             {"://", "://"},
             {"\"postgresql://eva:s3cret@lab:5432/runs\" is one too many",
              "\"postgresql://eva@lab:5432/runs\" is one too many"},
             {"postgresql://eva:s3@c/r@et@lab", "postgresql://eva@lab"},
             {"postgresql://:s3cret@lab", "postgresql://@lab"},
             {"a://b:s3cret@c d://e:s3cret@f", "a://b@c d://e@f"},
             {"postgresql://eva@lab:5432/runs", "postgresql://eva@lab:5432/runs"},
             {"postgresql://lab:5432/runs", "postgresql://lab:5432/runs"},
             {"see https://lab:80 and ask eva@lab", "see https://lab:80 and ask eva@lab"},
             {"x?password=s3cret&y", "x?password=&y"},
             {"host=lab password=s3cret", "host=lab password="}}) {
        EXPECT_EQ(WithoutPasswords(row.text), row.expected);
    }
}

} // namespace
} // namespace Bench
