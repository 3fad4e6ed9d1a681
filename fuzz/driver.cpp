// libFuzzer driver: runs one program's main routine in this process on arbitrary bytes.
// The first byte picks one of the program's argument lists; the rest is cut at NUL bytes
// into its input files, in the order listed (the last file takes the rest, NULs and all).
// Every run works in one private folder, with the console on /dev/null.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

int epdFuzzedMain(int argc, char** argv);

namespace {

struct Harness {
    std::string_view program;
    // Must hold at least one list, since the first input byte is reduced modulo its size.
    std::vector<std::vector<std::string>> argumentLists;
    std::vector<std::string> files;  // filled from the input, in this order
};

// Files beyond those a list names are still written: Tollenby gets all five even when its
// arguments name two.
const std::vector<Harness> harnesses = {
    {"Zoffel", {{"in.epd"}}, {"in.epd"}},
    {"Varnosk", {{"in.epd"}}, {"in.epd"}},
    {"Brennock", {{"in.epd"}}, {"in.epd"}},
    {"Kelthorn", {{"in.epd"}}, {"in.epd"}},
    {"Nobrisk", {{"in.epd"}}, {"in.epd"}},
    {"Plimsark", {{"pieces", "in.epd"}}, {"pieces", "in.epd"}},
    {"Culvaret",
     {{"in.epd", "-2", "2"}, {"in.epd", "0", "0", "10", "5", "3.1", "3"}, {"in.epd", "-1e9", "1e9", "1.1", "1", "1e400", "1"}},
     {"in.epd"}},
    {"Hobrantel", {{"in.epd", "2", "32"}, {"in.epd", "3", "5"}}, {"in.epd"}},
    {"Querrand", {{"in.epd"}, {"in.epd", "2147483646"}}, {"in.epd"}},
    {"Lusperin", {{"in.txt", "1", "14"}, {"in.txt", "3", "1000"}}, {"in.txt"}},
    {"Gastrovo", {{"in.epd"}}, {"in.epd"}},
    {"Pavrolt", {{"inlist", "in.epd"}}, {"inlist", "in.epd"}},
    {"Yomberk", {{"Analyses.log"}}, {"Analyses.log"}},
    {"Ruddigan", {{"in.epd"}}, {"in.epd"}},
    {"Fosquill", {{"in.epd"}}, {"in.epd"}},
    {"Wendraly", {{"in.epd"}, {"in.epd", "down"}}, {"in.epd"}},
    {"Marwith", {{"in.epd"}}, {"in.epd"}},
    {"Fennadok", {{"in.epd", "1"}, {"in.epd", "8"}}, {"in.epd"}},
    {"Stofferil", {{"in.epd"}}, {"in.epd"}},
    {"Jaskerel", {{"in.epd"}}, {"in.epd"}},
    {"Balvendro", {{"in.epd"}}, {"in.epd"}},
    {"Wistrel", {{"in.epd"}}, {"in.epd"}},
    {"Drasselt", {{"in.epd"}}, {"in.epd"}},
    {"Corrinth", {{"in.epd", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR"}, {"in.epd", "8/8/8/8/8/8/8/8"}}, {"in.epd"}},
    {"Yarnebel", {{"in.epd"}, {"in.epd", "3"}, {"in.epd", "2147483647"}}, {"in.epd"}},
    {"Tollenby", {{"a.epd", "b.epd"}, {"a.epd", "b.epd", "c.epd"}, {"a.epd", "b.epd", "c.epd", "d.epd", "e.epd"}},
     {"a.epd", "b.epd", "c.epd", "d.epd", "e.epd"}},
    {"Skelmira", {{"in.epd"}, {"in.epd", "3"}, {"in.epd", "0"}}, {"in.epd"}},
    {"Ombrevin", {{"in.txt"}}, {"in.txt"}},
    {"Hulvent", {{"in.txt"}}, {"in.txt"}},
    {"Quiraft", {{"in.pgn"}}, {"in.pgn"}},
    {"Mistrawl", {{"in.epd", "1"}, {"in.epd", "3", "7"}, {"in.epd", "5", "2"}}, {"in.epd"}},
    {"Groventa", {{"in.epd", "id"}, {"in.epd", "sm"}, {"in.epd", "c0"}}, {"in.epd"}},
    {"Mendravo", {{"in.epd", "0"}, {"in.epd", "2"}, {"in.epd", "2147483647"}}, {"in.epd"}},
};

const Harness* harness = nullptr;

// Replaces what an earlier run left under this name, so a shorter input keeps no old tail. A
// failed open or write aborts instead of running on a partial file.
void writeFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
    int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) std::abort();
    // write may take fewer bytes than asked, so the loop resumes at done; size 0 leaves an empty
    // file.
    for (std::size_t done = 0; done < size;) {
        ssize_t n = write(fd, data + done, size - done);
        if (n <= 0) std::abort();
        done += static_cast<std::size_t>(n);
    }
    close(fd);
}

// The runs work in a folder of their own, so the corpus folders and input files named on
// the command line, and where crash inputs go, are made absolute first.
void absolutePaths(int* argc, char*** argv) {
    // Static, because libFuzzer goes on using argv after this function returns.
    static std::vector<std::string> words;
    static std::vector<char*> pointers;
    char here[4096];
    if (!getcwd(here, sizeof here)) std::abort();
    bool artifactPrefix = false;
    for (int i = 0; i < *argc; ++i) {
        std::string word = (*argv)[i];
        if (word.starts_with("-artifact_prefix=")) artifactPrefix = true;
        // Options, absolute paths and the program name stay as they are; started in /work,
        // "corpus" becomes "/work/corpus".
        if (i > 0 && !word.starts_with("-") && !word.starts_with("/")) word = std::string(here) + "/" + word;
        words.push_back(word);
    }
    // Without this option libFuzzer would write crash inputs to the current folder, by then the
    // private one.
    if (!artifactPrefix) words.push_back(std::string("-artifact_prefix=") + here + "/");
    // Pointers are taken only once words is complete: growing it could move the strings and leave
    // them dangling.
    for (std::string& w : words) pointers.push_back(w.data());
    pointers.push_back(nullptr);
    *argc = static_cast<int>(words.size());
    *argv = pointers.data();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // EPD_FUZZ_PROGRAM is fixed when the driver is built; a name without a row leaves harness null
    // and stops the start.
    for (const Harness& h : harnesses)
        if (h.program == EPD_FUZZ_PROGRAM) harness = &h;
    if (!harness) std::abort();
    // Comes before chdir, while getcwd still gives the folder that relative arguments refer to.
    absolutePaths(argc, argv);
    char folder[] = "/tmp/epd-fuzz-XXXXXX";
    if (!mkdtemp(folder) || chdir(folder) != 0) std::abort();
    // Only standard output goes to /dev/null; standard error stays as it is for libFuzzer's own
    // reports.
    int null = open("/dev/null", O_WRONLY);
    if (null < 0 || dup2(null, 1) < 0) std::abort();
    close(null);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // Byte 7 with three lists picks index 1.
    const auto& arguments = harness->argumentLists[data[0] % harness->argumentLists.size()];
    const std::uint8_t* rest = data + 1;
    std::size_t left = size - 1;
    // For Pavrolt the bytes 0, 'a', 0, 'b' give inlist "a" and in.epd "b"; without the second NUL,
    // inlist takes everything and in.epd is written empty.
    for (std::size_t i = 0; i < harness->files.size(); ++i) {
        std::size_t part = left;
        if (i + 1 < harness->files.size()) {
            const void* nul = std::memchr(rest, 0, left);
            if (nul) part = static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - rest);
        }
        writeFile(harness->files[i], rest, part);
        rest += part;
        left -= part;
        // Bytes remain here only when a NUL was found; it separates two files and belongs to
        // neither.
        if (left > 0 && i + 1 < harness->files.size()) {
            ++rest;
            --left;
        }
    }
    std::vector<std::string> words{std::string(harness->program)};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // words must not change from here on, as argv points into its strings. They are copies, so a
    // program that alters its arguments does not touch the table.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    // The status is ignored: a program that refuses odd input has not failed.
    epdFuzzedMain(static_cast<int>(words.size()), argv.data());
    return 0;
}
