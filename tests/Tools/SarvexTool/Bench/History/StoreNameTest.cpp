#include "Tools/SarvexTool/Bench/History/StoreName.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace Bench {
namespace {

using Connection = std::map<std::string, std::string>;

std::string RefusalOf(const std::string& text) {
    try {
        StoreName::Parse(text);
    } catch (const std::invalid_argument& refusal) {
        return refusal.what();
    }
    return "none";
}

TEST(StoreNameTest, WhatIsNoUrlIsAFile) {
    for (const std::string name :
         {"history.db", "C:\\Users\\a b\\history.db", "/srv/runs.db", ":memory:", "postgresql.db",
          "file:x", "C:\\eva@lab\\history.db", "D:/eva@lab/history.db", "eva@lab:7.db"}) {
        const StoreName store = StoreName::Parse(name);
        EXPECT_FALSE(store.IsServer()) << name;
        EXPECT_EQ(store.File(), name);
        EXPECT_EQ(store.Shown(), name);
        EXPECT_FALSE(store.IsUsersOwn());
    }
}

TEST(StoreNameTest, AServersUrlIsTakenApartAndShownWithoutItsPassword) {
    struct Case {
        std::string url;
        Connection connection;
        std::string shown;
    };
    const std::vector<Case> cases{
        {"postgresql://", {}, "postgresql://"},
        {"postgres://lab", {{"host", "lab"}}, "postgresql://lab"},
        {"postgresql:///runs", {{"dbname", "runs"}}, "postgresql:///runs"},
        {"postgresql://eva:s3cret@lab.example:5433/runs",
         {{"dbname", "runs"},
          {"host", "lab.example"},
          {"password", "s3cret"},
          {"port", "5433"},
          {"user", "eva"}},
         "postgresql://eva@lab.example:5433/runs"},
        {"postgresql://eva:a%40b%3Ac%2F@[::1]:5433/runs?connect_timeout=5&passfile=%2Fa",
         {{"connect_timeout", "5"},
          {"dbname", "runs"},
          {"host", "::1"},
          {"passfile", "/a"},
          {"password", "a@b:c/"},
          {"port", "5433"},
          {"user", "eva"}},
         "postgresql://eva@[::1]:5433/runs?connect_timeout=5&passfile=%2Fa"},
        {"postgresql://:s3cret@lab", {{"host", "lab"}, {"password", "s3cret"}}, "postgresql://lab"},
        {"postgresql://eva:a:b@lab",
         {{"host", "lab"}, {"password", "a:b"}, {"user", "eva"}},
         "postgresql://eva@lab"},
        {"postgresql:///runs?host=/run/pg",
         {{"dbname", "runs"}, {"host", "/run/pg"}},
         "postgresql:///runs?host=/run/pg"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.url);
        const StoreName store = StoreName::Parse(row.url);
        EXPECT_TRUE(store.IsServer());
        EXPECT_EQ(store.Connection(), row.connection);
        EXPECT_EQ(store.HasPassword(), row.connection.contains("password"));
        EXPECT_EQ(store.Shown(), row.shown);
        EXPECT_EQ(store.File(), "");
    }
}

TEST(StoreNameTest, NoPartOfAUrlThatIsNotUnderstoodIsTold) {
    for (const std::string url : {
             "postgresql://eva:s3cret@ret@lab/runs",
             "postgresql://eva:s3cret/x@lab/runs",
             "postgresql://eva:s3cret?x@lab/runs",
             "postgresql://eva:s3cret#x@lab/runs",
             "postgresql://eva:s3cret x@lab/runs",
             "postgresql://eva:s3cret%@lab/runs",
             "postgresql://eva:s3cret%zz@lab/runs",
             "postgresql://eva:s3cret%00@lab/runs",
             "postgresql://eva:s3cret",
             "postgresql://eva:s3cret@lab:port/runs",
             "postgresql://eva:s3cret@lab:0/runs",
             "postgresql://eva:s3cret@lab:65536/runs",
             "postgresql://eva:s3cret@[::1/runs",
             "postgresql://eva:s3cret@[::1]x/runs",
             "postgresql://eva@lab/runs?password=s3cret",
             "postgresql://eva@lab/runs?s3cret",
             "mysql://eva:s3cret@lab/runs",
             "POSTGRESQL://eva:s3cret@lab/runs",
             "postgresql:/eva:s3cret@lab/runs",
             "PostgreSQL:eva:s3cret@lab/runs",
             "postgres//eva:s3cret@lab/runs",
             "postgres:\\\\eva:s3cret@lab",
             "host=lab user=eva password=s3cret",
             "postgesql//eva:s3cret@lab/runs",
             "eva:s3cret@127.0.0.1/runs",
             "/:s3cret@lab",
             "e:s3cret@lab",
             "C:\\eva:s3cret@lab",
             ":s3cret@lab/",
         }) {
        const std::string refusal = RefusalOf(url);
        EXPECT_TRUE(refusal.starts_with("the URL of the store ")) << url << ": " << refusal;
        EXPECT_EQ(refusal.find("s3cret"), std::string::npos) << url;
    }
}

TEST(StoreNameTest, AStoreHasAName) {
    EXPECT_EQ(RefusalOf(""), "the store has no name");
    EXPECT_EQ(RefusalOf(std::string("a\0b", 3)), "the name of the store has a NUL character");
    EXPECT_EQ(RefusalOf("runs/"), "the name of the store ends with a slash, as that of a folder "
                                  "does; it is a file");
}

TEST(StoreNameTest, TheDefaultIsInTheUsersFolderForData) {
    struct Case {
        Connection environment;
        std::string shown;
        bool isUsersOwn;
        StoreName::Folders folders = StoreName::Folders::OfLinux;
    };
    const std::vector<Case> cases{
        {{{"HOME", "/home/eva"}}, "/home/eva/.local/share/sarvextool/history.db", true},
        {{{"HOME", "/home/eva"}, {"XDG_DATA_HOME", "/data"}}, "/data/sarvextool/history.db", true},
        // A base directory of XDG that is not absolute does not count.
        {{{"HOME", "/home/eva"}, {"XDG_DATA_HOME", "data"}},
         "/home/eva/.local/share/sarvextool/history.db",
         true},
        {{{"HOME", "/home/eva"}, {"LOCALAPPDATA", "C:\\Users\\eva\\Local"}},
         "C:\\Users\\eva\\Local\\SarvexTool\\history.db",
         true,
         StoreName::Folders::OfWindows},
        // A program that was started from wine may have it.
        {{{"HOME", "/home/eva"}, {"LOCALAPPDATA", "C:\\Users\\eva\\Local"}},
         "/home/eva/.local/share/sarvextool/history.db",
         true},
        {{{"HOME", "/home/eva"}, {"SARVEXTOOL_STORE", "postgresql://eva:x@lab"}},
         "postgresql://eva@lab",
         false},
        {{{"HOME", "/home/eva"}, {"SARVEXTOOL_STORE", ""}},
         "/home/eva/.local/share/sarvextool/history.db",
         true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.shown);
        const auto environment = [&](const std::string& name) -> std::optional<std::string> {
            const auto found = row.environment.find(name);
            return found == row.environment.end() ? std::nullopt : std::optional(found->second);
        };
        const StoreName store = StoreName::Default(environment, row.folders);
        EXPECT_EQ(store.Shown(), row.shown);
        EXPECT_EQ(store.IsUsersOwn(), row.isUsersOwn);
    }
    EXPECT_THROW(StoreName::Default([](const std::string&) { return std::nullopt; }),
                 std::invalid_argument);
}

} // namespace
} // namespace Bench
