#include <gtest/gtest.h>

#include "include/cef_process_message.h"
#include "include/cef_values.h"

namespace {

TEST(Values, MissingEntriesReadAsEmpty) {
  CefRefPtr<CefListValue> list = CefListValue::Create();
  list->SetString(0, "only");
  CefRefPtr<CefDictionaryValue> dict = CefDictionaryValue::Create();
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
  EXPECT_EQ("", list->GetString(1).ToString());
  EXPECT_EQ(0, list->GetInt(0));
  EXPECT_EQ(5.0, list->GetDouble(1));
  list->SetDouble(2, 2.5);
  EXPECT_EQ(0, list->GetInt(2));
}

TEST(Values, SettingPastTheEndGrowsWithNulls) {
  CefRefPtr<CefListValue> list = CefListValue::Create();
  list->SetInt(3, 9);
  ASSERT_EQ(4u, list->GetSize());
  EXPECT_EQ(VTYPE_NULL, list->GetType(0));
  EXPECT_EQ(VTYPE_INT, list->GetType(3));
  EXPECT_TRUE(list->Remove(0));
  EXPECT_EQ(9, list->GetInt(2));
  EXPECT_FALSE(list->Remove(7));
  list->SetSize(1);
  EXPECT_EQ(1u, list->GetSize());
}

TEST(Values, ContainersAreStoredAsCopiesAndReadAsLiveViews) {
  CefRefPtr<CefDictionaryValue> inner = CefDictionaryValue::Create();
  inner->SetString("k", "v");
  CefRefPtr<CefListValue> list = CefListValue::Create();
  list->SetDictionary(0, inner);
  inner->SetString("k", "changed after");
  EXPECT_EQ("v", list->GetDictionary(0)->GetString("k").ToString());
  EXPECT_TRUE(list->GetDictionary(0)->IsOwned());
  EXPECT_FALSE(inner->IsOwned());

  list->GetDictionary(0)->SetInt("n", 1);
  EXPECT_EQ(1, list->GetDictionary(0)->GetInt("n"));

  // A list stored into itself is a snapshot, not a cycle.
  list->SetList(1, list);
  EXPECT_EQ(1u, list->GetList(1)->GetSize());

  CefRefPtr<CefListValue> copy = list->Copy();
  EXPECT_TRUE(copy->IsEqual(list));
  copy->GetDictionary(0)->SetInt("n", 2);
  EXPECT_FALSE(copy->IsEqual(list));
  EXPECT_EQ(1, list->GetDictionary(0)->GetInt("n"));
}

TEST(Values, DictionaryKeysAndEquality) {
  CefRefPtr<CefDictionaryValue> dict = CefDictionaryValue::Create();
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
  other->SetInt("a", 1);
  EXPECT_FALSE(other->IsEqual(dict));

  dict->SetList("empty", CefListValue::Create());
  EXPECT_FALSE(dict->Copy(true)->HasKey("empty"));
}

TEST(Values, BinaryAndValueTypes) {
  const unsigned char bytes[] = {0, 1, 2, 255};
  CefRefPtr<CefBinaryValue> binary = CefBinaryValue::Create(bytes, sizeof(bytes));
  unsigned char out[8] = {};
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
  copy->GetArgumentList()->GetDictionary(1)->SetString("name", "other");
  EXPECT_EQ("sid", message->GetArgumentList()->GetDictionary(1)->GetString("name").ToString());
}

}  // namespace
