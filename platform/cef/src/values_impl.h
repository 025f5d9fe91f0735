#ifndef PLATFORM_CEF_SRC_VALUES_IMPL_H_
#define PLATFORM_CEF_SRC_VALUES_IMPL_H_

#include <map>
#include <string>
#include <vector>

#include "include/cef_values.h"

namespace cef_internal {

class BinaryValueImpl : public CefBinaryValue {
 public:
  BinaryValueImpl(const void* data, size_t size);

  bool IsValid() override { return true; }
  bool IsOwned() override { return false; }
  bool IsSame(CefRefPtr<CefBinaryValue> that) override { return that.get() == this; }
  bool IsEqual(CefRefPtr<CefBinaryValue> that) override;
  CefRefPtr<CefBinaryValue> Copy() override;
  const void* GetRawData() override { return bytes_.data(); }
  size_t GetSize() override { return bytes_.size(); }
  size_t GetData(void* buffer, size_t buffer_size, size_t data_offset) override;

 private:
  std::vector<unsigned char> bytes_;
  IMPLEMENT_REFCOUNTING(BinaryValueImpl);
};

class ListValueImpl;
class DictionaryValueImpl;

class ValueImpl : public CefValue {
 public:
  ValueImpl() = default;

  // A deep copy of any value, owned or not; null stays null.
  static CefRefPtr<ValueImpl> CopyOf(CefRefPtr<CefValue> value);
  static CefRefPtr<ValueImpl> CopyOf(CefRefPtr<CefListValue> list);
  static CefRefPtr<ValueImpl> CopyOf(CefRefPtr<CefDictionaryValue> dictionary);

  void set_owned() { owned_ = true; }

  bool IsValid() override { return true; }
  bool IsOwned() override { return owned_; }
  bool IsReadOnly() override { return false; }
  bool IsSame(CefRefPtr<CefValue> that) override { return that.get() == this; }
  bool IsEqual(CefRefPtr<CefValue> that) override;
  CefRefPtr<CefValue> Copy() override;

  CefValueType GetType() override { return type_; }
  bool GetBool() override { return type_ == VTYPE_BOOL && bool_; }
  int GetInt() override { return type_ == VTYPE_INT ? int_ : 0; }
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
  void Reset(CefValueType type);

  CefValueType type_ = VTYPE_NULL;
  bool owned_ = false;
  bool bool_ = false;
  int int_ = 0;
  double double_ = 0;
  std::string string_;
  CefRefPtr<CefBinaryValue> binary_;
  CefRefPtr<ListValueImpl> list_;
  CefRefPtr<DictionaryValueImpl> dictionary_;
  IMPLEMENT_REFCOUNTING(ValueImpl);
};

class ListValueImpl : public CefListValue {
 public:
  ListValueImpl() = default;

  void set_owned() { owned_ = true; }

  bool IsValid() override { return true; }
  bool IsOwned() override { return owned_; }
  bool IsReadOnly() override { return false; }
  bool IsSame(CefRefPtr<CefListValue> that) override { return that.get() == this; }
  bool IsEqual(CefRefPtr<CefListValue> that) override;
  CefRefPtr<CefListValue> Copy() override;

  bool SetSize(size_t size) override;
  size_t GetSize() override { return items_.size(); }
  bool Clear() override;
  bool Remove(size_t index) override;

  CefValueType GetType(size_t index) override;
  CefRefPtr<CefValue> GetValue(size_t index) override;
  bool GetBool(size_t index) override { return At(index) && At(index)->GetBool(); }
  int GetInt(size_t index) override { return At(index) ? At(index)->GetInt() : 0; }
  double GetDouble(size_t index) override { return At(index) ? At(index)->GetDouble() : 0; }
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
  ValueImpl* At(size_t index) { return index < items_.size() ? items_[index].get() : nullptr; }
  bool Store(size_t index, CefRefPtr<ValueImpl> value);
  ValueImpl* Slot(size_t index);

  bool owned_ = false;
  std::vector<CefRefPtr<ValueImpl>> items_;
  IMPLEMENT_REFCOUNTING(ListValueImpl);
};

class DictionaryValueImpl : public CefDictionaryValue {
 public:
  DictionaryValueImpl() = default;

  void set_owned() { owned_ = true; }

  bool IsValid() override { return true; }
  bool IsOwned() override { return owned_; }
  bool IsReadOnly() override { return false; }
  bool IsSame(CefRefPtr<CefDictionaryValue> that) override { return that.get() == this; }
  bool IsEqual(CefRefPtr<CefDictionaryValue> that) override;
  CefRefPtr<CefDictionaryValue> Copy(bool exclude_empty_children) override;

  size_t GetSize() override { return items_.size(); }
  bool Clear() override;
  bool HasKey(const CefString& key) override { return items_.count(key.ToString()) != 0; }
  bool GetKeys(KeyList& keys) override;
  bool Remove(const CefString& key) override { return items_.erase(key.ToString()) != 0; }

  CefValueType GetType(const CefString& key) override;
  CefRefPtr<CefValue> GetValue(const CefString& key) override;
  bool GetBool(const CefString& key) override { return At(key) && At(key)->GetBool(); }
  int GetInt(const CefString& key) override { return At(key) ? At(key)->GetInt() : 0; }
  double GetDouble(const CefString& key) override { return At(key) ? At(key)->GetDouble() : 0; }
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
  ValueImpl* At(const CefString& key);
  ValueImpl* Slot(const CefString& key);
  bool Store(const CefString& key, CefRefPtr<ValueImpl> value);

  bool owned_ = false;
  std::map<std::string, CefRefPtr<ValueImpl>> items_;
  IMPLEMENT_REFCOUNTING(DictionaryValueImpl);
};

}  // namespace cef_internal

#endif  // PLATFORM_CEF_SRC_VALUES_IMPL_H_
