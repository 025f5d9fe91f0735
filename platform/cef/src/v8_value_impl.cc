/*
 * Implements the values that native code exchanges with page scripts, in two forms. Primitives
 * made by native code are stored in the object itself and need no context; the engine's form of
 * them is made on demand by ToJS. Everything else is a counted handle to an engine value plus the
 * context it belongs to. Type tests, getters and property calls reach that handle through Script
 * or Object, which give null off the renderer thread or once the context is invalidated, so such
 * calls end in false, zero, an empty string or null. Calls into functions run through Call, which
 * leaves a thrown error on the function value for the caller to read. The factories at the end
 * need a current, valid context for objects, arrays, buffers and functions, but not for
 * primitives.
 */
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/cef/src/renderer_thread.h"
#include "platform/cef/src/v8_impl.h"

namespace cef_internal {
namespace {

// Negative zero does not count as whole, because an integer cannot hold its sign: 3.0 passes,
// while 2.5, -0.0, NaN and infinity fail.
bool IsWhole(double d) {
  return std::isfinite(d) && d == std::trunc(d) && !(d == 0 && std::signbit(d));
}

// A new engine string; bytes after an embedded NUL survive.
JSCValue* NewString(JSCContext* js, const std::string& text) {
  // The plain constructor reads up to the first NUL, so "a\0b" would arrive as "a". The detour
  // through GBytes, which carries a length, is taken just for such text.
  if (std::memchr(text.data(), '\0', text.size()) == nullptr)
    return jsc_value_new_string(js, text.c_str());
  GBytes* bytes = g_bytes_new(text.data(), text.size());
  JSCValue* value = jsc_value_new_string_from_bytes(js, bytes);
  g_bytes_unref(bytes);
  return value;
}

// Takes ownership of text, which must come from GLib's allocator. Null gives an empty string, and
// g_free accepts null.
std::string TakeString(char* text) {
  std::string out = text ? text : "";
  g_free(text);
  return out;
}

// The current context when script values can be made here, else null.
V8ContextImpl* UsableContext() {
  // The thread is tested first because the current context is renderer-thread state; callers on
  // another thread get null without touching it.
  if (!OnRendererThread())
    return nullptr;
  V8ContextImpl* context = CurrentContext();
  return context && context->IsValid() ? context : nullptr;
}

}  // namespace

// Takes over the caller's reference to value; the destructor gives it back. The context must not
// be null, since IsValid and Script dereference it for this kind without a check.
V8ValueImpl::V8ValueImpl(CefRefPtr<V8ContextImpl> context, JSCValue* value)
    : kind_(Kind::kScript), context_(context), js_(value) {}

CefRefPtr<V8ValueImpl> V8ValueImpl::Adopt(CefRefPtr<V8ContextImpl> context, JSCValue* value) {
  // A null engine result passes through as a null value, so callers can hand in the result of an
  // engine call directly.
  if (!value)
    return nullptr;
  return new V8ValueImpl(context, value);
}

CefRefPtr<V8ValueImpl> V8ValueImpl::Wrap(CefRefPtr<V8ContextImpl> context, JSCValue* value) {
  if (!value)
    return nullptr;
  // For borrowed values, such as the arguments of a native call, which their array still owns and
  // will release itself.
  return new V8ValueImpl(context, JSC_VALUE(g_object_ref(value)));
}

V8ValueImpl::~V8ValueImpl() {
  if (!js_)
    return;
  JSCValue* value = js_;
  // The last reference may go away on any thread, but the engine value is released on the renderer
  // thread. The closure captures the bare pointer and not this, because this object is gone by the
  // time a posted release runs.
  ReleaseOnRendererThread([value]() { g_object_unref(value); });
}

// The caller owns the returned reference and must unref it, for script values and fresh primitives
// alike.
JSCValue* V8ValueImpl::ToJS(JSCContext* js) {
  switch (kind_) {
    case Kind::kUndefined:
      return jsc_value_new_undefined(js);
    case Kind::kNull:
      return jsc_value_new_null(js);
    case Kind::kBool:
      return jsc_value_new_boolean(js, number_ != 0);
    case Kind::kNumber:
      return jsc_value_new_number(js, number_);
    case Kind::kString:
      return NewString(js, text_);
    case Kind::kScript:
      break;
  }
  // A script value whose context was invalidated turns into undefined here instead of failing.
  // Callers that must refuse it, such as SetValue and Call, test IsValid beforehand.
  return js_ && IsValid() ? JSC_VALUE(g_object_ref(js_)) : jsc_value_new_undefined(js);
}

void V8ValueImpl::set_handler(CefRefPtr<CefV8Handler> handler, const std::string& name) {
  handler_ = handler;
  function_name_ = name;
}

JSCValue* V8ValueImpl::Script() {
  // The thread is part of the test: off the renderer thread a script value reads as absent
  // although IsValid still answers true.
  return kind_ == Kind::kScript && context_->IsValid() && OnRendererThread() ? js_ : nullptr;
}

JSCValue* V8ValueImpl::Object() {
  JSCValue* value = Script();
  return value && jsc_value_is_object(value) ? value : nullptr;
}

// Lets the numeric tests and getters treat native and script numbers alike. On false, *out is left
// untouched, so callers either test the result first or start from 0.
bool V8ValueImpl::Number(double* out) {
  if (kind_ == Kind::kNumber) {
    *out = number_;
    return true;
  }
  JSCValue* value = Script();
  if (!value || !jsc_value_is_number(value))
    return false;
  *out = jsc_value_to_double(value);
  return true;
}

bool V8ValueImpl::IsValid() {
  // Primitives do not depend on a context and stay valid for good.
  return kind_ != Kind::kScript || context_->IsValid();
}

bool V8ValueImpl::IsUndefined() {
  if (kind_ != Kind::kScript)
    return kind_ == Kind::kUndefined;
  JSCValue* value = Script();
  return value && jsc_value_is_undefined(value);
}

bool V8ValueImpl::IsNull() {
  if (kind_ != Kind::kScript)
    return kind_ == Kind::kNull;
  JSCValue* value = Script();
  return value && jsc_value_is_null(value);
}

bool V8ValueImpl::IsBool() {
  if (kind_ != Kind::kScript)
    return kind_ == Kind::kBool;
  JSCValue* value = Script();
  return value && jsc_value_is_boolean(value);
}

bool V8ValueImpl::IsInt() {
  double d;
  // The type follows from the number and not from the factory: CreateDouble(5.0) is an int, an
  // unsigned int and a double at once. 3000000000 is above the int32 maximum of 2147483647, so it
  // fails here but passes IsUInt.
  return Number(&d) && IsWhole(d) && d >= std::numeric_limits<int32_t>::min() &&
         d <= std::numeric_limits<int32_t>::max();
}

bool V8ValueImpl::IsUInt() {
  double d;
  return Number(&d) && IsWhole(d) && d >= 0 && d <= std::numeric_limits<uint32_t>::max();
}

bool V8ValueImpl::IsDouble() {
  double d;
  return Number(&d);
}

bool V8ValueImpl::IsDate() {
  JSCValue* value = Object();
  return value && jsc_value_object_is_instance_of(value, "Date");
}

bool V8ValueImpl::IsString() {
  if (kind_ != Kind::kScript)
    return kind_ == Kind::kString;
  JSCValue* value = Script();
  return value && jsc_value_is_string(value);
}

bool V8ValueImpl::IsObject() {
  return Object() != nullptr;
}

bool V8ValueImpl::IsArray() {
  JSCValue* value = Script();
  return value && jsc_value_is_array(value);
}

bool V8ValueImpl::IsArrayBuffer() {
  JSCValue* value = Script();
  return value && jsc_value_is_array_buffer(value);
}

bool V8ValueImpl::IsFunction() {
  JSCValue* value = Script();
  return value && jsc_value_is_function(value);
}

bool V8ValueImpl::IsPromise() {
  JSCValue* value = Object();
  return value && jsc_value_object_is_instance_of(value, "Promise");
}

bool V8ValueImpl::IsSame(CefRefPtr<CefV8Value> that) {
  if (!that)
    return false;
  V8ValueImpl* other = Unwrap(that);
  if (other == this)
    return true;
  // Script values are compared by engine handle, and two handles into an invalidated context are
  // not the same. A native 5 and a script 5 differ in kind, so the answer is false.
  if (kind_ == Kind::kScript || other->kind_ == Kind::kScript)
    return kind_ == other->kind_ && js_ == other->js_ && IsValid();
  // Fields a kind does not use keep their defaults, so one comparison serves each primitive kind:
  // two nulls match on 0 and empty text.
  return kind_ == other->kind_ && number_ == other->number_ && text_ == other->text_;
}

bool V8ValueImpl::GetBoolValue() {
  if (kind_ != Kind::kScript)
    return kind_ == Kind::kBool && number_ != 0;
  JSCValue* value = Script();
  return value && jsc_value_is_boolean(value) && jsc_value_to_boolean(value);
}

int32_t V8ValueImpl::GetIntValue() {
  double d = 0;
  // IsInt must hold before the cast, as converting an out-of-range double to an integer is
  // undefined. Nothing is rounded: 2.5 gives 0, not 2.
  return IsInt() && Number(&d) ? static_cast<int32_t>(d) : 0;
}

uint32_t V8ValueImpl::GetUIntValue() {
  double d = 0;
  return IsUInt() && Number(&d) ? static_cast<uint32_t>(d) : 0;
}

double V8ValueImpl::GetDoubleValue() {
  double d = 0;
  return Number(&d) ? d : 0;
}

CefString V8ValueImpl::GetStringValue() {
  if (kind_ != Kind::kScript)
    return kind_ == Kind::kString ? CefString(text_) : CefString();
  JSCValue* value = Script();
  if (!value || !jsc_value_is_string(value))
    return CefString();
  // Read as bytes with a length so that text after an embedded NUL is kept. GLib may return null
  // data for an empty string, which the CefString constructor accepts.
  GBytes* bytes = jsc_value_to_string_as_bytes(value);
  gsize size = 0;
  const char* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  CefString text(data, size);
  g_bytes_unref(bytes);
  return text;
}

bool V8ValueImpl::ClearException() {
  exception_ = nullptr;
  return true;
}

bool V8ValueImpl::HasValue(const CefString& key) {
  JSCValue* object = Object();
  return object && jsc_value_object_has_property(object, key.c_str());
}

bool V8ValueImpl::HasValue(int index) {
  // An index is looked up as its decimal property name, so 3 becomes "3". Negative indexes are
  // refused, although "-1" would be a legal property name.
  return index >= 0 && HasValue(CefString(std::to_string(index)));
}

bool V8ValueImpl::DeleteValue(const CefString& key) {
  JSCValue* object = Object();
  return object && jsc_value_object_delete_property(object, key.c_str());
}

bool V8ValueImpl::DeleteValue(int index) {
  return index >= 0 && DeleteValue(CefString(std::to_string(index)));
}

CefRefPtr<CefV8Value> V8ValueImpl::GetValue(const CefString& key) {
  JSCValue* object = Object();
  if (!object)
    return nullptr;
  // The engine returns a new reference, hence Adopt and not Wrap. A missing property yields a
  // value that is undefined; null means that this is not a usable object.
  return Adopt(context_, jsc_value_object_get_property(object, key.c_str()));
}

CefRefPtr<CefV8Value> V8ValueImpl::GetValue(int index) {
  JSCValue* object = Object();
  if (!object || index < 0)
    return nullptr;
  return Adopt(context_, jsc_value_object_get_property_at_index(object, static_cast<guint>(index)));
}

bool V8ValueImpl::SetValue(const CefString& key,
                           CefRefPtr<CefV8Value> value,
                           cef_v8_propertyattribute_t attribute) {
  JSCValue* object = Object();
  if (!object || !value || !value->IsValid())
    return false;
  // ToJS returns a reference of our own. The object keeps the item alive by itself once it is set,
  // so ours is dropped below on both paths.
  JSCValue* item = Unwrap(value)->ToJS(context_->js());
  // Without attributes this is an ordinary assignment, which runs a setter if the property has
  // one. With attributes the property is defined anew.
  if (attribute == V8_PROPERTY_ATTRIBUTE_NONE) {
    jsc_value_object_set_property(object, key.c_str(), item);
  } else {
    // The API's attributes forbid while the engine's flags permit, so each one is inverted:
    // READONLY alone gives enumerable and configurable, but not writable.
    int flags = 0;
    if (!(attribute & V8_PROPERTY_ATTRIBUTE_READONLY))
      flags |= JSC_VALUE_PROPERTY_WRITABLE;
    if (!(attribute & V8_PROPERTY_ATTRIBUTE_DONTENUM))
      flags |= JSC_VALUE_PROPERTY_ENUMERABLE;
    if (!(attribute & V8_PROPERTY_ATTRIBUTE_DONTDELETE))
      flags |= JSC_VALUE_PROPERTY_CONFIGURABLE;
    jsc_value_object_define_property_data(object, key.c_str(),
                                          static_cast<JSCValuePropertyFlags>(flags), item);
  }
  g_object_unref(item);
  // A setter may have thrown. Taking the exception clears it from the context, so it does not
  // surface later in unrelated script; the caller just sees false.
  return !TakeException(context_->js());
}

bool V8ValueImpl::SetValue(int index, CefRefPtr<CefV8Value> value) {
  JSCValue* object = Object();
  if (!object || index < 0 || !value || !value->IsValid())
    return false;
  JSCValue* item = Unwrap(value)->ToJS(context_->js());
  jsc_value_object_set_property_at_index(object, static_cast<guint>(index), item);
  g_object_unref(item);
  return !TakeException(context_->js());
}

bool V8ValueImpl::GetKeys(std::vector<CefString>& keys) {
  // Cleared before the object test, so a failed call leaves no stale keys behind.
  keys.clear();
  JSCValue* object = Object();
  if (!object)
    return false;
  gchar** names = jsc_value_object_enumerate_properties(object);
  // The engine returns null, not an empty array, for an object without enumerable properties. That
  // still counts as success with no keys, and g_strfreev accepts null.
  for (gchar** name = names; name && *name; ++name)
    keys.emplace_back(*name);
  g_strfreev(names);
  return true;
}

int V8ValueImpl::GetArrayLength() {
  JSCValue* value = Script();
  if (!value || !jsc_value_is_array(value))
    return 0;
  JSCValue* length = jsc_value_object_get_property(value, "length");
  const int n = jsc_value_to_int32(length);
  g_object_unref(length);
  return n;
}

size_t V8ValueImpl::GetArrayBufferByteLength() {
  JSCValue* value = Script();
  return value && jsc_value_is_array_buffer(value) ? jsc_value_array_buffer_get_size(value) : 0;
}

void* V8ValueImpl::GetArrayBufferData() {
  JSCValue* value = Script();
  // Points straight at the buffer's own bytes, without a copy, so writes through it are seen by
  // script. The pointer must not outlive the buffer.
  return value && jsc_value_is_array_buffer(value) ? jsc_value_array_buffer_get_data(value, nullptr)
                                                   : nullptr;
}

CefString V8ValueImpl::GetFunctionName() {
  // A name given by set_handler needs no engine access, so it can be read on any thread and after
  // the context is gone. Other functions are asked for their script "name" property, which may
  // hold something other than a string.
  if (!function_name_.empty())
    return function_name_;
  JSCValue* value = Script();
  if (!value || !jsc_value_is_function(value))
    return CefString();
  JSCValue* name = jsc_value_object_get_property(value, "name");
  std::string text = jsc_value_is_string(name) ? TakeString(jsc_value_to_string(name)) : "";
  g_object_unref(name);
  return text;
}

CefRefPtr<CefV8Value> V8ValueImpl::ExecuteFunction(CefRefPtr<CefV8Value> object,
                                                   const CefV8ValueList& arguments) {
  // For a primitive the context is null; Call then finds no function and returns null.
  return Call(context_.get(), object, arguments);
}

CefRefPtr<CefV8Value> V8ValueImpl::ExecuteFunctionWithContext(CefRefPtr<CefV8Context> context,
                                                              CefRefPtr<CefV8Value> object,
                                                              const CefV8ValueList& arguments) {
  if (!context)
    return nullptr;
  return Call(V8ContextImpl::Unwrap(context), object, arguments);
}

CefRefPtr<CefV8Value> V8ValueImpl::Call(V8ContextImpl* context,
                                        CefRefPtr<CefV8Value> object,
                                        const CefV8ValueList& arguments) {
  JSCValue* function = Script();
  // All checks come before anything is allocated or changed, so a refused call returns null and
  // leaves the exception of an earlier call in place. A null result with HasException false
  // therefore means refusal, not a throw, if none was pending.
  if (!function || !jsc_value_is_function(function) || !context || !context->IsValid())
    return nullptr;
  if (object && (!object->IsValid() || !object->IsObject()))
    return nullptr;
  for (const auto& argument : arguments) {
    if (!argument || !argument->IsValid())
      return nullptr;
  }
  JSCContext* js = context->js();
  // The array owns its elements: each ToJS reference goes to it, and the single unref after the
  // call releases them together.
  GPtrArray* parameters =
      g_ptr_array_new_full(static_cast<guint>(arguments.size()), g_object_unref);
  for (const auto& argument : arguments)
    g_ptr_array_add(parameters, Unwrap(argument)->ToJS(js));
  exception_ = nullptr;
  // The script may drop the last other reference to the context while it runs. Declared before
  // scope, this one is destroyed after it, so the context outlives its time as the current one.
  CefRefPtr<V8ContextImpl> keep(context);
  ContextScope scope(context);
  JSCValue* result =
      object ? context->CallWithReceiver(function, Unwrap(object)->js_, parameters)
             : jsc_value_function_callv(function, parameters->len,
                                        reinterpret_cast<JSCValue**>(parameters->pdata));
  g_ptr_array_unref(parameters);
  // Taken on each call, so the context is left without a pending exception and exception_
  // describes this call alone.
  exception_ = TakeException(js);
  if (exception_ || !result) {
    // A throwing call can still return a value, which has to be released because it is not handed
    // on.
    if (result)
      g_object_unref(result);
    return nullptr;
  }
  // The result is tied to the context the call ran in, which with ExecuteFunctionWithContext may
  // differ from the function's own.
  return Adopt(context, result);
}

}  // namespace cef_internal

using cef_internal::UsableContext;
using cef_internal::V8ValueImpl;
using Kind = cef_internal::V8ValueImpl::Kind;

CefRefPtr<CefV8Value> CefV8Value::CreateUndefined() {
  return new V8ValueImpl(Kind::kUndefined);
}

CefRefPtr<CefV8Value> CefV8Value::CreateNull() {
  return new V8ValueImpl(Kind::kNull);
}

CefRefPtr<CefV8Value> CefV8Value::CreateBool(bool value) {
  // Booleans share the number field: 1 or 0 here, read back as "not 0".
  return new V8ValueImpl(Kind::kBool, value ? 1 : 0);
}

CefRefPtr<CefV8Value> CefV8Value::CreateInt(int32_t value) {
  return new V8ValueImpl(Kind::kNumber, value);
}

CefRefPtr<CefV8Value> CefV8Value::CreateUInt(uint32_t value) {
  // A double represents each 32-bit integer exactly, signed or unsigned, so one number kind is
  // enough.
  return new V8ValueImpl(Kind::kNumber, value);
}

CefRefPtr<CefV8Value> CefV8Value::CreateDouble(double value) {
  return new V8ValueImpl(Kind::kNumber, value);
}

CefRefPtr<CefV8Value> CefV8Value::CreateString(const CefString& value) {
  return new V8ValueImpl(value.ToString());
}

CefRefPtr<CefV8Value> CefV8Value::CreateObject(CefRefPtr<CefV8Accessor> accessor,
                                               CefRefPtr<CefV8Interceptor> interceptor) {
  cef_internal::V8ContextImpl* context = UsableContext();
  if (!context)
    return nullptr;
  return V8ValueImpl::Adopt(context, jsc_value_new_object(context->js(), nullptr, nullptr));
}

CefRefPtr<CefV8Value> CefV8Value::CreateArray(int length) {
  cef_internal::V8ContextImpl* context = UsableContext();
  if (!context)
    return nullptr;
  // G_TYPE_NONE ends the variadic item list at once, giving an empty array.
  JSCValue* array = jsc_value_new_array(context->js(), G_TYPE_NONE);
  // Setting "length" creates holes, not elements: CreateArray(3) has length 3, but HasValue(0) is
  // false. Zero and negative lengths leave the array empty.
  if (length > 0) {
    JSCValue* n = jsc_value_new_number(context->js(), length);
    jsc_value_object_set_property(array, "length", n);
    g_object_unref(n);
  }
  return V8ValueImpl::Adopt(context, array);
}

CefRefPtr<CefV8Value> CefV8Value::CreateArrayBufferZeroed(size_t length) {
  cef_internal::V8ContextImpl* context = UsableContext();
  if (!context)
    return nullptr;
  // The engine's zero-copy constructor is not safe in the web process; a
  // typed array of the size owns the bytes.
  JSCValue* typed = jsc_value_new_typed_array(context->js(), JSC_TYPED_ARRAY_UINT8, length);
  if (!typed)
    return nullptr;
  // The buffer is a reference of its own and keeps the bytes, so the typed array can be dropped
  // right away.
  JSCValue* array_buffer = jsc_value_typed_array_get_buffer(typed);
  g_object_unref(typed);
  return V8ValueImpl::Adopt(context, array_buffer);
}

CefRefPtr<CefV8Value> CefV8Value::CreateArrayBufferFromBuffer(const void* buffer, size_t length) {
  // Null is accepted with length 0 and gives an empty buffer; the copy below is then skipped, as
  // memcpy must not be given a null pointer.
  if (!buffer && length > 0)
    return nullptr;
  CefRefPtr<CefV8Value> value = CreateArrayBufferZeroed(length);
  if (value && length > 0)
    std::memcpy(value->GetArrayBufferData(), buffer, length);
  return value;
}

CefRefPtr<CefV8Value> CefV8Value::CreateArrayBufferWithCopy(void* buffer, size_t length) {
  return CreateArrayBufferFromBuffer(buffer, length);
}

CefRefPtr<CefV8Value> CefV8Value::CreateArrayBuffer(
    void* buffer,
    size_t length,
    CefRefPtr<CefV8ArrayBufferReleaseCallback> release_callback) {
  CefRefPtr<CefV8Value> value = CreateArrayBufferFromBuffer(buffer, length);
  // The bytes have already been copied, so the caller's buffer is released before this function
  // returns, not when script drops the value. On failure the callback is not run and the buffer
  // stays with the caller.
  if (value && release_callback)
    release_callback->ReleaseBuffer(buffer);
  return value;
}

CefRefPtr<CefV8Value> CefV8Value::CreateFunction(const CefString& name,
                                                 CefRefPtr<CefV8Handler> handler) {
  cef_internal::V8ContextImpl* context = UsableContext();
  if (!context || !handler)
    return nullptr;
  CefRefPtr<V8ValueImpl> function = V8ValueImpl::Adopt(
      context, cef_internal::NewNativeFunction(context, name.ToString(), handler));
  // Lets this value answer GetFunctionHandler and GetFunctionName. The native function holds its
  // own reference to the handler, so calls from script keep working after this value is gone;
  // another value wrapped around the same function reports no handler.
  if (function)
    function->set_handler(handler, name.ToString());
  return function;
}
