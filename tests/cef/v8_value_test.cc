/*
 * Checks how script values look from the native side and the other way round. The tests run inside
 * an entered context: SetUp loads a document and enters it, TearDown leaves it, and Eval fetches
 * script results that the typed getters then read. Values made natively are set on the global
 * object under a name so that script can be asked about them. A getter asked for another type
 * answers zero, false or an empty string without converting.
 */
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "include/cef_v8.h"
#include "platform/cef/standalone/standalone_host.h"

namespace {

class V8ValueTest : public testing::Test {
 protected:
  void SetUp() override {
    browser_ = host_.CreateBrowser("https://example.test/");
    frame_ = browser_->GetMainFrame();
    context_ = host_.LoadDocument(frame_);
    ASSERT_TRUE(context_);
    ASSERT_TRUE(context_->Enter());
  }
  // Needs the fixture's context to be entered and innermost, so a test that exits or nests
  // contexts has to restore that before it ends.
  void TearDown() override { context_->Exit(); }

  CefRefPtr<CefV8Value> Eval(const std::string& code) {
    std::string exception;
    CefRefPtr<CefV8Value> value = host_.Eval(frame_, code, &exception);
    EXPECT_TRUE(value) << code << ": " << exception;
    return value;
  }

  cef_standalone::StandaloneHost host_;
  CefRefPtr<CefBrowser> browser_;
  CefRefPtr<CefFrame> frame_;
  CefRefPtr<CefV8Context> context_;
};

struct TypeCase {
  const char* script;
  bool is_int, is_uint, is_double, is_string, is_bool, is_null, is_undefined, is_object,
      is_function, is_array_buffer;
  // What GetIntValue and GetUIntValue must answer; 0 when the value does not fit the type, so -1
  // gives -1 here and 0 in the unsigned field.
  int32_t int_value;
  uint32_t uint_value;
};

TEST_F(V8ValueTest, TypeRulesFollowTheNumberRanges) {
  // Several rows sit on the range edges. 2147483648 is one past the largest int32_t, so it is
  // unsigned but not int; 4294967296 is one past the largest uint32_t, so it is just a double. The
  // number rows all answer IsDouble, and -0 is no int because an integer would lose its sign.
  const TypeCase cases[] = {
      // script        int    uint   double string bool   null   undef  object func   abuf
      {"1", true, true, true, false, false, false, false, false, false, false, 1, 1},
      {"-1", true, false, true, false, false, false, false, false, false, false, -1, 0},
      {"2147483648", false, true, true, false, false, false, false, false, false, false, 0,
       2147483648u},
      {"4294967295", false, true, true, false, false, false, false, false, false, false, 0,
       4294967295u},
      {"4294967296", false, false, true, false, false, false, false, false, false, false, 0, 0},
      {"2.5", false, false, true, false, false, false, false, false, false, false, 0, 0},
      {"-0", false, false, true, false, false, false, false, false, false, false, 0, 0},
      {"NaN", false, false, true, false, false, false, false, false, false, false, 0, 0},
      {"'1'", false, false, false, true, false, false, false, false, false, false, 0, 0},
      {"true", false, false, false, false, true, false, false, false, false, false, 0, 0},
      {"null", false, false, false, false, false, true, false, false, false, false, 0, 0},
      {"undefined", false, false, false, false, false, false, true, false, false, false, 0, 0},
      {"(function f() {})", false, false, false, false, false, false, false, true, true, false, 0,
       0},
      {"new ArrayBuffer(4)", false, false, false, false, false, false, false, true, false, true, 0,
       0},
  };
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(c.script);
    CefRefPtr<CefV8Value> v = Eval(c.script);
    ASSERT_TRUE(v);
    EXPECT_EQ(c.is_int, v->IsInt());
    EXPECT_EQ(c.is_uint, v->IsUInt());
    EXPECT_EQ(c.is_double, v->IsDouble());
    EXPECT_EQ(c.is_string, v->IsString());
    EXPECT_EQ(c.is_bool, v->IsBool());
    EXPECT_EQ(c.is_null, v->IsNull());
    EXPECT_EQ(c.is_undefined, v->IsUndefined());
    EXPECT_EQ(c.is_object, v->IsObject());
    EXPECT_EQ(c.is_function, v->IsFunction());
    EXPECT_EQ(c.is_array_buffer, v->IsArrayBuffer());
    EXPECT_EQ(c.int_value, v->GetIntValue());
    EXPECT_EQ(c.uint_value, v->GetUIntValue());
    // Getters of another type answer the empty value.
    if (!c.is_string) {
      EXPECT_EQ("", v->GetStringValue().ToString());
    }
    if (!c.is_bool) {
      EXPECT_FALSE(v->GetBoolValue());
    }
    if (!c.is_double) {
      EXPECT_EQ(0, v->GetDoubleValue());
    }
  }
  EXPECT_EQ("1", Eval("'1'")->GetStringValue().ToString());
  EXPECT_DOUBLE_EQ(2.5, Eval("2.5")->GetDoubleValue());
  // -0 equals 0 in a comparison, so the sign bit is what shows that it survived.
  EXPECT_TRUE(std::signbit(Eval("-0")->GetDoubleValue()));
}

TEST_F(V8ValueTest, NativePrimitivesFollowTheSameRulesAndReachScript) {
  CefRefPtr<CefV8Value> global = context_->GetGlobal();
  // The value decides the kind, not the factory: CreateDouble(3.0) answers IsInt, while
  // CreateUInt(4000000000) exceeds 2147483647 and does not. For null, typeof gives "object" by the
  // rules of the language.
  struct {
    const char* name;
    CefRefPtr<CefV8Value> value;
    const char* typeof_in_script;
    bool is_int;
  } cases[] = {
      {"i", CefV8Value::CreateInt(-7), "number", true},
      {"u", CefV8Value::CreateUInt(4000000000u), "number", false},
      {"d", CefV8Value::CreateDouble(3.0), "number", true},
      {"s", CefV8Value::CreateString("h\xC3\xA9llo"), "string", false},
      {"b", CefV8Value::CreateBool(true), "boolean", false},
      {"n", CefV8Value::CreateNull(), "object", false},
      {"x", CefV8Value::CreateUndefined(), "undefined", false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.is_int, c.value->IsInt());
    ASSERT_TRUE(global->SetValue(c.name, c.value, V8_PROPERTY_ATTRIBUTE_NONE));
    EXPECT_EQ(c.typeof_in_script,
              Eval(std::string("typeof ") + c.name)->GetStringValue().ToString());
  }
  EXPECT_EQ(4000000000u, Eval("u")->GetUIntValue());
  EXPECT_EQ("h\xC3\xA9llo", Eval("s")->GetStringValue().ToString());
  // The text is six UTF-8 bytes, but script counts UTF-16 units and the two-byte letter is one of
  // them, giving 5.
  EXPECT_EQ(5, Eval("s.length")->GetIntValue());
}

TEST_F(V8ValueTest, StringsKeepNulAndNonAscii) {
  // The length is passed because a plain C string would end at the NUL. The seven bytes are a,
  // NUL, b and a four-byte character, which script holds as a surrogate pair: 3 + 2 gives the
  // length 5 below.
  const std::string text("a\0b\xF0\x9F\x98\x80", 7);
  context_->GetGlobal()->SetValue("t", CefV8Value::CreateString(text), V8_PROPERTY_ATTRIBUTE_NONE);
  EXPECT_EQ(5, Eval("t.length")->GetIntValue());
  EXPECT_EQ(text, Eval("t")->GetStringValue().ToString());
}

TEST_F(V8ValueTest, ObjectsKeepInsertionOrderAndAttributes) {
  CefRefPtr<CefV8Value> object = CefV8Value::CreateObject(nullptr, nullptr);
  ASSERT_TRUE(object);
  for (const char* key : {"zeta", "alpha", "mid"})
    object->SetValue(key, CefV8Value::CreateString(key), V8_PROPERTY_ATTRIBUTE_NONE);
  // Left out of GetKeys, though HasValue still finds it; the read-only property set next stays in
  // the list.
  object->SetValue("hidden", CefV8Value::CreateInt(1), V8_PROPERTY_ATTRIBUTE_DONTENUM);
  object->SetValue("fixed", CefV8Value::CreateInt(2), V8_PROPERTY_ATTRIBUTE_READONLY);
  std::vector<CefString> keys;
  ASSERT_TRUE(object->GetKeys(keys));
  std::vector<std::string> names(keys.begin(), keys.end());
  EXPECT_EQ((std::vector<std::string>{"zeta", "alpha", "mid", "fixed"}), names);
  EXPECT_TRUE(object->HasValue("hidden"));
  EXPECT_FALSE(object->HasValue("absent"));
  EXPECT_TRUE(object->GetValue("absent")->IsUndefined());

  context_->GetGlobal()->SetValue("o", object, V8_PROPERTY_ATTRIBUTE_NONE);
  // Sloppy-mode script ignores a write to a read-only property without throwing, so the old 2 is
  // read back.
  EXPECT_EQ(2, Eval("o.fixed = 5; o.fixed")->GetIntValue());
  EXPECT_TRUE(object->DeleteValue("mid"));
  EXPECT_TRUE(Eval("o.mid === undefined")->GetBoolValue());
  EXPECT_TRUE(object->IsSame(Eval("o")));
  // A primitive has no properties.
  EXPECT_FALSE(Eval("1")->SetValue("k", CefV8Value::CreateInt(1), V8_PROPERTY_ATTRIBUTE_NONE));
  // Null here, unlike the undefined value that an object gives for an absent name.
  EXPECT_FALSE(Eval("1")->GetValue("k"));
}

TEST_F(V8ValueTest, ArraysByIndex) {
  CefRefPtr<CefV8Value> array = CefV8Value::CreateArray(2);
  ASSERT_TRUE(array && array->IsArray());
  EXPECT_EQ(2, array->GetArrayLength());
  array->SetValue(0, CefV8Value::CreateInt(10));
  // Writing past the end grows the array: index 3 makes the length 4 and leaves 1 and 2 as holes,
  // which read as undefined.
  array->SetValue(3, CefV8Value::CreateString("x"));
  EXPECT_EQ(4, array->GetArrayLength());
  EXPECT_EQ(10, array->GetValue(0)->GetIntValue());
  EXPECT_TRUE(array->GetValue(1)->IsUndefined());
  EXPECT_EQ("x", array->GetValue(3)->GetStringValue().ToString());
  EXPECT_EQ(3, Eval("[1, 2, 3]")->GetArrayLength());
  // A length property does not make an array, so the plain object answers 0.
  EXPECT_EQ(0, Eval("({length: 3})")->GetArrayLength());
}

TEST_F(V8ValueTest, ArrayBufferOwnsACopyOfFreedNativeBytes) {
  auto bytes = std::make_unique<unsigned char[]>(5);
  std::memcpy(bytes.get(), "\x01\x02\x00\xfe\xff", 5);
  CefRefPtr<CefV8Value> buffer = CefV8Value::CreateArrayBufferFromBuffer(bytes.get(), 5);
  // Overwritten before it is freed, so a buffer still sharing this memory would show 170 instead
  // of the expected bytes even if the block were not reused.
  std::memset(bytes.get(), 0xAA, 5);
  bytes.reset();
  ASSERT_TRUE(buffer && buffer->IsArrayBuffer());
  EXPECT_EQ(5u, buffer->GetArrayBufferByteLength());
  context_->GetGlobal()->SetValue("buf", buffer, V8_PROPERTY_ATTRIBUTE_NONE);
  EXPECT_EQ("1,2,0,254,255",
            Eval("Array.from(new Uint8Array(buf)).join()")->GetStringValue().ToString());

  // Bytes the script writes read back natively.
  CefRefPtr<CefV8Value> made = Eval("var m = new Uint8Array([9, 8, 7]); m.buffer");
  ASSERT_EQ(3u, made->GetArrayBufferByteLength());
  EXPECT_EQ(0, std::memcmp(made->GetArrayBufferData(), "\x09\x08\x07", 3));

  // A null pointer with size 0 makes an empty buffer; with size 4 there is nothing to copy and the
  // result is null.
  CefRefPtr<CefV8Value> empty = CefV8Value::CreateArrayBufferFromBuffer(nullptr, 0);
  ASSERT_TRUE(empty);
  EXPECT_EQ(0u, empty->GetArrayBufferByteLength());
  EXPECT_FALSE(CefV8Value::CreateArrayBufferFromBuffer(nullptr, 4));
}

TEST_F(V8ValueTest, ObjectsNeedAContext) {
  ASSERT_TRUE(context_->Exit());
  EXPECT_FALSE(CefV8Context::GetCurrentContext());
  EXPECT_FALSE(CefV8Value::CreateObject(nullptr, nullptr));
  EXPECT_FALSE(CefV8Value::CreateArray(1));
  EXPECT_FALSE(CefV8Value::CreateArrayBufferFromBuffer("a", 1));
  // Primitives need none.
  EXPECT_EQ("v", CefV8Value::CreateString("v")->GetStringValue().ToString());
  // Restores the entered state that TearDown's Exit relies on.
  ASSERT_TRUE(context_->Enter());
}

TEST_F(V8ValueTest, ContextsEnterAndExitInPairs) {
  EXPECT_TRUE(CefV8Context::GetCurrentContext()->IsSame(context_));
  EXPECT_TRUE(context_->GetFrame()->GetIdentifier() == frame_->GetIdentifier());
  EXPECT_EQ(browser_->GetIdentifier(), context_->GetBrowser()->GetIdentifier());

  CefRefPtr<CefFrame> child = host_.CreateChildFrame(frame_, "child", "about:blank");
  CefRefPtr<CefV8Context> inner = host_.LoadDocument(child);
  ASSERT_TRUE(inner->Enter());
  EXPECT_TRUE(CefV8Context::GetCurrentContext()->IsSame(inner));
  // With two contexts entered, the current one is the inner and GetEnteredContext answers the
  // outer.
  EXPECT_TRUE(CefV8Context::GetEnteredContext()->IsSame(context_));
  // The refused exit must leave the nesting untouched, as the inner exit right after succeeds and
  // makes context_ current again.
  EXPECT_FALSE(context_->Exit());  // not the innermost
  EXPECT_TRUE(inner->Exit());
  EXPECT_TRUE(CefV8Context::GetCurrentContext()->IsSame(context_));
  EXPECT_FALSE(inner->IsSame(context_));
}

TEST_F(V8ValueTest, EvalReportsExceptions) {
  CefRefPtr<CefV8Value> result;
  CefRefPtr<CefV8Exception> exception;
  EXPECT_FALSE(context_->Eval("\n  nope()", "https://example.test/a.js", 1, result, exception));
  ASSERT_TRUE(exception);
  EXPECT_NE(std::string::npos, exception->GetMessage().ToString().find("nope"));
  EXPECT_EQ(2, exception->GetLineNumber());
  EXPECT_EQ("https://example.test/a.js", exception->GetScriptResourceName().ToString());
  EXPECT_FALSE(result);
  // The pending exception does not leak into the next evaluation.
  EXPECT_TRUE(context_->Eval("1 + 1", CefString(), 1, result, exception));
  EXPECT_EQ(2, result->GetIntValue());
}

}  // namespace
