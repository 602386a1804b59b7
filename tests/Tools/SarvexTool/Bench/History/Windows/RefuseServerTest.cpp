#include "Tools/SarvexTool/Bench/History/OpenServer.h"
#include "tests/Tools/SarvexTool/Bench/History/HistoryFixture.h"

namespace Bench {
namespace {

TEST(RefuseServerTest, AStoreOnAServerIsRefusedWithoutItsPassword) {
    for (const OpenFor purpose : {OpenFor::Reading, OpenFor::Writing}) {
        const StoreName name = StoreName::Parse("postgresql://eva:s3cret@127.0.0.1/runs");
        EXPECT_EQ(FailureOf([&] { OpenDatabase(name, purpose); }),
                  "postgresql://eva@127.0.0.1/runs: the program for Windows keeps its history in "
                  "files only; a store on a server is for the program for Linux");
        EXPECT_EQ(FailureOf([&] { RequireServers(name); }),
                  FailureOf([&] { OpenDatabase(name, purpose); }));
    }
}

} // namespace
} // namespace Bench
