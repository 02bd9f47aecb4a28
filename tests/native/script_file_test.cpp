/*
 * Feeds small script texts to the line scanner, the full-match check, the word splitter and the
 * file reader, and compares the results with values written out by hand. The first two tests walk
 * tables of cases, naming the current row in any failure. Only the last test touches the disk: it
 * makes its own temporary directory, reads from it and then removes it.
 */
#include "script_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <variant>
#include <vector>

#include "test_support.h"

namespace {

// Flattens the lines to "number:text|" so that one string comparison covers count, numbers and
// text. The closing bar makes a stray trailing blank visible: "1:wait 3 |" would not equal "1:wait
// 3|".
std::string joined(const std::vector<ScriptLine>& lines) {
    std::string s;
    for (const ScriptLine& l : lines) s += std::to_string(l.number) + ":" + std::string(l.text) + "|";
    return s;
}

}  // namespace

struct LinesCase { const char* what; std::string file; const char* want; };
TEST(ScriptLines, NumbersEveryLineAndKeepsOnlyCommands) {
    const LinesCase cases[] = {
        {"comments and blanks only", "# a\n\n   \n\t# b\n", ""},
        {"a comment after a command is cut", "wait 3 # three ticks\n", "1:wait 3|"},
        {"line numbers count blank and comment lines", "# a\n\nhash\n  \nstats\n", "3:hash|5:stats|"},
        {"one carriage return before the line feed is dropped", "hash\r\nstats\r\n", "1:hash|2:stats|"},
        {"a last line without a line feed counts", "hash\nstats", "1:hash|2:stats|"},
        {"a carriage return alone inside a line stays", "ha\rsh\n", "1:ha\rsh|"},
        {"Unicode blanks trim like ASCII ones", "\xe3\x80\x80hash\xc2\xa0\n", "1:hash|"},
        {"a hash sign anywhere starts the comment", "expect ore_min 5#0\n", "1:expect ore_min 5|"},
        {"an empty file", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(joined(script_lines(c.file)), c.want);
    }
}

struct FullMatchCase { const char* what; std::string file; bool want; };
// The text is searched, not run, which is why a match after quit still counts.
TEST(ScriptWantsFullMatch, OnlyTheExactLineOutsideAComment) {
    const FullMatchCase cases[] = {
        {"the line itself", "wait 1\nmode game\n", true},
        {"with blanks around and a comment after", "  mode game   # full match\n", true},
        {"after quit it still counts", "quit\nmode game", true},
        {"behind a hash sign it is a comment", "# mode game\n", false},
        {"two blanks between the words", "mode  game\n", false},
        {"a tab between the words", "mode\tgame\n", false},
        {"another mode word", "mode battle\n", false},
        {"upper case", "MODE GAME\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(script_wants_full_match(c.file), c.want);
    }
}

TEST(SplitWords, RunsOfAnyWhiteSpaceSplit) {
    const std::vector<std::string_view> want = {"expect", "ore_min", "0", "\xc3\xa9t\xc3\xa9"};
    // The literal is split before the 0 because a hex escape takes every hex digit that follows
    // it, so \x83 would swallow it.
    EXPECT_EQ(split_words("expect \t ore_min\xe2\x80\x83" "0\xc2\xa0\xc2\xa0\xc3\xa9t\xc3\xa9"), want);
    EXPECT_TRUE(split_words("").empty());
    // A NUL byte is a character like any other, not a separator.
    EXPECT_EQ(split_words(std::string_view("a\0b c", 5)).size(), 2u);
}

TEST(ReadScriptFile, ErrorsNameThePathAndTheReason) {
    std::string dir_path = temp_dir() + "kalvo_script_XXXXXX";
    // mkdtemp overwrites the six X characters in place, so it needs the writable string buffer.
    ASSERT_NE(mkdtemp(dir_path.data()), nullptr);
    const char* dir = dir_path.c_str();
    const std::string good = std::string(dir) + "/good.txt", bad = std::string(dir) + "/bad.txt";
    std::ofstream(good, std::ios::binary) << "hash\n";
    // The byte 0xff cannot occur anywhere in valid UTF-8.
    std::ofstream(bad, std::ios::binary) << "hash \xff\n";

    const auto ok = read_script_file(good);
    ASSERT_EQ(ok.index(), 0u);
    EXPECT_EQ(std::get<0>(ok), "hash\n");
    const auto missing = read_script_file(std::string(dir) + "/none.txt");
    EXPECT_EQ(std::get<1>(missing), "cannot read " + std::string(dir) + "/none.txt: No such file or directory");
    EXPECT_EQ(std::get<1>(read_script_file(dir)), "cannot read " + std::string(dir) + ": Is a directory");
    EXPECT_EQ(std::get<1>(read_script_file(bad)), "cannot read " + bad + ": not valid UTF-8");
    std::remove(good.c_str());
    std::remove(bad.c_str());
    // rmdir only removes an empty directory, so both files have to go first.
    rmdir(dir);
}
