/*
 * Declares the objects behind CEF's value API and the two pieces they share: ComplexState, which
 * tracks whether data is valid and owned, and Datum, the tagged record that single values and
 * containers both store. Containers hold Datums by value, and a Datum refers to nested data by
 * CefRefPtr, so a nested object lives as long as a handle or container refers to it. The three
 * complex classes offer state, Clone, Detach and Reaches in the same form, which lets one template
 * decide whether to move or copy them into a container.
 */
#ifndef PLATFORM_CEF_SRC_VALUES_IMPL_H_
#define PLATFORM_CEF_SRC_VALUES_IMPL_H_

#include <map>
#include <string>
#include <vector>

#include "include/cef_values.h"

namespace cef_internal {

// Datum refers to these classes while lists and dictionaries have Datum members, so the names have
// to be declared first.
class BinaryValueImpl;
class ListValueImpl;
class DictionaryValueImpl;

// The ownership of a binary, list or dictionary. A handle whose data moved
// into a container stays invalid for good.
class ComplexState {
 public:
  bool valid() const { return valid_; }
  // False once the data has moved out, whatever owned_ holds, so a later set_owned(true) cannot
  // make an invalid handle look owned.
  bool owned() const { return valid_ && owned_; }
  void set_owned(bool owned) { owned_ = owned; }
  void Invalidate() { valid_ = owned_ = false; }

 private:
  // New data starts out free: valid and in no container.
  bool valid_ = true;
  bool owned_ = false;
};

// One value as a container or a CefValue holds it: simple data inline,
// complex data by reference.
struct Datum {
  // Tells which field below is meaningful. The default makes an entry added by a vector resize or
  // a map lookup with operator[] a proper null.
  CefValueType type = VTYPE_NULL;
  bool boolean = false;
  int integer = 0;
  double number = 0;
  std::string text;
  // At most one of these three is set, and it matches type. Copying a Datum copies just the
  // reference, so both copies refer to one object; DeepCopy gives separate data.
  CefRefPtr<BinaryValueImpl> binary;
  CefRefPtr<ListValueImpl> list;
  CefRefPtr<DictionaryValueImpl> dictionary;

  static Datum Of(CefRefPtr<BinaryValueImpl> value);
  static Datum Of(CefRefPtr<ListValueImpl> value);
  static Datum Of(CefRefPtr<DictionaryValueImpl> value);

  // The referenced complex value's state; null for simple data.
  ComplexState* state() const;
  // Simple data cannot be moved away from its holder, so it counts as valid; complex data turns
  // invalid when its handle is detached.
  bool IsValid() const { return !state() || state()->valid(); }
  // Complex data copied deeply, not owned.
  Datum DeepCopy() const;
  bool Equals(const Datum& that) const;
  // Whether container is this value's own list or dictionary or lies in it.
  bool Reaches(const void* container) const;
};

class BinaryValueImpl : public CefBinaryValue {
 public:
  explicit BinaryValueImpl(std::vector<unsigned char> bytes) : bytes_(std::move(bytes)) {}

  ComplexState& state() { return state_; }
  // The clone gets a fresh state, valid and free, even when this binary is owned.
  CefRefPtr<BinaryValueImpl> Clone() const { return new BinaryValueImpl(bytes_); }
  // The bytes in a new binary; this one becomes invalid.
  CefRefPtr<BinaryValueImpl> Detach();
  // A binary holds no containers. The method exists so that the template that admits complex data
  // also works for this class.
  bool Reaches(const void* container) const { return false; }

  bool IsValid() override { return state_.valid(); }
  bool IsOwned() override { return state_.owned(); }
  bool IsSame(CefRefPtr<CefBinaryValue> that) override { return IsValid() && that.get() == this; }
  bool IsEqual(CefRefPtr<CefBinaryValue> that) override;
  CefRefPtr<CefBinaryValue> Copy() override;
  // Points into this object's own storage, so the caller must keep the binary alive while reading.
  const void* GetRawData() override { return IsValid() ? bytes_.data() : nullptr; }
  size_t GetSize() override { return bytes_.size(); }
  size_t GetData(void* buffer, size_t buffer_size, size_t data_offset) override;

 private:
  ComplexState state_;
  std::vector<unsigned char> bytes_;
  IMPLEMENT_REFCOUNTING(BinaryValueImpl);
};

class ValueImpl : public CefValue {
 public:
  ValueImpl() = default;
  explicit ValueImpl(Datum datum) : datum_(std::move(datum)) {}

  // The downcast is unchecked, so the argument must be a ValueImpl; a null reference gives null.
  static ValueImpl* Unwrap(const CefRefPtr<CefValue>& value) {
    return static_cast<ValueImpl*>(value.get());
  }
  const Datum& datum() const { return datum_; }
  // Changes which data this value refers to without touching owned flags. Share uses it to make
  // the value follow the copy that went into a container.
  void Rebind(Datum datum) { datum_ = std::move(datum); }

  // Can turn false later: if the handle passed to SetList is then stored directly in a container,
  // the data this value refers to is detached.
  bool IsValid() override { return datum_.IsValid(); }
  // A value is not an owner itself; this tells whether the data it refers to sits in a container.
  bool IsOwned() override { return datum_.state() && datum_.state()->owned(); }
  // Decided by type alone: BinaryValueImpl has no setter for its bytes, while lists and
  // dictionaries can be edited.
  bool IsReadOnly() override { return datum_.type == VTYPE_BINARY; }
  bool IsSame(CefRefPtr<CefValue> that) override;
  bool IsEqual(CefRefPtr<CefValue> that) override;
  CefRefPtr<CefValue> Copy() override { return new ValueImpl(datum_.DeepCopy()); }

  // The type tag survives a detach, so validity must be tested before it is reported.
  CefValueType GetType() override { return IsValid() ? datum_.type : VTYPE_INVALID; }
  bool GetBool() override { return datum_.type == VTYPE_BOOL && datum_.boolean; }
  int GetInt() override { return datum_.type == VTYPE_INT ? datum_.integer : 0; }
  double GetDouble() override;
  CefString GetString() override;
  CefRefPtr<CefBinaryValue> GetBinary() override;
  CefRefPtr<CefDictionaryValue> GetDictionary() override;
  CefRefPtr<CefListValue> GetList() override;

  bool SetNull() override;
  bool SetBool(bool value) override;
  bool SetInt(int value) override;
  bool SetDouble(double value) override;
  bool SetString(const CefString& value) override;
  bool SetBinary(CefRefPtr<CefBinaryValue> value) override;
  bool SetDictionary(CefRefPtr<CefDictionaryValue> value) override;
  bool SetList(CefRefPtr<CefListValue> value) override;

 private:
  Datum datum_;
  IMPLEMENT_REFCOUNTING(ValueImpl);
};

class ListValueImpl : public CefListValue {
 public:
  ListValueImpl() = default;
  ~ListValueImpl() override;

  // A mutable reference, because the container that holds this list sets and clears the owned flag
  // through it.
  ComplexState& state() { return state_; }
  CefRefPtr<ListValueImpl> Clone() const;
  // The items in a new list; this one becomes invalid.
  CefRefPtr<ListValueImpl> Detach();
  bool Reaches(const void* container) const;

  bool IsValid() override { return state_.valid(); }
  bool IsOwned() override { return state_.owned(); }
  bool IsReadOnly() override { return false; }
  // GetList returns the stored object itself, so two handles to one item have the same address.
  bool IsSame(CefRefPtr<CefListValue> that) override { return IsValid() && that.get() == this; }
  bool IsEqual(CefRefPtr<CefListValue> that) override;
  CefRefPtr<CefListValue> Copy() override;

  bool SetSize(size_t size) override;
  size_t GetSize() override { return items_.size(); }
  // SetSize(0) also disowns each item, so handles to former items become independent.
  bool Clear() override { return IsValid() && SetSize(0); }
  bool Remove(size_t index) override;

  CefValueType GetType(size_t index) override;
  CefRefPtr<CefValue> GetValue(size_t index) override;
  bool GetBool(size_t index) override;
  int GetInt(size_t index) override;
  double GetDouble(size_t index) override;
  CefString GetString(size_t index) override;
  CefRefPtr<CefBinaryValue> GetBinary(size_t index) override;
  CefRefPtr<CefDictionaryValue> GetDictionary(size_t index) override;
  CefRefPtr<CefListValue> GetList(size_t index) override;

  bool SetValue(size_t index, CefRefPtr<CefValue> value) override;
  bool SetNull(size_t index) override;
  bool SetBool(size_t index, bool value) override;
  bool SetInt(size_t index, int value) override;
  bool SetDouble(size_t index, double value) override;
  bool SetString(size_t index, const CefString& value) override;
  bool SetBinary(size_t index, CefRefPtr<CefBinaryValue> value) override;
  bool SetDictionary(size_t index, CefRefPtr<CefDictionaryValue> value) override;
  bool SetList(size_t index, CefRefPtr<CefListValue> value) override;

 private:
  const Datum* At(size_t index) const;
  // The element setters all write through here, which keeps growth and owned flags consistent;
  // assigning to items_ directly would bypass both.
  bool Put(size_t index, Datum datum);

  ComplexState state_;
  // Each complex item has its owned flag set. Admit and Share depend on that to see that data
  // already has a container and must be copied.
  std::vector<Datum> items_;
  IMPLEMENT_REFCOUNTING(ListValueImpl);
};

class DictionaryValueImpl : public CefDictionaryValue {
 public:
  DictionaryValueImpl() = default;
  ~DictionaryValueImpl() override;

  ComplexState& state() { return state_; }
  // The default keeps empty children and lets DeepCopy and the admitting template call Clone()
  // without arguments, as they do for the other classes.
  CefRefPtr<DictionaryValueImpl> Clone(bool exclude_empty_children = false) const;
  // The entries in a new dictionary; this one becomes invalid.
  CefRefPtr<DictionaryValueImpl> Detach();
  bool Reaches(const void* container) const;

  bool IsValid() override { return state_.valid(); }
  bool IsOwned() override { return state_.owned(); }
  bool IsReadOnly() override { return false; }
  bool IsSame(CefRefPtr<CefDictionaryValue> that) override {
    return IsValid() && that.get() == this;
  }
  bool IsEqual(CefRefPtr<CefDictionaryValue> that) override;
  CefRefPtr<CefDictionaryValue> Copy(bool exclude_empty_children) override;

  size_t GetSize() override { return items_.size(); }
  bool Clear() override;
  // A key that holds VTYPE_NULL still counts as present.
  bool HasKey(const CefString& key) override { return At(key) != nullptr; }
  bool GetKeys(KeyList& keys) override;
  bool Remove(const CefString& key) override;

  CefValueType GetType(const CefString& key) override;
  CefRefPtr<CefValue> GetValue(const CefString& key) override;
  bool GetBool(const CefString& key) override;
  int GetInt(const CefString& key) override;
  double GetDouble(const CefString& key) override;
  CefString GetString(const CefString& key) override;
  CefRefPtr<CefBinaryValue> GetBinary(const CefString& key) override;
  CefRefPtr<CefDictionaryValue> GetDictionary(const CefString& key) override;
  CefRefPtr<CefListValue> GetList(const CefString& key) override;

  bool SetValue(const CefString& key, CefRefPtr<CefValue> value) override;
  bool SetNull(const CefString& key) override;
  bool SetBool(const CefString& key, bool value) override;
  bool SetInt(const CefString& key, int value) override;
  bool SetDouble(const CefString& key, double value) override;
  bool SetString(const CefString& key, const CefString& value) override;
  bool SetBinary(const CefString& key, CefRefPtr<CefBinaryValue> value) override;
  bool SetDictionary(const CefString& key, CefRefPtr<CefDictionaryValue> value) override;
  bool SetList(const CefString& key, CefRefPtr<CefListValue> value) override;

 private:
  // Null for a missing key. The pointer must not be used after that entry is removed.
  const Datum* At(const CefString& key) const;
  bool Put(const CefString& key, Datum datum);

  ComplexState state_;
  // Sorted by key, which fixes the order GetKeys reports. Its complex values follow the same
  // owned-flag rule as list items.
  std::map<std::string, Datum> items_;
  IMPLEMENT_REFCOUNTING(DictionaryValueImpl);
};

}  // namespace cef_internal

#endif  // PLATFORM_CEF_SRC_VALUES_IMPL_H_
