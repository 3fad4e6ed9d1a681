// The run of one program: its arguments, line counter, current line, files,
// phases with their failure sets, reports and summary.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "failure.hpp"
#include "io.hpp"

namespace epd {

// How a phase answers a missing token: one of the four wordings, or not at all.
enum class NoToken { Unhandled, Silent, Plain, LineFeed, LowerCase };

// How a phase answers a file that cannot be opened or created.
enum class NotFound { Unhandled, Short, Long };

// How a phase answers an array-index, string-index or number-format failure.
struct ErrorReport {
    bool handled = true;
    char tag = 0;            // a letter naming the phase, before the array-index text
    bool lineNumber = true;  // the "line number " message
    bool currentLine = true;  // the current-line message
};

inline constexpr ErrorReport notHandled{false};

// A phase's failure set: its reaction to each failure kind.
struct FailureSet {
    bool endOfInput = true;  // ends the phase; false leaves it unhandled
    NoToken missingToken = NoToken::Unhandled;
    NotFound fileNotFound = NotFound::Unhandled;
    ErrorReport arrayIndex{};
    ErrorReport stringIndex{};
    ErrorReport numberFormat{};
};

// How a phase ended.
enum class PhaseEnd { Completed, EndOfInput, MissingToken };

class Run {
public:
    Run(std::string program, std::vector<std::string> args);

    const std::string& program() const { return program_; }
    const std::vector<std::string>& args() const { return args_; }
    const std::string& arg(std::size_t i) const { return args_.at(i); }

    // The argument-count test: any count not listed prints the usage lines and stops with 1.
    using Usage = std::span<const std::string_view>;
    void requireArgCount(std::initializer_list<std::size_t> counts, Usage usage) const;
    [[noreturn]] static void printUsage(Usage usage);

    // The required-name test: the argument must equal the fixed name in upper case.
    static void requireName(std::string_view argument, std::string_view fixedName, std::string_view refusal);

    // Files this run writes and reads, declared once; created and opened where the program says.
    LineWriter& output(std::string name);
    LineReader& input(std::string name, Passes passes = Passes::One);
    // Runs hook just before in (one of this run's inputs) moves or drops the bytes of the
    // lines it has returned: a program that keeps views of earlier lines copies what it
    // still needs of them then, instead of copying every line. What the hook uses must
    // last until the input is closed.
    void beforeInputMoves(const LineReader& in, std::function<void()> hook);

    // Refuses an input that names an output: the same name in any letter case, or the
    // same existing file under another name. Covers every declared output.
    void checkOutputConflict(std::initializer_list<std::string_view> inputs,
                             std::string_view refusal = conflictMessage) const;
    void checkOutputConflict(std::initializer_list<std::string_view> inputs,
                             std::initializer_list<std::string_view> outputs,
                             std::string_view refusal = conflictMessage) const;
    static constexpr std::string_view conflictMessage = "\nInput filename conflicts with an output filename.";

    // Reading: the next physical line of an input, counted in inputLineCounter.
    std::optional<std::string_view> readLine(LineReader& in) {
        auto line = in.next();
        if (line) ++inputLineCounter;
        return line;
    }
    // Passing over lines in bulk: the first n bytes of in.heldLines(), which hold `lines`
    // lines, taken as read and counted. False when they are to be read line by line.
    bool skipLines(LineReader& in, std::size_t n, std::int64_t lines) {
        if (!in.skipHeldLines(n)) return false;
        inputLineCounter += lines;
        return true;
    }
    // The line must be there: past the last line is an end-of-input failure.
    std::string_view requireLine(LineReader& in);

    // Keeps the line as the current line (shown by reportError) and returns that copy.
    std::string_view setCurrentLine(std::string_view line) {
        current_->text.assign(line);
        current_->heldBy = nullptr;
        return current_->text;
    }
    // The same without a copy where the line lies in the buffer of one of this run's
    // inputs (a line just read, or part of it): the line is copied only if that input is
    // about to move its bytes while it is still the current line. Returns the current
    // line: line itself when it is held so (valid as long as the reader's lines are),
    // else the copy setCurrentLine makes.
    std::string_view holdCurrentLine(std::string_view line) {
        for (const LineReader& in : inputs_) {
            if (in.holds(line)) {
                current_->held = line;
                current_->heldBy = &in;
                return line;
            }
        }
        return setCurrentLine(line);
    }
    // The same for a line known to come from in (one of this run's inputs), without
    // looking through the others.
    std::string_view holdCurrentLine(std::string_view line, const LineReader& in) {
        if (!in.holds(line)) return setCurrentLine(line);
        current_->held = line;
        current_->heldBy = &in;
        return line;
    }
    const std::string& currentLine() const {
        current_->keep();
        return current_->text;
    }

    // Runs steps under a failure set; returns how the phase ended. Fatal failures stop the run.
    template <class Steps>
    PhaseEnd phase(const FailureSet& set, Steps&& steps) {
        try {
            steps();
            return PhaseEnd::Completed;
        } catch (const FailureError& failure) {
            return react(set, failure);
        }
    }
    // The closing phase: an end of input or a missing token ends the run with status 0.
    template <class Steps>
    void closingPhase(const FailureSet& set, Steps&& steps) {
        if (phase(set, steps) != PhaseEnd::Completed) stop(0);
    }

    // Summary lines and the finished line; every output is written out first, so a
    // write failure is reported instead of a normal summary.
    void summary(std::initializer_list<std::string_view> lines);
    // The same for a summary whose number of lines depends on the arguments.
    void summary(std::span<const std::string> lines);

    // Writes out every open output; called on every stop.
    bool flushAll();

    std::int64_t inputLineCounter = 0;

private:
    PhaseEnd react(const FailureSet& set, const FailureError& failure);
    [[noreturn]] void reportError(const ErrorReport& how, std::string_view text, bool tagged) const;

    // The current line: its copy, or where it is held in an input's buffer. Kept apart
    // from the run so that the inputs' hooks can reach it wherever the run is.
    struct CurrentLine {
        std::string text;
        const LineReader* heldBy = nullptr;  // the input whose buffer holds the line, if any
        std::string_view held;
        void keep() {
            if (heldBy) {
                text.assign(held);
                heldBy = nullptr;
            }
        }
    };

    std::string program_;
    std::vector<std::string> args_;
    std::unique_ptr<CurrentLine> current_ = std::make_unique<CurrentLine>();
    std::deque<LineWriter> outputs_;
    std::deque<LineReader> inputs_;
    std::deque<std::vector<std::function<void()>>> moveHooks_;  // the programs' hooks, input by input
};

// The entry point of every program: runs its main routine, turns stops and
// unhandled failures into exit statuses, and writes out every output on the way.
int runTool(int argc, char** argv, const char* program, void (*mainRoutine)(Run&));

}  // namespace epd
