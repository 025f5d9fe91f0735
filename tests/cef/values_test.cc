/*
 * Pins down when CEF lists, dictionaries, binaries and values share, move or copy their data. A
 * handle is either on its own or owned by a container, and that state decides whether storing it
 * moves the data or copies it. Many tests write through one handle and read through another: a
 * change that shows means shared data, one that does not means a copy. Types are checked beside
 * contents, because a mismatched read gives an empty value and no error.
 */
#include <functional>

#include <gtest/gtest.h>

#include "include/cef_process_message.h"
#include "include/cef_values.h"

namespace {

TEST(Values, MissingEntriesReadAsEmpty) {
  CefRefPtr<CefListValue> list = CefListValue::Create();
  list->SetString(0, "only");
  CefRefPtr<CefDictionaryValue> dict = CefDictionaryValue::Create();
  // Index 1 is just past the single entry and 99 far beyond it, so both the boundary and a distant
  // read must give the empty value of the requested type.
  for (size_t index : {size_t{1}, size_t{99}}) {
    EXPECT_EQ(VTYPE_INVALID, list->GetType(index));
    EXPECT_EQ(0, list->GetInt(index));
    EXPECT_FALSE(list->GetBool(index));
    EXPECT_EQ(0, list->GetDouble(index));
    EXPECT_EQ("", list->GetString(index).ToString());
    EXPECT_FALSE(list->GetValue(index));
    EXPECT_FALSE(list->GetList(index));
    EXPECT_FALSE(list->GetDictionary(index));
  }
  EXPECT_EQ(VTYPE_INVALID, dict->GetType("k"));
  EXPECT_EQ("", dict->GetString("k").ToString());
  EXPECT_FALSE(dict->GetDictionary("k"));
  // Of another type: the empty value too; a double reads an int.
  list->SetInt(1, 5);
  // Numbers and text are not converted into each other: 5 reads as "" and "only" reads as 0. An
  // int widens to a double, 5 to 5.0, but 2.5 read as an int gives 0, not 2.
  EXPECT_EQ("", list->GetString(1).ToString());
  EXPECT_EQ(0, list->GetInt(0));
  EXPECT_EQ(5.0, list->GetDouble(1));
  list->SetDouble(2, 2.5);
  EXPECT_EQ(0, list->GetInt(2));
}

TEST(Values, SettingPastTheEndGrowsWithNulls) {
  CefRefPtr<CefListValue> list = CefListValue::Create();
  // Writing index 3 of an empty list makes its size 4. Entries 0 to 2 become real nulls,
  // VTYPE_NULL, unlike an index past the end, which reads as VTYPE_INVALID.
  list->SetInt(3, 9);
  ASSERT_EQ(4u, list->GetSize());
  EXPECT_EQ(VTYPE_NULL, list->GetType(0));
  EXPECT_EQ(VTYPE_INT, list->GetType(3));
  // Removal closes the gap: the 9 moves from index 3 to 2 and three entries remain, so index 7
  // names nothing and Remove reports false.
  EXPECT_TRUE(list->Remove(0));
  EXPECT_EQ(9, list->GetInt(2));
  EXPECT_FALSE(list->Remove(7));
  list->SetSize(1);
  EXPECT_EQ(1u, list->GetSize());
}

TEST(Values, ContainersAreReadAsLiveViewsAndCopiedDeeply) {
  CefRefPtr<CefDictionaryValue> inner = CefDictionaryValue::Create();
  inner->SetString("k", "v");
  CefRefPtr<CefListValue> list = CefListValue::Create();
  list->SetDictionary(0, inner);
  EXPECT_EQ("v", list->GetDictionary(0)->GetString("k").ToString());
  EXPECT_TRUE(list->GetDictionary(0)->IsOwned());

  // The write and the read go through two separate GetDictionary calls, which agree only if both
  // refer to the data inside the list.
  list->GetDictionary(0)->SetInt("n", 1);
  EXPECT_EQ(1, list->GetDictionary(0)->GetInt("n"));

  // A list stored into itself, or into its own child, is a snapshot, not a
  // cycle; the list stays usable.
  list->SetList(1, list);
  // The snapshot was taken while the list held just the dictionary, so it has one entry although
  // the outer list now has two. The next store replaces that entry with a snapshot of the
  // two-entry list, hence the size 2 below.
  EXPECT_EQ(1u, list->GetList(1)->GetSize());
  list->GetList(1)->SetList(0, list);
  EXPECT_TRUE(list->IsValid());
  EXPECT_EQ(2u, list->GetList(1)->GetList(0)->GetSize());

  CefRefPtr<CefListValue> copy = list->Copy();
  EXPECT_TRUE(copy->IsEqual(list));
  copy->GetDictionary(0)->SetInt("n", 2);
  EXPECT_FALSE(copy->IsEqual(list));
  EXPECT_EQ(1, list->GetDictionary(0)->GetInt("n"));
}

// Reading a simple value copies it: later changes to the container do not
// reach it, and changes to it do not reach the container.
TEST(Values, SimpleValuesReadFromAContainerAreIndependentCopies) {
  // set puts one simple value at index 0 and check tests a value read from there. check runs after
  // the container has changed, so it must depend on the value alone.
  struct Case {
    const char* name;
    std::function<void(CefRefPtr<CefListValue>)> set;
    std::function<void(CefRefPtr<CefValue>)> check;
  } cases[] = {
      {"bool", [](CefRefPtr<CefListValue> l) { l->SetBool(0, true); },
       [](CefRefPtr<CefValue> v) { EXPECT_TRUE(v->GetBool()); }},
      {"int", [](CefRefPtr<CefListValue> l) { l->SetInt(0, 7); },
       [](CefRefPtr<CefValue> v) { EXPECT_EQ(7, v->GetInt()); }},
      {"double", [](CefRefPtr<CefListValue> l) { l->SetDouble(0, 2.5); },
       [](CefRefPtr<CefValue> v) { EXPECT_EQ(2.5, v->GetDouble()); }},
      {"string", [](CefRefPtr<CefListValue> l) { l->SetString(0, "s"); },
       [](CefRefPtr<CefValue> v) { EXPECT_EQ("s", v->GetString().ToString()); }},
      {"null", [](CefRefPtr<CefListValue> l) { l->SetNull(0); },
       [](CefRefPtr<CefValue> v) { EXPECT_EQ(VTYPE_NULL, v->GetType()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CefRefPtr<CefListValue> list = CefListValue::Create();
    CefRefPtr<CefDictionaryValue> dict = CefDictionaryValue::Create();
    c.set(list);
    dict->SetValue("k", list->GetValue(0));
    const CefValueType type = list->GetType(0);

    // Both reads, and the type noted above, must come before the two overwrites, or they would see
    // the new content and prove nothing.
    CefRefPtr<CefValue> from_list = list->GetValue(0);
    CefRefPtr<CefValue> from_dict = dict->GetValue("k");
    list->SetString(0, "changed");
    dict->SetList("k", CefListValue::Create());
    for (const CefRefPtr<CefValue>& read : {from_list, from_dict}) {
      EXPECT_EQ(type, read->GetType());
      c.check(read);
      EXPECT_FALSE(read->IsOwned());
      EXPECT_FALSE(read->IsReadOnly());
    }
    from_list->SetInt(99);
    from_dict->SetInt(99);
    EXPECT_EQ("changed", list->GetString(0).ToString());
    EXPECT_EQ(VTYPE_LIST, dict->GetType("k"));
  }
}

// How each complex type is made (filled, one entry) and kept under "k".
template <typename T>
struct Complex;
template <>
struct Complex<CefListValue> {
  static CefRefPtr<CefListValue> Make() {
    CefRefPtr<CefListValue> list = CefListValue::Create();
    list->SetInt(0, 1);
    return list;
  }
  static bool Store(CefRefPtr<CefDictionaryValue> d, CefRefPtr<CefListValue> v) {
    return d->SetList("k", v);
  }
  static CefRefPtr<CefListValue> Read(CefRefPtr<CefDictionaryValue> d) { return d->GetList("k"); }
};
template <>
struct Complex<CefDictionaryValue> {
  static CefRefPtr<CefDictionaryValue> Make() {
    CefRefPtr<CefDictionaryValue> dict = CefDictionaryValue::Create();
    dict->SetInt("a", 1);
    return dict;
  }
  static bool Store(CefRefPtr<CefDictionaryValue> d, CefRefPtr<CefDictionaryValue> v) {
    return d->SetDictionary("k", v);
  }
  static CefRefPtr<CefDictionaryValue> Read(CefRefPtr<CefDictionaryValue> d) {
    return d->GetDictionary("k");
  }
};
template <>
struct Complex<CefBinaryValue> {
  // A single byte makes GetSize() 1, as for the one-entry list and dictionary, which the shared
  // test expects. The local byte may go out of scope because Create copies the data.
  static CefRefPtr<CefBinaryValue> Make() {
    const unsigned char byte = 9;
    return CefBinaryValue::Create(&byte, 1);
  }
  static bool Store(CefRefPtr<CefDictionaryValue> d, CefRefPtr<CefBinaryValue> v) {
    return d->SetBinary("k", v);
  }
  static CefRefPtr<CefBinaryValue> Read(CefRefPtr<CefDictionaryValue> d) {
    return d->GetBinary("k");
  }
};

template <typename T>
class ComplexValues : public testing::Test {};
using ComplexTypes = testing::Types<CefListValue, CefDictionaryValue, CefBinaryValue>;
// The test body is compiled once per listed type, so a type added here needs its own Complex
// specialization with Make, Store and Read.
TYPED_TEST_SUITE(ComplexValues, ComplexTypes);

// Set<List|Dictionary|Binary> takes an unowned handle's data and invalidates
// the handle; an owned one is copied and stays with its owner.
TYPED_TEST(ComplexValues, ContainersTakeUnownedHandlesAndCopyOwnedOnes) {
  using C = Complex<TypeParam>;
  CefRefPtr<CefDictionaryValue> first = CefDictionaryValue::Create();
  CefRefPtr<TypeParam> handle = C::Make();
  EXPECT_FALSE(handle->IsOwned());
  ASSERT_TRUE(C::Store(first, handle));
  EXPECT_FALSE(handle->IsValid());
  EXPECT_FALSE(handle->IsOwned());
  EXPECT_EQ(0u, handle->GetSize());
  // The target is a new dictionary, so it is the emptied handle that makes the store fail: a
  // handle can give its data away once.
  EXPECT_FALSE(C::Store(CefDictionaryValue::Create(), handle));

  CefRefPtr<TypeParam> stored = C::Read(first);
  ASSERT_TRUE(stored);
  EXPECT_TRUE(stored->IsValid());
  EXPECT_TRUE(stored->IsOwned());
  EXPECT_EQ(1u, stored->GetSize());

  CefRefPtr<CefDictionaryValue> second = CefDictionaryValue::Create();
  // stored belongs to first, so second gets a copy. IsSame tells the two apart, as it asks for the
  // same underlying data, while IsEqual compares content and holds for both.
  ASSERT_TRUE(C::Store(second, stored));
  EXPECT_TRUE(stored->IsValid());
  EXPECT_TRUE(stored->IsSame(C::Read(first)));
  EXPECT_FALSE(stored->IsSame(C::Read(second)));
  EXPECT_TRUE(stored->IsEqual(C::Read(second)));
}

TEST(Values, ChangesAfterACopyReachOnlyTheOwner) {
  CefRefPtr<CefListValue> a = CefListValue::Create();
  a->SetList(0, CefListValue::Create());
  CefRefPtr<CefListValue> b = CefListValue::Create();
  b->SetList(0, a->GetList(0));
  a->GetList(0)->SetInt(0, 1);
  EXPECT_EQ(1u, a->GetList(0)->GetSize());
  EXPECT_EQ(0u, b->GetList(0)->GetSize());
}

// SetValue and CefValue::Set<List|Dictionary> share the data: filling it
// afterwards is seen by the container.
TEST(Values, StoredValuesShareTheirListsAndDictionaries) {
  CefRefPtr<CefListValue> filled_later = CefListValue::Create();
  CefRefPtr<CefValue> value = CefValue::Create();
  ASSERT_TRUE(value->SetList(filled_later));
  filled_later->SetInt(0, 1);
  EXPECT_EQ(1, value->GetList()->GetInt(0));
  EXPECT_FALSE(value->IsOwned());

  CefRefPtr<CefDictionaryValue> container = CefDictionaryValue::Create();
  ASSERT_TRUE(container->SetValue("k", value));
  // Index 0 was filled before the store, index 1 goes in through value and index 2 through
  // filled_later. The container counts 3 only if all of them reach one list.
  value->GetList()->SetInt(1, 2);
  filled_later->SetInt(2, 3);
  EXPECT_EQ(3u, container->GetList("k")->GetSize());
  EXPECT_TRUE(value->IsOwned());
  EXPECT_TRUE(container->GetValue("k")->IsSame(value));

  // Data another container owns is copied, and the value follows the copy.
  CefRefPtr<CefListValue> other = CefListValue::Create();
  ASSERT_TRUE(other->SetValue(0, value));
  // value now refers to the copy in other, so the 9 lands there while container keeps its 1.
  value->GetList()->SetInt(0, 9);
  EXPECT_EQ(9, other->GetList(0)->GetInt(0));
  EXPECT_EQ(1, container->GetList("k")->GetInt(0));

  // A container's own child stored back in place stays readable.
  ASSERT_TRUE(other->SetValue(0, other->GetValue(0)));
  EXPECT_EQ(9, other->GetList(0)->GetInt(0));
}

TEST(Values, OwnershipAndReadOnlyAsReported) {
  const unsigned char byte = 1;
  CefRefPtr<CefValue> binary = CefValue::Create();
  binary->SetBinary(CefBinaryValue::Create(&byte, 1));
  CefRefPtr<CefValue> list = CefValue::Create();
  list->SetList(CefListValue::Create());
  EXPECT_TRUE(binary->IsReadOnly());
  EXPECT_FALSE(list->IsReadOnly());
  EXPECT_FALSE(CefValue::Create()->IsOwned());

  // A message owns its arguments: storing them elsewhere copies them.
  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create("m");
  message->GetArgumentList()->SetInt(0, 1);
  EXPECT_TRUE(message->GetArgumentList()->IsOwned());
  CefRefPtr<CefListValue> holder = CefListValue::Create();
  ASSERT_TRUE(holder->SetList(0, message->GetArgumentList()));
  EXPECT_TRUE(message->GetArgumentList()->IsValid());
  EXPECT_EQ(1, holder->GetList(0)->GetInt(0));

  // Data that leaves its container is on its own again.
  CefRefPtr<CefListValue> child = holder->GetList(0);
  // The removal ends the list's ownership, not the data: child was read before it and has to keep
  // the entry alive by itself.
  holder->Remove(0);
  EXPECT_TRUE(child->IsValid());
  EXPECT_FALSE(child->IsOwned());
}

TEST(Values, DictionaryKeysAndEquality) {
  CefRefPtr<CefDictionaryValue> dict = CefDictionaryValue::Create();
  // "b" goes in before "a", so finding "a" first among the keys shows that they come sorted and
  // not in insertion order.
  dict->SetString("b", "2");
  dict->SetString("a", "1");
  dict->SetNull("c");
  CefDictionaryValue::KeyList keys;
  dict->GetKeys(keys);
  ASSERT_EQ(3u, keys.size());
  EXPECT_EQ("a", keys[0].ToString());
  EXPECT_TRUE(dict->HasKey("c"));
  EXPECT_TRUE(dict->Remove("c"));
  EXPECT_FALSE(dict->Remove("c"));
  CefRefPtr<CefDictionaryValue> other = dict->Copy(false);
  EXPECT_TRUE(other->IsEqual(dict));
  EXPECT_FALSE(other->IsSame(dict));
  // The number 1 replaces the text "1", and equality takes the type into account.
  other->SetInt("a", 1);
  EXPECT_FALSE(other->IsEqual(dict));

  dict->SetList("empty", CefListValue::Create());
  EXPECT_FALSE(dict->Copy(true)->HasKey("empty"));
}

TEST(Values, BinaryAndValueTypes) {
  const unsigned char bytes[] = {0, 1, 2, 255};
  CefRefPtr<CefBinaryValue> binary = CefBinaryValue::Create(bytes, sizeof(bytes));
  unsigned char out[8] = {};
  // The last argument is the offset: from 2, two of the four bytes remain, so out starts with 2,
  // 255 and the count is 2 although the buffer has room for 8. Offset 4 is the end and yields 0
  // bytes.
  EXPECT_EQ(2u, binary->GetData(out, 8, 2));
  EXPECT_EQ(255, out[1]);
  EXPECT_EQ(0u, binary->GetData(out, 8, 4));

  CefRefPtr<CefValue> value = CefValue::Create();
  EXPECT_EQ(VTYPE_NULL, value->GetType());
  value->SetBinary(binary);
  EXPECT_TRUE(value->GetBinary()->IsEqual(binary));
  value->SetString("s");
  EXPECT_FALSE(value->GetBinary());
  EXPECT_EQ(0, value->GetInt());
  EXPECT_TRUE(value->Copy()->IsEqual(value));
}

TEST(ProcessMessages, CarryNameAndArgumentsAndCopyDeeply) {
  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create("msg_set_cookie");
  ASSERT_TRUE(message->IsValid());
  CefRefPtr<CefListValue> args = message->GetArgumentList();
  EXPECT_EQ(0u, args->GetSize());
  args->SetInt(0, 12);
  CefRefPtr<CefDictionaryValue> cookie = CefDictionaryValue::Create();
  cookie->SetString("name", "sid");
  args->SetDictionary(1, cookie);
  EXPECT_EQ(12, message->GetArgumentList()->GetInt(0));

  CefRefPtr<CefProcessMessage> copy = message->Copy();
  EXPECT_EQ("msg_set_cookie", copy->GetName().ToString());
  // The change is made two levels down, where a copy of just the argument list's top level would
  // still share the cookie with the original.
  copy->GetArgumentList()->GetDictionary(1)->SetString("name", "other");
  EXPECT_EQ("sid", message->GetArgumentList()->GetDictionary(1)->GetString("name").ToString());
}

}  // namespace
