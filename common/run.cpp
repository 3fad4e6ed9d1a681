/*
 * Carries a program from its arguments to its exit status. runTool builds the Run, calls the main
 * routine and turns what ends it into a status, writing out the outputs on the way. A failure
 * inside a phase goes to react, which tells how the phase ended, reports and stops, or throws the
 * failure on to an enclosing phase or to runTool. Inputs and the current line are tied together: a
 * line held in a reader's buffer is copied just before that buffer moves.
 */
#include "run.hpp"

#include <filesystem>
#include <new>
#include <stdexcept>
#include <utility>

#include "text.hpp"

namespace epd {

Run::Run(std::string program, std::vector<std::string> args)
    : program_(std::move(program)), args_(std::move(args)) {}

void Run::requireArgCount(std::initializer_list<std::size_t> counts, Usage usage) const {
    for (std::size_t n : counts)
        if (args_.size() == n) return;
    printUsage(usage);
}

void Run::printUsage(Usage usage) {
    for (std::string_view line : usage) message(line);
    stop(1);
}

void Run::requireName(std::string_view argument, std::string_view fixedName, std::string_view refusal) {
    // Both sides are put in upper case, so the argument matches in any letter case.
    if (toUpperAscii(argument) != toUpperAscii(fixedName)) {
        message(refusal);
        stop(1);
    }
}

// A deque keeps its elements in place as it grows at the end, so references returned earlier stay
// valid when more outputs are declared.
LineWriter& Run::output(std::string name) { return outputs_.emplace_back(std::move(name)); }

LineReader& Run::input(std::string name, Passes passes) {
    LineReader& in = inputs_.emplace_back(std::move(name), passes);
    // Added in step with inputs_, so that entry i of both belongs to the same input;
    // beforeInputMoves relies on this.
    std::vector<std::function<void()>>& hooks = moveHooks_.emplace_back();
    // Captures addresses that stay put, the separately allocated current line and two deque
    // elements, and not the Run itself. Since the hook list is reached by address, hooks added
    // later run too.
    in.beforeMove([current = current_.get(), reader = &in, hooks = &hooks] {
        // Other inputs' buffers are not moving, so a line held in one of them needs no copy here.
        if (current->heldBy == reader) current->keep();
        for (const std::function<void()>& hook : *hooks) hook();
    });
    return in;
}

void Run::beforeInputMoves(const LineReader& in, std::function<void()> hook) {
    for (std::size_t i = 0; i < inputs_.size(); ++i) {
        // Compared by address, not by name: two inputs on one file have separate hooks.
        if (&inputs_[i] == &in) {
            moveHooks_[i].push_back(std::move(hook));
            return;
        }
    }
    throw std::logic_error("beforeInputMoves: not an input of this run");
}

namespace {

// Two names for one existing file (a path, a link): reading one while emptying the
// other would destroy the input.
bool sameExistingFile(std::string_view a, std::string_view b) {
    std::error_code ec;
    namespace fs = std::filesystem;
    fs::path pa{std::string(a)}, pb{std::string(b)};
    // A file that does not exist yet cannot be the other one under a second name; any error while
    // looking also counts as different.
    if (!fs::exists(pa, ec) || !fs::exists(pb, ec)) return false;
    bool same = fs::equivalent(pa, pb, ec);
    return !ec && same;
}

}  // namespace

void Run::checkOutputConflict(std::initializer_list<std::string_view> inputs, std::string_view refusal) const {
    for (std::string_view in : inputs) {
        std::string upIn = toUpperAscii(in);
        // Sees only the outputs declared so far, so the check belongs after the last call of
        // output.
        for (const LineWriter& out : outputs_) {
            // The name test also catches an output not yet created, which the file test cannot.
            if (upIn == toUpperAscii(out.name()) || sameExistingFile(in, out.name())) {
                message(refusal);
                stop(1);
            }
        }
    }
}

void Run::checkOutputConflict(std::initializer_list<std::string_view> inputs,
                              std::initializer_list<std::string_view> outputs, std::string_view refusal) const {
    for (std::string_view in : inputs) {
        std::string upIn = toUpperAscii(in);
        // Looks at the names given here alone, not at the declared outputs.
        for (std::string_view out : outputs) {
            if (upIn == toUpperAscii(out) || sameExistingFile(in, out)) {
                message(refusal);
                stop(1);
            }
        }
    }
}

std::string_view Run::requireLine(LineReader& in) {
    auto line = readLine(in);
    // No line was read, so inputLineCounter still gives the number of the last line that was.
    if (!line) fail(Failure::EndOfInput);
    return *line;
}

// The letter tag names a phase only in the array-index text.
void Run::reportError(const ErrorReport& how, std::string_view text, bool tagged) const {
    // The tag is joined on without a space: 'b' gives "bArray Index Out of Bounds error!". A tag
    // of 0 adds nothing.
    if (tagged && how.tag) {
        std::string tagged(1, how.tag);
        tagged.append(text);
        message(tagged);
    } else {
        message(text);
    }
    if (how.lineNumber) message("line number " + decimal(inputLineCounter));
    if (how.currentLine) message(currentLine());
    stop(1);
}

PhaseEnd Run::react(const FailureSet& set, const FailureError& failure) {
    // A break out of this outer switch means the phase does not handle the failure, which is then
    // thrown on below.
    switch (failure.kind) {
        case Failure::EndOfInput:
            if (set.endOfInput) return PhaseEnd::EndOfInput;
            break;
        case Failure::MissingToken:
            switch (set.missingToken) {
                case NoToken::Unhandled: throw failure;
                // Leaves only the inner switch, so the phase still ends as MissingToken, just
                // without a message.
                case NoToken::Silent: break;
                case NoToken::Plain: message("No such element exception!"); break;
                case NoToken::LineFeed: message("\nNo such element exception!"); break;
                case NoToken::LowerCase: message("no such element"); break;
            }
            return PhaseEnd::MissingToken;
        case Failure::FileNotFound:
            if (set.fileNotFound == NotFound::Short) {
                message("File not found!");
                stop(1);
            }
            if (set.fileNotFound == NotFound::Long) {
                message("\nFileNotFound exception!");
                message("Check that correct filename is an input parameter.");
                stop(1);
            }
            break;
        case Failure::ArrayIndex:
            // reportError does not return, so the break is reached only when the kind is not
            // handled.
            if (set.arrayIndex.handled) reportError(set.arrayIndex, "Array Index Out of Bounds error!", true);
            break;
        case Failure::StringIndex:
            if (set.stringIndex.handled) reportError(set.stringIndex, "String Index Out of Bounds error!", false);
            break;
        case Failure::NumberFormat:
            if (set.numberFormat.handled) reportError(set.numberFormat, "\nNumberFormat error!", false);
            break;
    }
    throw failure;
}

void Run::summary(std::initializer_list<std::string_view> lines) {
    // Comes before the messages, so that a failing write keeps the summary from being shown.
    for (LineWriter& out : outputs_) out.flush();
    for (std::string_view line : lines) message(line);
}

void Run::summary(std::span<const std::string> lines) {
    for (LineWriter& out : outputs_) out.flush();
    for (std::string_view line : lines) message(line);
}

bool Run::flushAll() {
    bool ok = true;
    // The flush stands left of && so that it runs for each output even after an earlier one has
    // failed.
    for (LineWriter& out : outputs_) ok = out.flushQuietly() && ok;
    return ok;
}

int runTool(int argc, char** argv, const char* program, void (*mainRoutine)(Run&)) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    // Declared outside the try blocks, so its outputs can still be written out after the main
    // routine has been left by an exception.
    Run run(program, std::move(args));
    int status = 0;
    try {
        // The inner try turns the expected endings into a status and lets control go on to
        // flushAll. The outer one takes exceptions of other types, and those thrown by the inner
        // handlers or by the flush.
        try {
            mainRoutine(run);
        } catch (const Stop& s) {
            status = s.status;
        } catch (const FailureError& failure) {
            std::string report = std::string(program) + ": unhandled failure: " + std::string(failureName(failure.kind));
            if (!failure.detail.empty()) report += ": " + failure.detail;
            errorReport(report);
            status = 1;
        } catch (const std::bad_alloc&) {
            // Caught ahead of std::exception, its base class, which would otherwise take it and
            // report what() instead.
            errorReport(std::string(program) + ": unhandled failure: out of memory");
            status = 1;
        } catch (const std::exception& e) {
            errorReport(std::string(program) + ": unhandled failure: " + e.what());
            status = 1;
        }
        // Reached after a normal end, a stop or a reported failure alike; a failed write turns
        // status 0 into 1, and a good one leaves the status as it was.
        if (!run.flushAll()) status = 1;
    } catch (...) {
        errorReport(std::string(program) + ": unhandled failure");
        status = 1;
    }
    std::fflush(stdout);
    return status;
}

}  // namespace epd
