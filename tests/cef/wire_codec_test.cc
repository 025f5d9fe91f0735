/*
 * Checks the translation between CEF values and GVariants in both directions. One argument list is
 * encoded, compared with its exact printed form and decoded again. Malformed and overly deep
 * GVariants are built directly and must be refused with an error. A failed decode has to leave the
 * output list empty, so that no caller works on half a message.
 */
#include <string>

#include <gtest/gtest.h>

#include "platform/cef/wire/process_message_codec.h"

namespace {

// Besides one entry of each type, holds the awkward cases: a negative number, a two-byte
// character, an empty string and an empty list inside a list.
CefRefPtr<CefListValue> SampleArguments() {
  CefRefPtr<CefListValue> args = CefListValue::Create();
  args->SetInt(0, -7);
  args->SetString(1, "h\xC3\xA9llo");
  args->SetBool(2, true);
  args->SetDouble(3, 2.5);
  args->SetNull(4);
  CefRefPtr<CefDictionaryValue> dict = CefDictionaryValue::Create();
  dict->SetString("name", "sid");
  dict->SetString("value", "");
  args->SetDictionary(5, dict);
  CefRefPtr<CefListValue> inner = CefListValue::Create();
  inner->SetInt(0, 1);
  inner->SetList(1, CefListValue::Create());
  args->SetList(6, inner);
  const unsigned char bytes[] = {0, 255, 1};
  args->SetBinary(7, CefBinaryValue::Create(bytes, sizeof(bytes)));
  return args;
}

GVariant* Parse(const char* text) {
  GError* error = nullptr;
  GVariant* v = g_variant_parse(nullptr, text, nullptr, nullptr, &error);
  EXPECT_TRUE(v) << text << ": " << (error ? error->message : "");
  if (error)
    g_error_free(error);
  return v;
}

TEST(WireCodec, ArgumentsRoundTripEveryType) {
  CefRefPtr<CefListValue> args = SampleArguments();
  GVariant* wire = g_variant_ref_sink(cef_wire::EncodeArguments(args));
  EXPECT_STREQ("av", g_variant_get_type_string(wire));
  // The exact layout both processes rely on.
  gchar* text = g_variant_print(wire, FALSE);
  // A type is printed only where the text alone would not show it: -7 is an int32 by default,
  // while an empty list and a null, sent as an empty maybe, need @av and @mv.
  EXPECT_STREQ(
      "[<-7>, <'h\xC3\xA9llo'>, <true>, <2.5>, <@mv nothing>, "
      "<{'name': <'sid'>, 'value': <''>}>, <[<1>, <@av []>]>, <[byte 0x00, 0xff, 0x01]>]",
      text);
  g_free(text);

  CefRefPtr<CefListValue> back = CefListValue::Create();
  back->SetInt(0, 99);  // replaced, not appended to
  std::string error;
  ASSERT_TRUE(cef_wire::DecodeArguments(wire, back, &error)) << error;
  EXPECT_TRUE(back->IsEqual(args));
  g_variant_unref(wire);

  CefRefPtr<CefProcessMessage> message = cef_wire::DecodeMessage(
      "msg_x", g_variant_ref_sink(cef_wire::EncodeArguments(CefListValue::Create())), &error);
  ASSERT_TRUE(message);
  EXPECT_EQ("msg_x", message->GetName().ToString());
  EXPECT_EQ(0u, message->GetArgumentList()->GetSize());
}

TEST(WireCodec, MalformedInputIsRefusedAndLeavesNothing) {
  const char* bad[] = {
      "<1>",                    // not an argument list
      "[<int64 1>]",            // an unsupported number type
      "[<(1, 2)>]",             // a tuple
      "[<{'a': <uint32 1>}>]",  // nested unsupported type
      "[<@mv <1>>]",            // null with content
      "[<{1: <1>}>]",           // dictionary with a non-string key
  };
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    GVariant* v = g_variant_ref_sink(Parse(text));
    CefRefPtr<CefListValue> out = CefListValue::Create();
    // The list starts with one entry, so a size of 0 afterwards shows that a failed decode clears
    // it and does not merely add nothing.
    out->SetInt(0, 1);
    std::string error;
    EXPECT_FALSE(cef_wire::DecodeArguments(v, out, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(0u, out->GetSize());
    g_variant_unref(v);
  }
  std::string error;
  EXPECT_FALSE(cef_wire::DecodeArguments(nullptr, CefListValue::Create(), &error));
  EXPECT_FALSE(cef_wire::DecodeMessage("", nullptr, &error));
}

TEST(WireCodec, NestingIsBounded) {
  // Built from the inside out: a list in a list, deeper than allowed.
  GVariant* v = g_variant_new("av", nullptr);
  // Each turn boxes v in a variant and makes that the one element of a new array, which adds a
  // level. Both calls take over the floating reference, so only the outermost value is sunk below.
  for (int i = 0; i < cef_wire::kMaxDepth + 5; ++i) {
    GVariant* child = g_variant_new_variant(v);
    v = g_variant_new_array(G_VARIANT_TYPE_VARIANT, &child, 1);
  }
  g_variant_ref_sink(v);
  CefRefPtr<CefListValue> out = CefListValue::Create();
  std::string error;
  EXPECT_FALSE(cef_wire::DecodeArguments(v, out, &error));
  EXPECT_NE(std::string::npos, error.find("deeper"));
  g_variant_unref(v);
}

TEST(WireCodec, SingleValuesAndRepairedText) {
  CefRefPtr<CefValue> value = CefValue::Create();
  // The byte 0xff occurs nowhere in UTF-8, which a GVariant string must be, so it comes back as
  // the replacement character U+FFFD, the bytes EF BF BD.
  value->SetString(std::string("ok\xff", 3));
  GVariant* wire = g_variant_ref_sink(cef_wire::EncodeValue(value));
  CefRefPtr<CefValue> back = cef_wire::DecodeValue(wire);
  g_variant_unref(wire);
  ASSERT_TRUE(back);
  EXPECT_EQ(VTYPE_STRING, back->GetType());
  EXPECT_EQ("ok\xEF\xBF\xBD", back->GetString().ToString());
}

}  // namespace
