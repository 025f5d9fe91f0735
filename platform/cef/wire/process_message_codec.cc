/*
 * Translates process-message arguments between CEF values and GVariants. Encoding and decoding are
 * mirrored pairs of recursive functions: Encode and Decode pick the case for one value, and the
 * list and dictionary helpers call back into them with depth + 1. The exported functions start at
 * depth 0. Encoding has no error path and falls back to null, while decoding stops at the first
 * bad value and passes the reason up through Fail.
 */
#include "platform/cef/wire/process_message_codec.h"

#include <cstring>
#include <vector>

namespace cef_wire {
namespace {

GVariant* Encode(CefRefPtr<CefValue> value, int depth);

// A null list gives an empty "av". The builder takes over the floating child that Encode returns,
// so nothing is released here.
GVariant* EncodeList(CefRefPtr<CefListValue> list, int depth) {
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("av"));
  for (size_t i = 0; list && i < list->GetSize(); ++i)
    g_variant_builder_add(&builder, "v", Encode(list->GetValue(i), depth + 1));
  return g_variant_builder_end(&builder);
}

GVariant* EncodeDictionary(CefRefPtr<CefDictionaryValue> dict, int depth) {
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
  CefDictionaryValue::KeyList keys;
  dict->GetKeys(keys);
  for (const CefString& key : keys)
    g_variant_builder_add(&builder, "{sv}", key.c_str(), Encode(dict->GetValue(key), depth + 1));
  return g_variant_builder_end(&builder);
}

GVariant* EncodeNull() {
  // With no child to take the type from, GLib needs it spelled out; the result is a "mv" holding
  // nothing.
  return g_variant_new_maybe(G_VARIANT_TYPE_VARIANT, nullptr);
}

// Text that is not UTF-8 cannot travel as "s"; it is sent repaired.
GVariant* EncodeString(const CefString& text) {
  // The explicit length makes GLib treat a NUL inside the text as invalid, so such text is
  // repaired too instead of being cut at the NUL.
  if (g_utf8_validate(text.c_str(), static_cast<gssize>(text.length()), nullptr))
    return g_variant_new_string(text.c_str());
  gchar* valid = g_utf8_make_valid(text.c_str(), static_cast<gssize>(text.length()));
  GVariant* variant = g_variant_new_string(valid);
  g_free(valid);
  return variant;
}

GVariant* Encode(CefRefPtr<CefValue> value, int depth) {
  // This check bounds the recursion: a value at depth 65 is replaced by null and its content is
  // not visited. Decode still refuses anything found at that depth.
  if (!value || depth > kMaxDepth)
    return EncodeNull();
  switch (value->GetType()) {
    case VTYPE_BOOL:
      return g_variant_new_boolean(value->GetBool());
    case VTYPE_INT:
      return g_variant_new_int32(value->GetInt());
    case VTYPE_DOUBLE:
      return g_variant_new_double(value->GetDouble());
    case VTYPE_STRING:
      return EncodeString(value->GetString());
    case VTYPE_BINARY: {
      CefRefPtr<CefBinaryValue> binary = value->GetBinary();
      // GLib copies the bytes, so the variant does not depend on the binary value staying alive.
      return g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, binary->GetRawData(), binary->GetSize(),
                                       1);
    }
    case VTYPE_LIST:
      return EncodeList(value->GetList(), depth);
    case VTYPE_DICTIONARY:
      return EncodeDictionary(value->GetDictionary(), depth);
    // Null values, and types with no wire form, end up here.
    default:
      return EncodeNull();
  }
}

// Lets callers write "return Fail(...)" whether or not they were given an error string.
bool Fail(std::string* error, const std::string& why) {
  if (error)
    *error = why;
  return false;
}

bool Decode(GVariant* variant, CefValue* out, int depth, std::string* error);

// On failure the elements before the bad one stay in out; discarding them is the caller's job.
bool DecodeList(GVariant* variant, CefListValue* out, int depth, std::string* error) {
  const gsize n = g_variant_n_children(variant);
  for (gsize i = 0; i < n; ++i) {
    GVariant* boxed = g_variant_get_child_value(variant, i);
    // Each element of an "av" is a box around the real value. Both calls return a new reference,
    // and both are released before ok is tested so that the failure path leaks nothing.
    GVariant* child = g_variant_get_variant(boxed);
    CefRefPtr<CefValue> value = CefValue::Create();
    const bool ok = Decode(child, value.get(), depth + 1, error);
    g_variant_unref(child);
    g_variant_unref(boxed);
    if (!ok)
      return false;
    out->SetValue(i, value);
  }
  return true;
}

bool DecodeDictionary(GVariant* variant, CefDictionaryValue* out, int depth, std::string* error) {
  GVariantIter iter;
  g_variant_iter_init(&iter, variant);
  const gchar* key;
  GVariant* child;
  // The "&s" borrows the key from the variant, while "v" hands over a reference to child that the
  // loop body must release, also when it leaves early.
  while (g_variant_iter_next(&iter, "{&sv}", &key, &child)) {
    CefRefPtr<CefValue> value = CefValue::Create();
    const bool ok = Decode(child, value.get(), depth + 1, error);
    const std::string name = key;
    g_variant_unref(child);
    if (!ok)
      return false;
    out->SetValue(name, value);
  }
  return true;
}

bool Decode(GVariant* variant, CefValue* out, int depth, std::string* error) {
  // The outermost value has depth 0, so the elements of an argument list have depth 1 and the last
  // accepted level is 64.
  if (depth > kMaxDepth)
    return Fail(error, "nesting deeper than " + std::to_string(kMaxDepth));
  const GVariantType* type = g_variant_get_type(variant);
  // The wire format uses "mv" only for null. One that does hold a value is therefore malformed and
  // is refused, not unwrapped.
  if (g_variant_type_equal(type, G_VARIANT_TYPE("mv"))) {
    GVariant* inner = g_variant_get_maybe(variant);
    if (inner) {
      g_variant_unref(inner);
      return Fail(error, "a null value carries content");
    }
    return out->SetNull();
  }
  if (g_variant_type_equal(type, G_VARIANT_TYPE_BOOLEAN))
    return out->SetBool(g_variant_get_boolean(variant));
  if (g_variant_type_equal(type, G_VARIANT_TYPE_INT32))
    return out->SetInt(g_variant_get_int32(variant));
  if (g_variant_type_equal(type, G_VARIANT_TYPE_DOUBLE))
    return out->SetDouble(g_variant_get_double(variant));
  if (g_variant_type_equal(type, G_VARIANT_TYPE_STRING)) {
    gsize length = 0;
    const gchar* text = g_variant_get_string(variant, &length);
    return out->SetString(CefString(text, length));
  }
  // This is the type "ay". Arrays of other element types, such as "as", match no case and are
  // reported at the end as unsupported.
  if (g_variant_type_equal(type, G_VARIANT_TYPE_BYTESTRING)) {
    gsize size = 0;
    const void* bytes = g_variant_get_fixed_array(variant, &size, 1);
    return out->SetBinary(CefBinaryValue::Create(bytes, size));
  }
  if (g_variant_type_equal(type, G_VARIANT_TYPE("av"))) {
    CefRefPtr<CefListValue> list = CefListValue::Create();
    // The list is attached to out only once it is completely decoded, so a failure inside it
    // leaves out unset.
    return DecodeList(variant, list.get(), depth, error) && out->SetList(list);
  }
  if (g_variant_type_equal(type, G_VARIANT_TYPE("a{sv}"))) {
    CefRefPtr<CefDictionaryValue> dict = CefDictionaryValue::Create();
    return DecodeDictionary(variant, dict.get(), depth, error) && out->SetDictionary(dict);
  }
  return Fail(error, std::string("unsupported value type ") + g_variant_get_type_string(variant));
}

}  // namespace

GVariant* EncodeArguments(CefRefPtr<CefListValue> arguments) {
  return EncodeList(arguments, 0);
}

bool DecodeArguments(GVariant* variant, CefRefPtr<CefListValue> arguments, std::string* error) {
  if (!arguments)
    return Fail(error, "no argument list");
  // Clearing before the type check keeps the promise of an empty list on failure even when the
  // variant is missing or of the wrong type.
  arguments->Clear();
  if (!variant || !g_variant_is_of_type(variant, G_VARIANT_TYPE("av")))
    return Fail(error, std::string("arguments must be of type av, not ") +
                           (variant ? g_variant_get_type_string(variant) : "nothing"));
  if (!DecodeList(variant, arguments.get(), 0, error)) {
    // Removes what was decoded before the failure: with a bad third element, the first two are
    // already in the list.
    arguments->Clear();
    return false;
  }
  return true;
}

GVariant* EncodeValue(CefRefPtr<CefValue> value) {
  return Encode(value, 0);
}

// Unlike DecodeArguments, this accepts any supported type at the top, not just "av".
CefRefPtr<CefValue> DecodeValue(GVariant* variant, std::string* error) {
  if (!variant) {
    Fail(error, "no value");
    return nullptr;
  }
  CefRefPtr<CefValue> value = CefValue::Create();
  return Decode(variant, value.get(), 0, error) ? value : nullptr;
}

CefRefPtr<CefProcessMessage> DecodeMessage(const std::string& name,
                                           GVariant* arguments,
                                           std::string* error) {
  if (name.empty()) {
    Fail(error, "message without a name");
    return nullptr;
  }
  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(name);
  // The arguments are decoded straight into the message's own list; on failure the half-built
  // message is dropped with its last reference.
  if (!DecodeArguments(arguments, message->GetArgumentList(), error))
    return nullptr;
  return message;
}

}  // namespace cef_wire
