// The README's worked examples, run as written on the files shipped in samples/: the
// bytes the README shows are the bytes the programs give.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "realgames.hpp"
#include "runner.hpp"

using namespace e2e;
namespace fs = std::filesystem;

namespace {

// Drives the programs through three worked examples, each in its own temporary folder, and
// compares console text and result files with the bytes written here. copySample brings the inputs
// into the folder, step runs one program there, and the tests rename or copy a program's output to
// the name the next command is given. The runs of one test therefore build on each other's files
// and must keep their order.
const std::string samples = std::string(EPD_FIXTURE_DIR) + "/../../samples";

// Works on a copy, so the runs and renames of a test leave the shipped sample as it is.
void copySample(const std::string& dir, const std::string& name) {
    fs::copy_file(samples + "/" + name, dir + "/" + name, fs::copy_options::overwrite_existing);
}

// Runs one command of an example; it must end normally. Returns its console bytes.
std::string step(const std::string& dir, const std::string& program, const std::vector<std::string>& args) {
    // The exit status is checked with EXPECT, so a failed command is reported with both its
    // streams and the test still goes on to its later checks.
    std::string out, err;
    EXPECT_EQ(runProgram(dir, program, args, out, err), 0) << program << ": " << out << err;
    return out;
}

TEST(ReadmeExamples, GivingEveryRecordAnId) {
    TempDir dir("example");
    copySample(dir.path, "games.epd");
    // The second argument is the first id. Five input lines hold three records, so the ids run
    // 101, 102, 103, and the two blank lines keep their places in the list without using up a
    // number.
    EXPECT_EQ(step(dir.path, "Querrand", {"games.epd", "101"}),
              messages({"\nNumber of lines in games.epd = 5", "\nNumber of lines in idlist = 5",
                        "\nNumber of opcodes in idlist = 3", "\nfinished: be sure to rename/copy idlist"}));
    EXPECT_EQ(readFile(dir.path + "/idlist"), lines({"id \"101\";", "id \"102\";", "", "id \"103\";", ""}));
    fs::rename(dir.path + "/idlist", dir.path + "/inlist");
    step(dir.path, "Pavrolt", {"inlist", "games.epd"});
    // Each merged line is the EPD line, a space and the list line of the same position. Two blank
    // lines therefore give " ", and the bm operation already on the last record stays in front of
    // its id.
    EXPECT_EQ(readFile(dir.path + "/outN.epd"),
              lines({"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 id \"101\";",
                     "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 id \"102\";", " ",
                     "8/8/8/8/8/8/8/K6k w - - bm Kb2; id \"103\";", " "}));
}

TEST(ReadmeExamples, FromAnEngineLogToOrderedRecordsAndPgnGames) {
    TempDir dir("example");
    copySample(dir.path, "Analyses.log");
    copySample(dir.path, "positions.epd");
    EXPECT_EQ(step(dir.path, "Yomberk", {"Analyses.log"}),
              messages({"\nNumber of lines in bmlist = 3", "\nNumber of lines in pvlist = 3",
                        "\nfinished: be sure to rename/copy bmlist and pvlist"}));
    EXPECT_EQ(readFile(dir.path + "/bmlist"), lines({"bm Bb5; ce 42;", "", "bm Nf3; ce 58;"}));
    EXPECT_EQ(readFile(dir.path + "/pvlist"), lines({"pv Bb5 a6 Ba4 Nf6 O-O;", "", "pv Nf3 d6 d4 cxd4 Nxd4;"}));
    fs::copy_file(dir.path + "/bmlist", dir.path + "/inlist");
    step(dir.path, "Pavrolt", {"inlist", "positions.epd"});
    // Moves the first result out of the way: the second merge reads it as input and writes
    // outN.epd again.
    fs::rename(dir.path + "/outN.epd", dir.path + "/with-bm.epd");
    // The inlist of the first merge is still there, so this copy has to be allowed to overwrite
    // it.
    fs::copy_file(dir.path + "/pvlist", dir.path + "/inlist", fs::copy_options::overwrite_existing);
    step(dir.path, "Pavrolt", {"inlist", "with-bm.epd"});
    const std::string first =
        "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - bm Bb5; ce 42; pv Bb5 a6 Ba4 Nf6 O-O;";
    const std::string second =
        "rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - bm Nf3; ce 58; pv Nf3 d6 d4 cxd4 Nxd4;";
    EXPECT_EQ(readFile(dir.path + "/outN.epd"), lines({first, " ", second}));
    EXPECT_EQ(step(dir.path, "Ruddigan", {"outN.epd"}),
              messages({"\nNumber of records in outN.epd = 2", "\nfinished: be sure to rename/copy outD.epd"}));
    // The record with ce 58 now comes before the one with ce 42, and the blank separator line is
    // gone.
    EXPECT_EQ(readFile(dir.path + "/outD.epd"), lines({second, first}));
    EXPECT_EQ(step(dir.path, "Gastrovo", {"outN.epd"}),
              messages({"\nNumber of records in outN.epd = 2", "\nNumber of games in outEPD.pgn = 2",
                        "\nfinished: be sure to rename/copy outEPD.pgn"}));
    std::string pgn = readFile(dir.path + "/outEPD.pgn");
    // The record's four position fields become a full FEN by the addition of "0 1". The tags are
    // separated by CR LF.
    EXPECT_NE(pgn.find("[SetUp \"1\"]\r\n[FEN \"r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 0 1\"]"),
              std::string::npos);
    EXPECT_NE(pgn.find("1. Bb5 a6 2. Ba4 Nf6 3. O-O *"), std::string::npos);
}

TEST(ReadmeExamples, TheMovesOfRealGamesOnTheirPositions) {
    TempDir dir("example");
    copySample(dir.path, "miniatures.pgn");
    copySample(dir.path, "miniatures.epd");
    EXPECT_EQ(step(dir.path, "Quiraft", {"miniatures.pgn"}),
              messages({"\nNumber of games in miniatures.pgn is 2", "\nNumber of lines in smlist is 24",
                        "\nfinished: be sure to rename/copy smlist"}));
    // The first game gives 13 moves, then one blank for its final position and one for the line
    // between the games. The second gives 8 moves and one blank: 13 + 2 + 8 + 1 = 24.
    EXPECT_EQ(readFile(dir.path + "/smlist"),
              lines({"sm 1W. e4;", "sm 1B. e5;", "sm 2W. Nf3;", "sm 2B. d6;", "sm 3W. Bc4;", "sm 3B. Bg4;",
                     "sm 4W. Nc3;", "sm 4B. g6;", "sm 5W. Nxe5;", "sm 5B. Bxd1;", "sm 6W. Bxf7+;", "sm 6B. Ke7;",
                     "sm 7W. Nd5#;", "", "", "sm 1W. d4;", "sm 1B. Nf6;", "sm 2W. Nd2;", "sm 2B. e5;",
                     "sm 3W. dxe5;", "sm 3B. Ng4;", "sm 4W. h3;", "sm 4B. Ne3;", ""}));
    fs::rename(dir.path + "/smlist", dir.path + "/inlist");
    step(dir.path, "Pavrolt", {"inlist", "miniatures.epd"});
    std::vector<std::string> merged = crLfLines(readFile(dir.path + "/outN.epd"));
    // Fatal, because the checks below index up to merged[24].
    ASSERT_EQ(merged.size(), 25u);
    const std::string legall = " c0 Legall de Kermeur-Saint Brie Paris Paris FRA 1750.??.??; c1 1-0;";
    const std::string gibaud = " c0 Gibaud-Lazard Paris Paris FRA 1924.??.??; c1 0-1;";
    EXPECT_EQ(merged[0], "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -" + legall + " sm 1W. e4;");
    EXPECT_EQ(merged[1], "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -" + legall + " sm 1B. e5;");
    EXPECT_EQ(merged[12], "rn1q1bnr/ppp1kB1p/3p2p1/4N3/4P3/2N5/PPPP1PPP/R1BbK2R w KQ -" + legall + " sm 7W. Nd5#;");
    // The final position has no move to carry, so only the joining space follows its c1 operation.
    EXPECT_EQ(merged[13], "rn1q1bnr/ppp1kB1p/3p2p1/3NN3/4P3/8/PPPP1PPP/R1BbK2R b KQ -" + legall + " ");
    EXPECT_EQ(merged[14], " ");
    EXPECT_EQ(merged[15], "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -" + gibaud + " sm 1W. d4;");
    EXPECT_EQ(merged[22], "rnbqkb1r/pppp1ppp/8/4P3/6n1/7P/PPPNPPP1/R1BQKBNR b KQkq -" + gibaud + " sm 4B. Ne3;");
    EXPECT_EQ(merged[23], "rnbqkb1r/pppp1ppp/8/4P3/8/4n2P/PPPNPPP1/R1BQKBNR w KQkq -" + gibaud + " ");
    // The list has 24 lines, so this 25th line has no partner and comes out without the joining
    // space seen in merged[14].
    EXPECT_EQ(merged[24], "");
    EXPECT_EQ(step(dir.path, "Groventa", {"outN.epd", "sm"}),
              messages({"\nNumber of lines in outN.epd = 25", "\nfinished: be sure to rename/copy outR.epd and rlist"}));
    std::vector<std::string> removed = crLfLines(readFile(dir.path + "/outR.epd"));
    std::vector<std::string> list = crLfLines(readFile(dir.path + "/rlist"));
    ASSERT_EQ(removed.size(), 25u);
    ASSERT_EQ(list.size(), 25u);
    // Only the sm operation leaves the record; the space in front of it stays. What was taken out
    // goes to the same line of rlist.
    EXPECT_EQ(removed[0], "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -" + legall + " ");
    EXPECT_EQ(list[0], "sm 1W. e4; ");
    EXPECT_EQ(list[13], "");
    EXPECT_EQ(list[14], "");
}

}  // namespace
