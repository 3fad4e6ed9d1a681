/*
 * Runs the programs as child processes and checks what they leave behind, byte for byte.
 * registerCases turns each Case into a test; CaseTest then prepares a fresh folder, has runProgram
 * start the program in it, and compares console, exit status, standard error and files with what
 * the case expects. The small file and text helpers work in binary, so line endings reach the
 * comparison unchanged. pgnExtract and pgnExtractFixture bring in the external pgn-extract tool
 * where it is installed.
 */
#include "runner.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace e2e {

// CR LF follows each text, the last one included, while an LF inside a text stays bare:
// "\nfinished" becomes LF, "finished", CR LF.
std::string messages(std::initializer_list<std::string> texts) {
    std::string out;
    for (const std::string& t : texts) out += t + "\r\n";
    return out;
}

std::string lines(std::initializer_list<std::string> texts) { return messages(texts); }

// A file that cannot be opened reads as "", just like an empty one, so callers that care must test
// for existence themselves.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string fixture(const std::string& name) { return readFile(std::string(EPD_FIXTURE_DIR) + "/" + name); }

// Splits at LF only, so a CR before it stays at the end of the line. A last line without LF is
// kept, and a final LF adds no empty line: "a\nb" and "a\nb\n" both give two lines.
std::vector<std::string> fixtureLines(const std::string& name) {
    std::string text = fixture(name);
    std::vector<std::string> ls;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            ls.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    if (start < text.size()) ls.push_back(text.substr(start));
    return ls;
}

// Expects lines without their endings; a line that still ends in CR would get a second one.
std::string joined(const std::vector<std::string>& ls) {
    std::string out;
    for (const std::string& l : ls) out += l + "\r\n";
    return out;
}

// Tries the fixed path first, then the PATH folders from left to right, skipping empty entries. An
// empty result means the tool was not found.
std::string pgnExtract() {
    if (access("/usr/games/pgn-extract", X_OK) == 0) return "/usr/games/pgn-extract";
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && access((dir + "/pgn-extract").c_str(), X_OK) == 0) return dir + "/pgn-extract";
    return "";
}

// The result says whether the tool is installed, not whether it succeeded. A failing run still
// returns true and puts a message in epd, so that a comparison with it shows the cause; without
// the tool epd is left untouched.
bool pgnExtractFixture(const std::string& pgn, const std::string& options, std::string& epd) {
    const std::string tool = pgnExtract();
    if (tool.empty()) return false;
    char pattern[] = "/tmp/epd-pgnextract-XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("no temporary folder");
    const std::string made = std::string(pattern) + "/made.epd";
    // The paths are quoted to stay whole in the shell, while options is left bare so that it can
    // hold several arguments.
    const std::string command = "'" + tool + "' " + options + " '" + EPD_FIXTURE_DIR + "/" + pgn + "' > '" + made + "'";
    const int status = std::system(command.c_str());
    epd = status == 0 ? readFile(made) : "pgn-extract failed on " + pgn;
    fs::remove_all(pattern);
    return true;
}

// Returns the program's exit code, 128 plus the signal number if a signal ended it, or -1 if the
// pipe or the wait failed. dir must be absolute, because the child opens the paths built from it
// after it has changed folder.
int runProgram(const std::string& dir, const std::string& program, const std::vector<std::string>& args,
               std::string& out, std::string& err, const Streams& streams) {
    std::string binary = std::string(EPD_BIN_DIR) + "/" + program;
    // The streams are caught in files beside the folder, not in it, so the program sees just the
    // case's own files. Being files, they also cannot fill up and block the child while the parent
    // is still feeding its input.
    std::string outPath = dir + "/../" + fs::path(dir).filename().string() + ".stdout";
    std::string errPath = dir + "/../" + fs::path(dir).filename().string() + ".stderr";
    int feed[2] = {-1, -1};
    if (streams.stdinPipe && pipe(feed) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(127);
        // Writes to /dev/full fail as on a full disk, which lets a case test how a program handles
        // a console that takes no output.
        int o = open(streams.consoleFull ? "/dev/full" : outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int e = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int in = streams.stdinPipe ? feed[0] : open("/dev/null", O_RDONLY);
        dup2(in, 0);
        dup2(o, 1);
        dup2(e, 2);
        // The child must drop its own copy of the write end, or reading standard input would never
        // reach the end.
        if (streams.stdinPipe) {
            close(feed[0]);
            close(feed[1]);
        }
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(binary.c_str()));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(binary.c_str(), argv.data());
        // Reached only if execv failed. _exit keeps the forked copy of the test runner from
        // running its exit handlers and flushing its buffers a second time.
        _exit(127);
    }
    if (streams.stdinPipe) {
        // A program that refuses the pipe never reads it: a write to a closed pipe must not
        // end the runner.
        close(feed[0]);
        signal(SIGPIPE, SIG_IGN);
        const std::string& bytes = *streams.stdinPipe;
        // A write may take only part of the bytes, so the loop goes on from where the last one
        // stopped; an error ends the feeding.
        for (std::size_t done = 0; done < bytes.size();) {
            ssize_t n = write(feed[1], bytes.data() + done, bytes.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        close(feed[1]);
    }
    int status = 0;
    // Polls about once a millisecond. After 60000 rounds, at least a minute, the child is killed
    // once, and a later round collects it, giving 128 + 9 = 137.
    for (int waited = 0;; ++waited) {
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0) return -1;
        if (waited == 60000) kill(pid, SIGKILL);
        usleep(1000);
    }
    out = streams.consoleFull ? std::string() : readFile(outPath);
    err = readFile(errPath);
    fs::remove(outPath);
    fs::remove(errPath);
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return 128 + WTERMSIG(status);
}

namespace {

// Shows control bytes so that a difference in line endings is visible.
std::string visible(const std::string& s) {
    std::string v;
    // Taken as unsigned, bytes from 128 up are caught by the c >= 127 test instead of turning
    // negative where char is signed.
    for (unsigned char c : s) {
        if (c == '\r') v += "\\r";
        else if (c == '\n') v += "\\n\n";
        else if (c < 32 || c >= 127) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            v += hex;
        } else v += static_cast<char>(c);
    }
    return v;
}

// Compares bytes exactly. Texts of many lines are not handed to the test library's line
// diff, which takes far too long on them: a difference shows as its first line and the
// text around it.
void expectSameBytes(const std::string& got, const std::string& expected, const std::string& what) {
    constexpr std::size_t shownWhole = 64 << 10;
    if (got.size() <= shownWhole && expected.size() <= shownWhole) {
        EXPECT_EQ(visible(got), visible(expected)) << what;
        return;
    }
    if (got == expected) return;
    // The search is bounded by the shorter text. If one text is the beginning of the other, the
    // position found is the shorter length.
    const std::size_t at = static_cast<std::size_t>(
        std::mismatch(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(std::min(got.size(), expected.size())),
                      expected.begin())
            .first -
        got.begin());
    const std::size_t line = 1 + static_cast<std::size_t>(std::count(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
    // Shows 200 bytes from up to 100 before the difference: 250 starts at 150, 40 starts at 0. The
    // start never passes the end of either text, which substr requires.
    const std::size_t from = at < 100 ? 0 : at - 100;
    ADD_FAILURE() << what << ": " << got.size() << " bytes where " << expected.size() << " are expected, first differing at byte "
                  << at << " (line " << line << ")\ngot:\n"
                  << visible(got.substr(from, 200)) << "\nexpected:\n"
                  << visible(expected.substr(from, 200));
}

// Holds its own copy of the case, since the build step changes it. Differences are collected
// rather than stopping the test, so one run reports console, status and files together.
class CaseTest : public testing::Test {
public:
    explicit CaseTest(Case c) : case_(std::move(c)) {}

    void TestBody() override {
        if (case_.unavailable) {
            std::string why = case_.unavailable();
            if (!why.empty()) GTEST_SKIP() << why;
        }
        // Building happens when the test runs, not at registration, and after the availability
        // check, so a skipped case is never built. It must come before anything else of the case
        // is used.
        if (case_.build) {
            // Out of the case first: the build may replace the whole case.
            const std::function<void(Case&)> build = std::move(case_.build);
            build(case_);
        }
        char pattern[] = "/tmp/epd-e2e-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        std::string dir = pattern;
        for (const File& f : case_.inputs) writeFile(dir + "/" + f.name, f.bytes);
        // Runs after the inputs are written, so it can work on them or add links and pipes that a
        // plain File cannot describe.
        if (case_.setup) case_.setup(dir);

        std::string out, err;
        int status = runProgram(dir, case_.program, case_.args, out, err, {case_.stdinPipe, case_.consoleFull});

        expectSameBytes(out, case_.console, "console of " + case_.name);
        EXPECT_EQ(status, case_.status) << "exit status; stderr: " << err;
        // With no expected text, standard error must be empty; otherwise the text need only occur
        // somewhere in it.
        if (case_.stderrHas.empty())
            EXPECT_EQ(err, "") << "standard error";
        else
            EXPECT_NE(err.find(case_.stderrHas), std::string::npos) << "standard error: " << err;
        for (const File& f : case_.outputs) {
            std::string path = dir + "/" + f.name;
            // Checked separately because a missing file would read as "" and pass for an output
            // expected to be empty.
            EXPECT_TRUE(fs::exists(path)) << f.name << " missing";
            expectSameBytes(readFile(path), f.bytes, "bytes of " + f.name);
        }
        for (const std::string& name : case_.absent)
            EXPECT_FALSE(fs::exists(dir + "/" + name)) << name << " must not exist";

        if (!HasFailure()) fs::remove_all(dir);
        else std::cerr << "case folder kept: " << dir << "\n";
    }

private:
    Case case_;
};

}  // namespace

// Makes two cases, a pipe and a FIFO as input. Both expect exit status 1, the refusal on standard
// error, the created files present but empty, and the absent ones not there.
std::vector<Case> readTwiceRefusals(const std::string& program, const std::string& inputName,
                                    const std::vector<std::string>& args, bool nameRequired,
                                    const std::vector<std::string>& created, const std::vector<std::string>& absent) {
    std::vector<File> empty;
    for (const std::string& name : created) empty.push_back({name, ""});
    const std::string refusal = "not a regular file";
    std::vector<std::string> pipeArgs = args;
    // A program free in its input name is given /dev/stdin directly. One that needs the name gets
    // a symbolic link of that name to /dev/stdin instead.
    if (!nameRequired)
        for (std::string& a : pipeArgs)
            if (a == inputName) a = "/dev/stdin";
    Case piped{.name = "pipe_input_is_refused", .program = program, .args = pipeArgs, .status = 1,
               .outputs = empty, .absent = absent, .stderrHas = refusal,
               .stdinPipe = "8/8/8/8/8/8/8/K6k w - -\r\n"};
    if (nameRequired)
        piped.setup = [inputName](const std::string& dir) { fs::create_symlink("/dev/stdin", dir + "/" + inputName); };
    // Nothing writes to this FIFO, so a program that waits on it is killed by the time limit and
    // fails with 137 instead of 1.
    Case fifo{.name = "fifo_input_is_refused", .program = program, .args = args, .status = 1, .outputs = empty,
              .absent = absent, .stderrHas = refusal,
              .setup = [inputName](const std::string& dir) { mkfifo((dir + "/" + inputName).c_str(), 0644); }};
    return {piped, fifo};
}

bool registerCases(const std::string& suite, std::vector<Case> cases) {
    for (Case& c : cases) {
        // Copied first, because the next line moves the case away.
        std::string name = c.name;
        // The factory keeps the case as registered and gives each test a copy, so a repeated run
        // starts again with its build step intact.
        auto shared = std::make_shared<Case>(std::move(c));
        testing::RegisterTest(("E2E_" + suite).c_str(), name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                              [shared]() -> testing::Test* { return new CaseTest(*shared); });
    }
    return true;
}

}  // namespace e2e
