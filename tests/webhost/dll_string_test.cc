/*
 * Checks the ownership and size rules of DllString, a record of a data pointer and a size.
 * Assigned text counts its closing NUL in the size, assigned bytes do not, and an empty record has
 * null data and size 0. Copies hold their own bytes, while a move hands them over and empties its
 * source.
 */
#include "platform/webhost/dll_string.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

namespace {

TEST(DllStringTest, NewRecordIsEmpty) {
  DllString s;
  EXPECT_EQ(s.data, nullptr);
  EXPECT_EQ(s.size, 0);
}

TEST(DllStringTest, TextAssignCountsTheNul) {
  struct Case {
    const char* text;
    int size;
  };
  // Size counts bytes, not characters: the last text has two characters of three bytes each, plus
  // the NUL, which makes 7.
  for (const Case& c : {Case{"", 1}, Case{"abc", 4}, Case{"\xe4\xbd\xa0\xe5\xa5\xbd", 7}}) {
    DllString s;
    s.assign(c.text);
    ASSERT_NE(s.data, nullptr) << c.text;
    EXPECT_EQ(s.size, c.size) << c.text;
    EXPECT_STREQ(s.data, c.text);
    EXPECT_NE(s.data, c.text);
  }
}

TEST(DllStringTest, NullTextOrShortBufferLeavesTheRecordEmpty) {
  DllString s;
  s.assign("old");
  // The earlier "old" shows that a null text clears the record instead of leaving it as it was.
  s.assign(static_cast<const char*>(nullptr));
  EXPECT_EQ(s.data, nullptr);
  EXPECT_EQ(s.size, 0);
  for (int length : {0, -5}) {
    s.assign("old");
    s.assign("bytes", length);
    EXPECT_EQ(s.data, nullptr) << length;
    EXPECT_EQ(s.size, 0) << length;
  }
}

// Readers take the data as a text, so the byte form keeps a NUL after the
// bytes that size does not count.
TEST(DllStringTest, BufferAssignKeepsBytesAndEndsThemWithNul) {
  const char bytes[] = {'a', '\0', 'b', 'c'};
  DllString s;
  s.assign(bytes, 4);
  ASSERT_NE(s.data, nullptr);
  EXPECT_EQ(s.size, 4);
  EXPECT_EQ(std::memcmp(s.data, bytes, 4), 0);
  EXPECT_EQ(s.data[4], '\0');

  DllString text;
  text.assign("xyz", 2);
  // The source goes on with 'z' after the two bytes, so the NUL must have been added by the
  // record.
  EXPECT_STREQ(text.data, "xy");
}

TEST(DllStringTest, AssignFromRecordCopiesAndSelfAssignChangesNothing) {
  DllString a;
  a.assign("hello");
  char* before = a.data;
  // The unchanged pointer shows that the buffer is not released and copied anew, which could read
  // freed bytes.
  a.assign(a);
  EXPECT_EQ(a.data, before);
  EXPECT_EQ(a.size, 6);

  DllString b;
  b.assign(a);
  EXPECT_NE(b.data, a.data);
  EXPECT_EQ(b.size, 6);
  EXPECT_STREQ(b.data, "hello");

  DllString empty;
  b.assign(empty);
  EXPECT_EQ(b.data, nullptr);
  EXPECT_EQ(b.size, 0);
}

TEST(DllStringTest, CopiesOwnTheirBytesAndMovesTakeThem) {
  DllString original;
  original.assign("value");
  DllString copy(original);
  DllString assigned;
  assigned.assign("other");
  assigned = original;
  // Changed only after both copies exist, so shared bytes would show up in the checks below.
  original.assign("changed");
  EXPECT_STREQ(copy.data, "value");
  EXPECT_STREQ(assigned.data, "value");

  char* bytes = copy.data;
  DllString moved(std::move(copy));
  EXPECT_EQ(moved.data, bytes);
  EXPECT_EQ(copy.data, nullptr);
  EXPECT_EQ(copy.size, 0);
}

TEST(DllStringTest, ResetEmptiesTheRecord) {
  DllString s;
  s.assign("text");
  s.reset();
  EXPECT_EQ(s.data, nullptr);
  EXPECT_EQ(s.size, 0);
  // A second reset works on a record that is already empty.
  s.reset();
  EXPECT_EQ(s.data, nullptr);
}

}  // namespace
