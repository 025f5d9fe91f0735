#ifndef INCLUDE_CEF_V8_H_
#define INCLUDE_CEF_V8_H_

#include <cstddef>
#include <vector>

#include "include/cef_base.h"
#include "include/cef_browser.h"
#include "include/cef_frame.h"

class CefV8Exception;
class CefV8Handler;
class CefV8StackTrace;
class CefV8Value;

typedef std::vector<CefRefPtr<CefV8Value>> CefV8ValueList;

// A script context: one per frame document. All operations belong on the
// renderer thread; releasing the last reference is allowed on any thread.
class CefV8Context : public virtual CefBaseRefCounted {
 public:
  // The context being entered or executing; null outside any.
  static CefRefPtr<CefV8Context> GetCurrentContext();
  // The outermost entered context; null outside any.
  static CefRefPtr<CefV8Context> GetEnteredContext();
  static bool InContext();

  // False once the context was released; every other operation then fails.
  virtual bool IsValid() = 0;
  virtual CefRefPtr<CefBrowser> GetBrowser() = 0;
  virtual CefRefPtr<CefFrame> GetFrame() = 0;
  virtual CefRefPtr<CefV8Value> GetGlobal() = 0;
  // Enter/Exit pair up; Enter answers false on a released context.
  virtual bool Enter() = 0;
  virtual bool Exit() = 0;
  virtual bool IsSame(CefRefPtr<CefV8Context> that) = 0;
  // Evaluates code; answers true with retval, or false with exception.
  virtual bool Eval(const CefString& code,
                    const CefString& script_url,
                    int start_line,
                    CefRefPtr<CefV8Value>& retval,
                    CefRefPtr<CefV8Exception>& exception) = 0;
};

// Native side of functions made with CefV8Value::CreateFunction.
class CefV8Handler : public virtual CefBaseRefCounted {
 public:
  // object is the call's receiver: o for o.f(), the object given to
  // ExecuteFunction, the global object for a plain f(); a primitive receiver
  // (f.call(5)) arrives as its wrapper object.
  // Answer true when handled: retval (when set) then reaches the script, and a
  // non-empty exception is thrown there. On false the script gets undefined.
  virtual bool Execute(const CefString& name,
                       CefRefPtr<CefV8Value> object,
                       const CefV8ValueList& arguments,
                       CefRefPtr<CefV8Value>& retval,
                       CefString& exception) = 0;
};

// Accessor and interceptor objects are accepted for compatibility and unused.
class CefV8Accessor : public virtual CefBaseRefCounted {};
class CefV8Interceptor : public virtual CefBaseRefCounted {};

// Releases memory given to CreateArrayBuffer.
class CefV8ArrayBufferReleaseCallback : public virtual CefBaseRefCounted {
 public:
  virtual void ReleaseBuffer(void* buffer) = 0;
};

// An exception of script: the message is "Uncaught " and the engine's own
// text ("Uncaught TypeError: x is not a function", "Uncaught boom" for a thrown
// string). The engine gives neither the source line nor character positions:
// GetSourceLine answers "", GetStartPosition and GetEndPosition 0, and both
// columns the error's column.
class CefV8Exception : public virtual CefBaseRefCounted {
 public:
  virtual CefString GetMessage() = 0;
  virtual CefString GetSourceLine() = 0;
  virtual CefString GetScriptResourceName() = 0;
  virtual int GetLineNumber() = 0;
  virtual int GetStartPosition() = 0;
  virtual int GetEndPosition() = 0;
  virtual int GetStartColumn() = 0;
  virtual int GetEndColumn() = 0;
};

// One frame of the engine's stack text. Lines and columns count from 1; the
// function name is "" for top-level code and anonymous functions. The engine
// does not say how a frame was entered: IsEval and IsConstructor always
// answer false, and GetScriptNameOrSourceURL answers the script name.
class CefV8StackFrame : public virtual CefBaseRefCounted {
 public:
  virtual bool IsValid() = 0;
  virtual CefString GetScriptName() = 0;
  virtual CefString GetScriptNameOrSourceURL() = 0;
  virtual CefString GetFunctionName() = 0;
  virtual int GetLineNumber() = 0;
  virtual int GetColumn() = 0;
  virtual bool IsEval() = 0;
  virtual bool IsConstructor() = 0;
};

class CefV8StackTrace : public virtual CefBaseRefCounted {
 public:
  // The running script's frames in the current context, innermost first, at
  // most frame_limit of them (and at most the page's Error.stackTraceLimit).
  // Only script frames count: the engine's built-in functions and the
  // layer's native functions are left out. Outside script (no current
  // context, or none of its code running) the trace has no frames.
  static CefRefPtr<CefV8StackTrace> GetCurrent(int frame_limit);
  virtual bool IsValid() = 0;
  virtual int GetFrameCount() = 0;
  virtual CefRefPtr<CefV8StackFrame> GetFrame(int index) = 0;
};

// A script value. Type tests: a whole number in int32 range is int, one in
// uint32 range is uint, every number is double. Getters of another type
// answer 0, false or "". Primitives may be created outside any context;
// objects, arrays, functions and buffers need a current context.
class CefV8Value : public virtual CefBaseRefCounted {
 public:
  static CefRefPtr<CefV8Value> CreateUndefined();
  static CefRefPtr<CefV8Value> CreateNull();
  static CefRefPtr<CefV8Value> CreateBool(bool value);
  static CefRefPtr<CefV8Value> CreateInt(int32_t value);
  static CefRefPtr<CefV8Value> CreateUInt(uint32_t value);
  static CefRefPtr<CefV8Value> CreateDouble(double value);
  static CefRefPtr<CefV8Value> CreateString(const CefString& value);
  static CefRefPtr<CefV8Value> CreateObject(CefRefPtr<CefV8Accessor> accessor,
                                            CefRefPtr<CefV8Interceptor> interceptor);
  static CefRefPtr<CefV8Value> CreateArray(int length);
  // The script gets a copy of the bytes; release_callback (when given) is
  // told at once that the caller's buffer is no longer needed.
  static CefRefPtr<CefV8Value> CreateArrayBuffer(
      void* buffer,
      size_t length,
      CefRefPtr<CefV8ArrayBufferReleaseCallback> release_callback);
  // The buffer gets its own copy of the bytes; the source may be freed at once.
  static CefRefPtr<CefV8Value> CreateArrayBufferFromBuffer(const void* buffer, size_t length);
  static CefRefPtr<CefV8Value> CreateArrayBufferWithCopy(void* buffer, size_t length);
  // This layer's own: a new ArrayBuffer of `length` zero bytes, to be filled
  // through GetArrayBufferData, which other threads may do too until the
  // buffer reaches script. Since the engine cannot wrap native memory, this
  // is the way to fill a buffer without a second copy.
  static CefRefPtr<CefV8Value> CreateArrayBufferZeroed(size_t length);
  // The page gets a plain script function (name as its name, length 0) that
  // calls the handler with its receiver: its source text shows as script,
  // not "[native code]", and it can be called with new (the handler then
  // sees the new object).
  static CefRefPtr<CefV8Value> CreateFunction(const CefString& name,
                                              CefRefPtr<CefV8Handler> handler);

  // False once the value's context was released.
  virtual bool IsValid() = 0;
  virtual bool IsUndefined() = 0;
  virtual bool IsNull() = 0;
  virtual bool IsBool() = 0;
  virtual bool IsInt() = 0;
  virtual bool IsUInt() = 0;
  virtual bool IsDouble() = 0;
  virtual bool IsDate() = 0;
  virtual bool IsString() = 0;
  virtual bool IsObject() = 0;
  virtual bool IsArray() = 0;
  virtual bool IsArrayBuffer() = 0;
  virtual bool IsFunction() = 0;
  virtual bool IsPromise() = 0;
  // Same object (or equal primitive).
  virtual bool IsSame(CefRefPtr<CefV8Value> that) = 0;

  virtual bool GetBoolValue() = 0;
  virtual int32_t GetIntValue() = 0;
  virtual uint32_t GetUIntValue() = 0;
  virtual double GetDoubleValue() = 0;
  virtual CefString GetStringValue() = 0;

  // Exception of the last failed call on this value.
  virtual bool HasException() = 0;
  virtual CefRefPtr<CefV8Exception> GetException() = 0;
  virtual bool ClearException() = 0;

  virtual bool HasValue(const CefString& key) = 0;
  virtual bool HasValue(int index) = 0;
  virtual bool DeleteValue(const CefString& key) = 0;
  virtual bool DeleteValue(int index) = 0;
  // Undefined for a missing property; null when this is no object.
  virtual CefRefPtr<CefV8Value> GetValue(const CefString& key) = 0;
  virtual CefRefPtr<CefV8Value> GetValue(int index) = 0;
  virtual bool SetValue(const CefString& key,
                        CefRefPtr<CefV8Value> value,
                        cef_v8_propertyattribute_t attribute) = 0;
  virtual bool SetValue(int index, CefRefPtr<CefV8Value> value) = 0;
  // Own enumerable keys in the script's property order (insertion order for
  // names).
  virtual bool GetKeys(std::vector<CefString>& keys) = 0;

  virtual int GetArrayLength() = 0;
  virtual size_t GetArrayBufferByteLength() = 0;
  // Valid while the value is held and the script does not resize it.
  virtual void* GetArrayBufferData() = 0;

  virtual CefString GetFunctionName() = 0;
  virtual CefRefPtr<CefV8Handler> GetFunctionHandler() = 0;
  // Calls in the function's own context (the given one for
  // ExecuteFunctionWithContext) with object as the receiver. A null object
  // passes no receiver: a non-strict function then sees the global object,
  // a strict one undefined. Answers null on an exception (see GetException)
  // or a released context.
  virtual CefRefPtr<CefV8Value> ExecuteFunction(CefRefPtr<CefV8Value> object,
                                                const CefV8ValueList& arguments) = 0;
  virtual CefRefPtr<CefV8Value> ExecuteFunctionWithContext(CefRefPtr<CefV8Context> context,
                                                           CefRefPtr<CefV8Value> object,
                                                           const CefV8ValueList& arguments) = 0;
};

#endif  // INCLUDE_CEF_V8_H_
