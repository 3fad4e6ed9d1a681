// The line store behind programs that hold a file whole up to a stated capacity.
#include <gtest/gtest.h>

#include <string>

#include "failure.hpp"
#include "linestore.hpp"

using namespace epd;

namespace {

// Hands back the kind carried by the FailureError that f throws. If f returns normally,
// ADD_FAILURE fails the test without ending it, and EndOfInput only supplies a return value, one
// that differs from the ArrayIndex expected below.
Failure failureOf(auto&& f) {
    try {
        f();
    } catch (const FailureError& e) {
        return e.kind;
    }
    ADD_FAILURE() << "no failure";
    return Failure::EndOfInput;
}

}  // namespace

TEST(LineStore, KeepsCopiesInOrderEmptyLinesIncluded) {
    LineStore store(10);
    std::string line = "first";
    store.push(line);
    line = "second";  // the store holds its own copy
    store.push("");
    store.push(line);
    ASSERT_EQ(store.size(), 3);
    EXPECT_EQ(store[0], "first");
    EXPECT_EQ(store[1], "");
    EXPECT_EQ(store[2], "second");
}

TEST(LineStore, CapacityIsAnArrayIndexFailure) {
    LineStore store(2);
    store.push("a");
    store.push("b");
    EXPECT_EQ(failureOf([&] { store.push("c"); }), Failure::ArrayIndex);
    // A refused push must leave the entries as they were.
    EXPECT_EQ(store.size(), 2);
    EXPECT_EQ(store[1], "b");
    // Capacity counts entries, not bytes: with room for none, even an empty line is refused.
    LineStore none(0);
    EXPECT_EQ(failureOf([&] { none.push(""); }), Failure::ArrayIndex);
}

TEST(LineStore, IndexOutsideTheStoredEntriesFails) {
    LineStore store(5);
    store.push("a");
    EXPECT_EQ(failureOf([&] { (void)store[1]; }), Failure::ArrayIndex);
    EXPECT_EQ(failureOf([&] { (void)store[-1]; }), Failure::ArrayIndex);
}

// Many lines and lines longer than a storage block: earlier views stay valid.
TEST(LineStore, ViewsStayValidAcrossBlocks) {
    LineStore store(1000000);
    const std::string longLine(3 << 20, 'L');
    std::string_view first;
    for (int i = 0; i < 300000; ++i) {
        store.push("line " + std::to_string(i));
        // Taken after the first push and read after 300000 more, so storage that moved would leave
        // it dangling.
        if (i == 0) first = store[0];
        if (i == 1000) store.push(longLine);
    }
    EXPECT_EQ(first, "line 0");
    EXPECT_EQ(store.size(), 300001);
    EXPECT_EQ(store[1001], longLine);
    EXPECT_EQ(store[1002], "line 1001");
    EXPECT_EQ(store[300000], "line 299999");
    store.clear();
    EXPECT_EQ(store.size(), 0);
    store.push("again");
    EXPECT_EQ(store[0], "again");
}
