// The end-to-end case table: a case runs one built program in a fresh temporary
// folder and compares its console bytes, exit status and output files exactly.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace e2e {

struct File {
    std::string name{};
    std::string bytes;
};

struct Case {
    std::string name;                 // the test's name: letters, digits, underscores
    std::string program{};
    std::vector<std::string> args{};
    std::vector<File> inputs{};         // written into the folder before the run
    std::string console{};              // the exact standard output
    int status = 0;
    std::vector<File> outputs{};        // files that must hold exactly these bytes
    std::vector<std::string> absent{};  // files that must not exist afterwards
    std::string stderrHas{};            // text standard error must contain ("" = must be empty)
    std::function<void(const std::string& dir)> setup{};  // prepares the folder (links and the like)
    std::function<std::string()> unavailable{};  // why the case cannot run here ("" when it can): skipped
    std::optional<std::string> stdinPipe{};  // standard input: a pipe that carries these bytes (else /dev/null)
    bool consoleFull = false;                // standard output on /dev/full, where every write fails
    // Fills in the case when it runs: a case of megabytes is built only by the test that
    // runs it, not by every test of its program at start-up.
    std::function<void(Case&)> build{};
};

// Console messages: each text followed by CR LF.
std::string messages(std::initializer_list<std::string> texts);
// File lines: each line followed by CR LF.
std::string lines(std::initializer_list<std::string> texts);

// How a program's standard streams are connected besides the captured output and error.
struct Streams {
    std::optional<std::string> stdinPipe{};  // a pipe carrying these bytes, else /dev/null
    bool consoleFull = false;                // standard output on /dev/full
};

// Runs a program in the folder dir; returns its exit status, fills its outputs. A program
// still running after 60 seconds is killed (status 128 + 9), so a hang fails its case.
int runProgram(const std::string& dir, const std::string& program, const std::vector<std::string>& args, std::string& out,
               std::string& err, const Streams& streams = {});

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

// The bytes of a file in tests/fixtures, and its lines (ended at LF, as pgn-extract writes them).
std::string fixture(const std::string& name);
std::vector<std::string> fixtureLines(const std::string& name);
// The lines, each followed by CR LF.
std::string joined(const std::vector<std::string>& lines);

// Where pgn-extract is installed (Debian puts it in /usr/games), or "" when it is not.
std::string pgnExtract();

// Runs pgn-extract with `options` on a PGN file in tests/fixtures and fills `epd` with what
// it writes; false when pgn-extract is not installed (the caller skips).
bool pgnExtractFixture(const std::string& pgn, const std::string& options, std::string& epd);

// The cases every program that reads its input twice shares: the input given as a pipe
// (through /dev/stdin, or a link of the required name to it) and as a FIFO is refused on
// standard error with status 1, without waiting for a writer. The FIFO and the link are
// made under inputName; args holds inputName where the program takes it. Files the program
// creates before it opens its input are listed in created (they stay empty), the others
// in absent.
std::vector<Case> readTwiceRefusals(const std::string& program, const std::string& inputName,
                                    const std::vector<std::string>& args, bool nameRequired,
                                    const std::vector<std::string>& created, const std::vector<std::string>& absent);

// Registers a table of cases under a suite name; returns a dummy for static initialisation.
bool registerCases(const std::string& suite, std::vector<Case> cases);

inline void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

}  // namespace e2e

#define E2E_CASES(suite) static const bool suite##_registered = ::e2e::registerCases(#suite, suite##Cases())
