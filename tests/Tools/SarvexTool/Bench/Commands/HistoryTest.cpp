#include "Tools/SarvexTool/Bench/Files/Journal.h"
#include "Tools/SarvexTool/Bench/Files/RunFacts.h"
#include "Tools/SarvexTool/Bench/History/Database.h"
#include "tests/Tools/SarvexTool/Bench/Commands/CommandFixture.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>

namespace Bench {
namespace {

namespace fs = std::filesystem;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

class HistoryTest : public CommandFixture {
protected:
    std::string Store() const { return directory.Path("history.db"); }

    /// The exit code of history with that store.
    int History(std::vector<std::string> arguments, const std::string& input = "") {
        arguments.insert(arguments.begin(), "history");
        arguments.insert(arguments.end(), {"--store", Store()});
        return Run(arguments, input);
    }

    /// The command that export tells last, without the program and the store.
    std::vector<std::string> ToldCommand() const {
        std::istringstream words(out.str().substr(out.str().find("\n  SarvexToolBench ")));
        std::vector<std::string> command;
        std::string word;
        for (words >> word; words >> word && word != "--store";)
            command.push_back(word);
        return command;
    }

    /// Makes a run directory of one line, measured on a bench.
    std::string MakeRun(const std::string& name, const std::string& power,
                        const std::string& outcome = "complete") const {
        fs::create_directories(directory.Path(name));
        const std::string result = ResultOf(name + "/result.csv", power);
        directory.Create(name + "/journal.jsonl",
                         LineOf(JournalEntry{.line = 2,
                                             .outcome = {{}, {Outcome::ChainNotActive, ""}, true},
                                             .csvEnd = TestSupport::ReadBytes(result).size()}));
        RunFacts facts;
        facts.started = "2026-03-09T08:05:00.250Z";
        facts.testFile = {"/plans/short.csv", std::string(64, 'a')};
        facts.place.bench = "bench 1";
        facts.linesTotal = 1;
        facts.linesDone = 1;
        facts.outcome = outcome;
        WriteRunFacts(directory.Path(name + "/run.json"), facts);
        return directory.Path(name);
    }

    /// The runs' names and hashes as list writes them.
    nlohmann::json Listed(std::vector<std::string> filter = {}) {
        filter.insert(filter.begin(), {"list", "--json", "-"});
        EXPECT_EQ(History(filter), 0) << err.str();
        return nlohmann::json::parse(out.str()).at("runs");
    }
};

TEST_F(HistoryTest, ARunIsAddedOnce) {
    const std::string run = MakeRun("run", "10.5");
    EXPECT_EQ(History({"add", run}), 0);
    EXPECT_THAT(out.str(),
                StartsWith("Kept short.csv, measured 2026-03-09 08:05 UTC on bench 1 ("));
    EXPECT_THAT(out.str(), HasSubstr("): 1 measurement, 1 measured.\n"));
    EXPECT_EQ(History({"add", run}), 0);
    EXPECT_THAT(out.str(), StartsWith("Kept already: short.csv, measured"));
    EXPECT_EQ(Listed().size(), 1u);
}

TEST_F(HistoryTest, WhatIsWrongWithOneRunKeepsNoOtherOut) {
    EXPECT_EQ(History({"add", MakeRun("one", "1"), directory.Path("none"),
                       MakeRun("early", "2", "interrupted"), MakeRun("two", "3")}),
              2);
    EXPECT_THAT(err.str(), HasSubstr("cannot be read"));
    EXPECT_THAT(err.str(), HasSubstr("keep what there is with --partial"));
    EXPECT_EQ(Listed().size(), 2u);
    EXPECT_EQ(History({"add", directory.Path("early"), "--partial"}), 0);
    EXPECT_EQ(Listed().size(), 3u);
}

TEST_F(HistoryTest, ForNothingNoStoreIsMade) {
    EXPECT_EQ(History({"add", directory.Path("none")}), 2);
    EXPECT_EQ(History({"show", "golden"}), 2);
    EXPECT_EQ(History({"remove", "abcd", "--yes"}), 2);
    EXPECT_EQ(History({"baseline", "set", "golden", "abcd"}), 2);
    EXPECT_EQ(History({"list"}), 2);
    EXPECT_FALSE(fs::exists(Store()));
}

TEST_F(HistoryTest, APlainResultIsToldByTheOptions) {
    const std::string result = ResultOf("result.csv", "10.5");
    EXPECT_EQ(History({"add", result, "--bench", "b", "--device", "d", "--firmware", "f", "--note",
                       "n", "--measured", "2026-01-02"}),
              0);
    const nlohmann::json run = Listed().at(0);
    EXPECT_EQ(run.at("bench"), "b");
    EXPECT_EQ(run.at("device"), "d");
    EXPECT_EQ(run.at("firmware"), "f");
    EXPECT_EQ(run.at("note"), "n");
    EXPECT_EQ(run.at("measuredAt"), "2026-01-02T00:00:00Z");
    EXPECT_EQ(run.at("verdict"), "not judged");
    EXPECT_EQ(History({"add", result, "--bench", "b"}), 0);
    EXPECT_EQ(History({"add", result, "--bench", " b\t"}), 0) << "it is the same bench";
    EXPECT_EQ(History({"add", result, "--bench", " \t"}), 2);
    EXPECT_THAT(err.str(), HasSubstr("--bench needs a name"));
    EXPECT_EQ(History({"add", result, "--bench", "c"}), 2);
    EXPECT_THAT(err.str(), HasSubstr("it is kept already, with the bench b; to keep it otherwise, "
                                     "remove it (history remove) and add it again"));
}

TEST_F(HistoryTest, AResultOfTheFutureIsRefused) {
    const std::string result = ResultOf("result.csv", "1");
    EXPECT_EQ(History({"add", result, "--measured", "2231-01-02"}), 2);
    EXPECT_THAT(err.str(), HasSubstr("--measured 2231-01-02 is in the future"));
}

TEST_F(HistoryTest, TheVerdictOfTheLimitsIsTold) {
    const std::string result = ResultOf("result.csv", "10.5");
    const std::string limits = directory.Create("limits.csv", "Band,Chain,Min,Max\n5,*,*,9\n");
    EXPECT_EQ(History({"add", result, "--limits", limits}), 0);
    EXPECT_THAT(out.str(), HasSubstr("1 measured, verdict fail.\n"));
}

TEST_F(HistoryTest, OfARunThatIsKeptAlreadyWhatIsKeptIsTold) {
    const std::string result = ResultOf("result.csv", "1");
    History({"add", result, "--measured", "2026-01-02"});
    EXPECT_EQ(History({"add", result}), 0);
    EXPECT_THAT(out.str(), HasSubstr("measured 2026-01-02 00:00 UTC"));
    EXPECT_EQ(History({"add", result, "--measured", "2026-01-02"}), 0);
    EXPECT_EQ(History({"add", result, "--measured", "2026-01-03"}), 2);
    EXPECT_THAT(err.str(), HasSubstr("it is kept already, as measured 2026-01-02T00:00:00Z; to "
                                     "keep it otherwise, remove it"));
    const std::string limits = directory.Create("limits.csv", "Chain,Min,Max\n*,10,11\n");
    EXPECT_EQ(History({"add", result, "--limits", limits}), 2);
    EXPECT_THAT(err.str(), HasSubstr("it is kept already, with the verdict not judged; to keep"));
}

TEST_F(HistoryTest, APasswordInAWrongPlaceIsNotTold) {
    History({"add", MakeRun("run", "1")});
    const std::string url = "postgresql://eva:s3cret@127.0.0.1/runs";
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"list", url}, {"list", "--since", url}, {"trend", url}, {"show", url}}) {
        EXPECT_EQ(History(arguments), 2);
        EXPECT_THAT(err.str(), HasSubstr("postgresql://eva@127.0.0.1/runs")) << arguments[0];
        EXPECT_EQ((out.str() + err.str()).find("s3cret"), std::string::npos) << arguments[0];
    }
}

TEST_F(HistoryTest, AServerAmongTheRunsIsToldBeforeAnyIsKept) {
    const std::string run = MakeRun("run", "1");
    for (const char* url :
         {"postgresql://eva:s3cret@127.0.0.1/runs", "postgres://h/", "postgresql:/eva:s3cret@h/d",
          "POSTGRESQL://eva:s3cret@h", "host=h password=s3cret"}) {
        EXPECT_EQ(History({"add", run, url}), 2) << url;
        EXPECT_THAT(err.str(), HasSubstr("a RUN is the URL of a server; write --store before it"));
        EXPECT_EQ((out.str() + err.str()).find("s3cret"), std::string::npos) << url;
    }
    EXPECT_FALSE(fs::exists(Store()));
    EXPECT_EQ(History({"add", MakeRun("password=run", "1")}), 0) << "a folder may be called so";
}

TEST_F(HistoryTest, TheTimeOfAFileIsSaid) {
    EXPECT_EQ(History({"add", ResultOf("result.csv", "1")}), 0);
    EXPECT_THAT(out.str(), HasSubstr("\n  Measured when the file was written, "));
}

TEST_F(HistoryTest, TheSameResultOfAnotherTimeIsSaidToBeNoOtherRun) {
    const std::string result = ResultOf("result.csv", "NA");
    ASSERT_EQ(History({"add", result, "--bench", "B1"}), 0);
    EXPECT_EQ(History({"add", result, "--bench", "B1"}), 0);
    EXPECT_THAT(out.str(), Not(HasSubstr("Its file")));
    fs::last_write_time(result, fs::last_write_time(result) + std::chrono::hours(24));
    EXPECT_EQ(History({"add", result, "--bench", "B1"}), 0);
    EXPECT_THAT(out.str(), StartsWith("Kept already: "));
    EXPECT_THAT(out.str(), HasSubstr("\n  Its file was written at another time, "));
    EXPECT_THAT(out.str(), EndsWith("Z: results with the same bytes are one run.\n"));
}

TEST_F(HistoryTest, LimitsJudgeTheRunsThatAreAdded) {
    const std::string limits = directory.Create("limits.csv", "Chain,Min,Max\n*,10,11\n");
    EXPECT_EQ(History({"add", MakeRun("one", "10.5"), MakeRun("two", "12"), "--limits", limits}), 0)
        << err.str();
    EXPECT_EQ(Listed({"--verdict", "pass"}).size(), 1u);
    EXPECT_EQ(Listed({"--verdict", "fail"}).size(), 1u);
    EXPECT_EQ(Listed({"--verdict", "not judged"}).size(), 0u);
}

TEST_F(HistoryTest, TheListIsATable) {
    History({"add", MakeRun("run", "10.5")});
    const std::string hash = Listed().at(0).at("hash").get<std::string>().substr(0, 8);
    EXPECT_EQ(History({"list"}), 0);
    EXPECT_EQ(out.str(),
              "Run       Measured (UTC)    Name       Bench    Device  Firmware  Verdict     "
              "Powers\n" +
                  hash +
                  "  2026-03-09 08:05  short.csv  bench 1  -       -         not judged  1 of "
                  "1\n1 run.\n");
    EXPECT_EQ(History({"baseline", "set", "golden", hash}), 0);
    EXPECT_EQ(History({"list", "--file", "short.csv"}), 0);
    EXPECT_THAT(out.str(), HasSubstr("not judged  golden"));
    EXPECT_EQ(History({"list", "--file", "other.csv"}), 0);
    EXPECT_EQ(out.str(), "No such run is kept.\n");
}

TEST_F(HistoryTest, ADayOfAFilterCountsWhole) {
    History({"add", MakeRun("run", "1")});
    for (const char* until : {"2026-03-09", "2026-03-09T08:05:00Z"})
        EXPECT_EQ(Listed({"--until", until}).size(), 1u) << until;
    for (const char* until : {"2026-03-08", "2026-03-09T08:04:59Z"})
        EXPECT_EQ(Listed({"--until", until}).size(), 0u) << until;
    EXPECT_EQ(Listed({"--since", "2026-03-09"}).size(), 1u);
    EXPECT_EQ(Listed({"--since", "2026-03-10"}).size(), 0u);
    for (const char* wrong : {"yesterday", "2026-02-30", ""})
        EXPECT_EQ(History({"list", "--since", wrong}), 2) << wrong;
    EXPECT_EQ(History({"list", "--verdict", "passed"}), 2);
}

TEST_F(HistoryTest, ARunIsShownWithAllThatIsTold) {
    History({"add", MakeRun("run", "10.5")});
    const nlohmann::json listed = Listed().at(0);
    const std::string hash = listed.at("hash");
    EXPECT_EQ(History({"show", hash.substr(0, 6)}), 0);
    EXPECT_THAT(out.str(), StartsWith("Run:             " + hash + "\n"));
    EXPECT_THAT(out.str(), HasSubstr("Place:           bench bench 1, device -\n"));
    EXPECT_THAT(out.str(), HasSubstr("\nresult.csv "));
    EXPECT_EQ(History({"show", hash, "--json", "-"}), 0);
    nlohmann::json shown = nlohmann::json::parse(out.str());
    ASSERT_EQ(shown.at("files").size(), 3u);
    EXPECT_EQ(shown.at("files").at(1).at("name"), "result.csv");
    shown.erase("files");
    shown.erase("version");
    EXPECT_EQ(shown, listed);
    EXPECT_EQ(History({"show", "beef"}), 2);
}

TEST_F(HistoryTest, TheFilesOfARunComeBack) {
    const std::string run = MakeRun("run", "10.5");
    History({"add", run});
    const std::string hash = Listed().at(0).at("hash");
    EXPECT_EQ(History({"export", hash, "-o", directory.Path("back")}), 0) << err.str();
    for (const char* name : {"result.csv", "journal.jsonl", "run.json"})
        EXPECT_EQ(ReadBytes(std::string("back/") + name), ReadBytes(std::string("run/") + name));
    EXPECT_EQ(History({"export", hash, "-o", directory.Path("back")}), 2);
    EXPECT_EQ(History({"add", directory.Path("back")}), 0);
    EXPECT_THAT(out.str(), StartsWith("Kept already"));
}

TEST_F(HistoryTest, ExportTellsHowToKeepARunElsewhereWithAllThatIsTold) {
    fs::create_directories(directory.Path("plain"));
    ResultOf("plain/result.csv", "9");
    ASSERT_EQ(History({"add", directory.Path("plain"), "--bench", "b", "--device", "d",
                       "--firmware", "f", "--note", "n", "--measured", "2026-01-02"}),
              0);
    ASSERT_EQ(History({"add", MakeRun("run", "10.5"), "--firmware", "f", "--device", "d"}), 0);
    ASSERT_EQ(History({"add", MakeRun("early", "2", "interrupted"), "--partial"}), 0) << err.str();
    nlohmann::json kept = Listed();
    fs::create_directories(directory.Path("back"));
    for (const nlohmann::json& run : kept) {
        // A plain result is named as its folder is.
        const std::string folder = directory.Path(
            run.at("name") == "plain" ? "back/plain" : "back/" + run.at("hash").get<std::string>());
        ASSERT_EQ(History({"export", run.at("hash"), "-o", folder}), 0) << err.str();
        std::vector<std::string> command = ToldCommand();
        command.insert(command.end(), {"--store", directory.Path("other.db")});
        EXPECT_EQ(Run(command), 0) << err.str();
        EXPECT_THAT(out.str(), StartsWith("Kept "));
    }
    ASSERT_EQ(Run({"history", "list", "--json", "-", "--store", directory.Path("other.db")}), 0);
    nlohmann::json other = nlohmann::json::parse(out.str()).at("runs");
    for (nlohmann::json* runs : {&kept, &other}) {
        for (nlohmann::json& run : *runs)
            run.erase("keptAt");
    }
    EXPECT_EQ(other, kept);
}

TEST_F(HistoryTest, WhatExportTellsIsForAShellAndATerminal) {
    const std::string limits = directory.Create("limits.csv", "Chain,Min,Max\n*,10,11\n");
    ASSERT_EQ(History({"add", ResultOf("result.csv", "9"), "--bench", "$(b)",
                       "--note=-\xE2\x80\x8B", "--measured", "2026-01-02", "--limits", limits}),
              0)
        << err.str();
    ASSERT_EQ(History({"export", Listed().at(0).at("hash"), "-o", directory.Path("back")}), 0);
    constexpr bool isWindows = fs::path::preferred_separator == '\\';
    const std::string quote = isWindows ? "\"" : "'";
    EXPECT_THAT(out.str(), HasSubstr(" --bench " + quote + "$(b)" + quote + " " + quote +
                                     R"(--note=-\u{200B})" + quote +
                                     " --measured 2026-01-02T00:00:00Z --store STORE\n"));
    EXPECT_THAT(out.str(),
                HasSubstr("\nCharacters that a terminal does not show are written out "));
    EXPECT_THAT(out.str(), HasSubstr("\nIts name is that of the folder then, and not "));
    EXPECT_THAT(out.str(), EndsWith("\nIts verdict (fail) is by limits that no file names; add "
                                    "--limits.\n"));
}

TEST_F(HistoryTest, ARunIsRemovedWhenSomebodySaysYes) {
    History({"add", MakeRun("run", "10.5")});
    const std::string hash = Listed().at(0).at("hash");
    for (const char* answer : {"", "\n", "n\n", "yo\n"}) {
        EXPECT_EQ(History({"remove", hash}, answer), 1) << answer;
        EXPECT_THAT(err.str(), HasSubstr("Remove short.csv, measured 2026-03-09 08:05 UTC on "
                                         "bench 1 (" +
                                         hash.substr(0, 8) + ")? [y/N] "));
        EXPECT_EQ(Listed().size(), 1u);
    }
    EXPECT_EQ(History({"remove", hash}, "y\n"), 0);
    EXPECT_EQ(Listed().size(), 0u);
}

TEST_F(HistoryTest, AWrongRunIsToldBeforeAnyIsRemoved) {
    History({"add", MakeRun("run", "10.5")});
    const std::string hash = Listed().at(0).at("hash");
    EXPECT_EQ(History({"remove", hash, "nothing", "--yes"}), 2);
    EXPECT_EQ(Listed().size(), 1u);
    EXPECT_EQ(History({"remove", hash, "--yes"}), 0);
    EXPECT_EQ(Listed().size(), 0u);
}

TEST_F(HistoryTest, ABaselineIsToldBeforeAnyIsRemoved) {
    History({"add", MakeRun("run", "10.5"), MakeRun("other", "11")});
    const std::string run = Listed().at(0).at("hash");
    const std::string baseline = Listed().at(1).at("hash");
    History({"baseline", "set", "golden", baseline});
    EXPECT_EQ(History({"remove", run, "golden", "--yes"}), 2);
    EXPECT_EQ(Listed().size(), 2u);
}

TEST_F(HistoryTest, ARunThatIsNamedTwiceIsRemovedOnce) {
    History({"add", MakeRun("run", "10.5")});
    const std::string hash = Listed().at(0).at("hash");
    EXPECT_EQ(History({"remove", hash, hash.substr(0, 8), "--yes"}), 0) << err.str();
    EXPECT_EQ(Listed().size(), 0u);
}

TEST_F(HistoryTest, ABaselinesNameIsTakenFromItsRun) {
    History({"add", MakeRun("run", "10.5")});
    const std::string hash = Listed().at(0).at("hash");
    History({"baseline", "set", "golden", hash});
    EXPECT_EQ(History({"baseline", "remove", "silver"}), 2);
    EXPECT_THAT(err.str(), HasSubstr("there is no baseline silver"));
    EXPECT_EQ(History({"baseline", "remove", hash}), 2) << "a run's hash is no baseline's name";
    EXPECT_EQ(History({"baseline", "remove", "golden"}), 0);
    EXPECT_THAT(out.str(), StartsWith("golden is no baseline any more; short.csv, measured"));
    EXPECT_THAT(out.str(), HasSubstr(" stays kept.\n"));
    EXPECT_EQ(Listed().size(), 1u);
    EXPECT_EQ(History({"remove", hash, "--yes"}), 0) << "it is a baseline no longer";
}

TEST_F(HistoryTest, WhichRunWasABaselineBeforeIsTold) {
    History({"add", MakeRun("run", "10.5"), MakeRun("other", "11")});
    const std::string first = Listed().at(0).at("hash");
    History({"baseline", "set", "golden", first});
    EXPECT_THAT(out.str(), Not(HasSubstr("before")));
    EXPECT_EQ(History({"baseline", "set", "golden", Listed().at(1).at("hash")}), 0);
    EXPECT_THAT(out.str(), HasSubstr(".\nIt was the run " + first.substr(0, 8) + " before.\n"));
}

TEST_F(HistoryTest, ABaselineIsKeptUnlessForced) {
    History({"add", MakeRun("run", "10.5")});
    const std::string hash = Listed().at(0).at("hash");
    EXPECT_EQ(History({"baseline", "set", "golden", hash}), 0);
    EXPECT_THAT(out.str(), StartsWith("The baseline golden is short.csv, measured"));
    EXPECT_EQ(History({"baseline", "show"}), 0);
    EXPECT_THAT(out.str(), HasSubstr("\ngolden "));
    EXPECT_EQ(History({"baseline", "show", "golden", "--json", "-"}), 0);
    EXPECT_EQ(nlohmann::json::parse(out.str()).at("baselines").at(0).at("run"), hash);
    EXPECT_EQ(History({"baseline", "show", "silver"}), 2);
    EXPECT_EQ(History({"baseline", "set", "beef", hash}), 2);
    for (const char* const blank : {"", " "}) {
        EXPECT_EQ(History({"baseline", "set", blank, hash}), 2);
        EXPECT_THAT(err.str(), HasSubstr("the name of a baseline must not be blank"));
    }
    EXPECT_EQ(History({"remove", "golden", "--yes"}), 2);
    EXPECT_THAT(err.str(), HasSubstr("is the baseline golden"));
    EXPECT_EQ(History({"remove", "golden", "--yes", "--force"}), 0);
    EXPECT_EQ(History({"baseline", "show"}), 0);
    EXPECT_EQ(out.str(), "There is no baseline.\n");
}

TEST_F(HistoryTest, SpanThatEndsBeforeItBeginsIsWrongUsage) {
    History({"add", MakeRun("run", "10.5")});
    EXPECT_EQ(History({"list", "--since", "2026-03-12", "--until", "2026-03-11"}), 2);
    EXPECT_THAT(err.str(), HasSubstr("--since 2026-03-12 is after --until 2026-03-11"));
    EXPECT_EQ(History({"list", "--since", "2026-03-10", "--until", "2026-03-10"}), 0);
}

TEST_F(HistoryTest, ACheckTellsThatFilesAndPowersAreAsTheyWereKept) {
    History({"add", MakeRun("run", "10.5")});
    EXPECT_EQ(History({"check"}), 0);
    EXPECT_EQ(out.str(), "1 run and 3 files looked at: files and powers are as they were kept.\n");
}

TEST_F(HistoryTest, ARunIsComparedWithABaseline) {
    History({"add", MakeRun("old", "10.5")});
    History({"baseline", "set", "golden", Listed().at(0).at("hash")});
    const std::string result = ResultOf("result.csv", "12");
    EXPECT_EQ(Run({"compare", result, "--baseline", "golden", "--store", Store()}), 1);
    EXPECT_THAT(out.str(), HasSubstr("+1.5 dB"));
    EXPECT_EQ(Run({"compare", directory.Path("old"), "--baseline", "golden", "--store", Store()}),
              0);
    EXPECT_EQ(Run({"compare", result, result, "--baseline", "golden", "--store", Store()}), 2);
    EXPECT_EQ(Run({"compare", result}), 2);
    EXPECT_THAT(err.str(), HasSubstr("NEW is required"));
    EXPECT_EQ(Run({"compare", result, result, "--store", Store()}), 2);
    EXPECT_EQ(Run({"compare", result, "--baseline", "silver", "--store", Store()}), 2);
}

TEST_F(HistoryTest, ABaselineWithADamagedFileIsTold) {
    History({"add", MakeRun("old", "10.5")});
    History({"baseline", "set", "golden", Listed().at(0).at("hash")});
    OpenDatabase(StoreName::Parse(Store()), OpenFor::Writing)->Run("UPDATE files SET sha256 = '0'");
    const std::string result = ResultOf("result.csv", "12");
    const std::vector<std::vector<std::string>> calls{{"compare", result},
                                                      {"report", result, "-o", "-"}};
    for (std::vector<std::string> call : calls) {
        call.insert(call.end(), {"--baseline", "golden", "--store", Store()});
        EXPECT_EQ(Run(call), 2) << call[0];
        EXPECT_EQ(err.str(),
                  Store() +
                      ": error: has a file journal.jsonl of a run that is not what was kept\n")
            << call[0];
    }
}

TEST_F(HistoryTest, AReportTakesABaselineByItsName) {
    History({"add", MakeRun("old", "10.5")});
    History({"baseline", "set", "golden", Listed().at(0).at("hash")});
    const std::string result = ResultOf("result.csv", "12");
    EXPECT_EQ(Run({"report", result, "--baseline", "golden", "--store", Store(), "-o", "-"}), 0)
        << err.str();
    EXPECT_THAT(out.str(), HasSubstr("golden (the run "));
    EXPECT_THAT(out.str(), Not(HasSubstr("Baseline written"))) << "it is no file";
    EXPECT_EQ(Run({"report", result, "--baseline", directory.Path("none"), "-o", "-"}), 2);
    EXPECT_THAT(err.str(), HasSubstr("cannot be read"));
}

TEST_F(HistoryTest, WithAStoreABaselineIsNoPath) {
    const std::string kept = MakeRun("golden", "10.5");
    History({"add", kept});
    History({"baseline", "set", "golden", Listed().at(0).at("hash")});
    const fs::path before = fs::current_path();
    fs::current_path(directory.Path());
    const std::string result = ResultOf("result.csv", "12");
    EXPECT_EQ(Run({"report", result, "--baseline", "golden", "-o", "-"}), 0) << err.str();
    EXPECT_THAT(out.str(), Not(HasSubstr("golden (the run ")));
    EXPECT_EQ(Run({"report", result, "--baseline", "golden", "--store", Store(), "-o", "-"}), 0);
    EXPECT_THAT(out.str(), HasSubstr("golden (the run "));
    fs::current_path(before);
    EXPECT_EQ(Run({"report", result, "--baseline", kept, "--store", Store(), "-o", "-"}), 2);
    EXPECT_THAT(err.str(), HasSubstr("there is no baseline "));
    EXPECT_EQ(Run({"report", result, "--store", Store(), "-o", "-"}), 2);
    EXPECT_THAT(err.str(), HasSubstr("--store needs --baseline"));
}

TEST_F(HistoryTest, NoOutputReplacesTheStore) {
    History({"add", MakeRun("run", "10.5")});
    History({"baseline", "set", "golden", Listed().at(0).at("hash")});
    fs::create_hard_link(Store(), directory.Path("hard.db"));
    const std::string before = ReadBytes("history.db");
    const std::string result = ResultOf("result.csv", "12");
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"history", "list", "--json"},
             {"history", "show", "golden", "--json"},
             {"history", "baseline", "show", "--json"},
             {"history", "export", "golden", "-o"},
             {"history", "trend", "--json"},
             {"history", "trend", "--html"},
             {"history", "report", "-o"},
             {"compare", result, "--baseline", "golden", "--json"},
             {"compare", result, "--baseline", "golden", "--junit"},
             {"compare", result, "--baseline", "golden", "--html"},
             {"report", result, "--baseline", "golden", "-o"}}) {
        for (const char* name : {"history.db", "./history.db", "hard.db", "history.db-journal",
                                 "history.db-wal", "history.db-shm"}) {
            SCOPED_TRACE(testing::PrintToString(arguments) + " " + name);
            std::vector<std::string> call = arguments;
            call.insert(call.end(), {directory.Path(name), "--store", Store()});
            EXPECT_EQ(Run(call), 2);
            EXPECT_THAT(err.str(), HasSubstr("would replace the input"));
        }
    }
    EXPECT_EQ(ReadBytes("history.db"), before);
    for (const char* name : {"history.db-journal", "history.db-wal", "history.db-shm"})
        EXPECT_FALSE(fs::exists(directory.Path(name))) << name;
}

TEST_F(HistoryTest, AnUnknownSubcommandIsToldWithTheNearest) {
    EXPECT_EQ(Run({"history", "lst"}), 2);
    EXPECT_EQ(err.str(), "SarvexToolBench history: there is no subcommand \"lst\"; did you mean "
                         "\"list\"?\nRun SarvexToolBench history --help for the options.\n");
    EXPECT_EQ(Run({"history"}), 2);
    EXPECT_EQ(Run({"history", "baseline"}), 2);
    EXPECT_EQ(Run({"history", "list", "--jsn", "-"}), 2);
    EXPECT_EQ(err.str(), "SarvexToolBench history list: there is no option \"--jsn\"; did you mean "
                         "\"--json\"?\nRun SarvexToolBench history list --help for the options.\n");
}

TEST_F(HistoryTest, EachSubcommandHasHelp) {
    for (const char* name : {"add", "list", "show", "export", "remove", "check"}) {
        EXPECT_EQ(Run({"history", name, "--help"}), 0) << name;
        EXPECT_THAT(out.str(), HasSubstr(std::string("SarvexToolBench history ") + name)) << name;
        EXPECT_THAT(out.str(), HasSubstr("--store STORE")) << name;
    }
    EXPECT_EQ(Run({"history", "baseline", "set", "--help"}), 0);
    EXPECT_THAT(out.str(), HasSubstr("SarvexToolBench history baseline set"));
    EXPECT_EQ(Run({"help", "history"}), 0);
    EXPECT_THAT(out.str(), HasSubstr("baseline"));
}

} // namespace
} // namespace Bench
