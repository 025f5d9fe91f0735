#include "platform/cef/src/values_impl.h"

#include <algorithm>
#include <cstring>

namespace cef_internal {

BinaryValueImpl::BinaryValueImpl(const void* data, size_t size)
    : bytes_(static_cast<const unsigned char*>(data),
             static_cast<const unsigned char*>(data) + (data ? size : 0)) {}

bool BinaryValueImpl::IsEqual(CefRefPtr<CefBinaryValue> that) {
  return that && that->GetSize() == bytes_.size() &&
         (bytes_.empty() || std::memcmp(that->GetRawData(), bytes_.data(), bytes_.size()) == 0);
}

CefRefPtr<CefBinaryValue> BinaryValueImpl::Copy() {
  return new BinaryValueImpl(bytes_.data(), bytes_.size());
}

size_t BinaryValueImpl::GetData(void* buffer, size_t buffer_size, size_t data_offset) {
  if (!buffer || data_offset >= bytes_.size())
    return 0;
  const size_t n = std::min(buffer_size, bytes_.size() - data_offset);
  std::memcpy(buffer, bytes_.data() + data_offset, n);
  return n;
}

// ValueImpl

CefRefPtr<ValueImpl> ValueImpl::CopyOf(CefRefPtr<CefValue> value) {
  if (!value)
    return nullptr;
  CefRefPtr<ValueImpl> copy = new ValueImpl();
  switch (value->GetType()) {
    case VTYPE_BOOL:
      copy->SetBool(value->GetBool());
      break;
    case VTYPE_INT:
      copy->SetInt(value->GetInt());
      break;
    case VTYPE_DOUBLE:
      copy->SetDouble(value->GetDouble());
      break;
    case VTYPE_STRING:
      copy->SetString(value->GetString());
      break;
    case VTYPE_BINARY:
      copy->SetBinary(value->GetBinary());
      break;
    case VTYPE_DICTIONARY:
      copy->SetDictionary(value->GetDictionary());
      break;
    case VTYPE_LIST:
      copy->SetList(value->GetList());
      break;
    default:
      break;
  }
  return copy;
}

CefRefPtr<ValueImpl> ValueImpl::CopyOf(CefRefPtr<CefListValue> list) {
  if (!list)
    return nullptr;
  CefRefPtr<ValueImpl> copy = new ValueImpl();
  copy->SetList(list);
  return copy;
}

CefRefPtr<ValueImpl> ValueImpl::CopyOf(CefRefPtr<CefDictionaryValue> dictionary) {
  if (!dictionary)
    return nullptr;
  CefRefPtr<ValueImpl> copy = new ValueImpl();
  copy->SetDictionary(dictionary);
  return copy;
}

bool ValueImpl::IsEqual(CefRefPtr<CefValue> that) {
  if (!that || that->GetType() != type_)
    return false;
  switch (type_) {
    case VTYPE_BOOL:
      return bool_ == that->GetBool();
    case VTYPE_INT:
      return int_ == that->GetInt();
    case VTYPE_DOUBLE:
      return double_ == that->GetDouble();
    case VTYPE_STRING:
      return string_ == that->GetString().ToString();
    case VTYPE_BINARY:
      return binary_->IsEqual(that->GetBinary());
    case VTYPE_DICTIONARY:
      return dictionary_->IsEqual(that->GetDictionary());
    case VTYPE_LIST:
      return list_->IsEqual(that->GetList());
    default:
      return true;
  }
}

CefRefPtr<CefValue> ValueImpl::Copy() {
  return CopyOf(CefRefPtr<CefValue>(this));
}

double ValueImpl::GetDouble() {
  if (type_ == VTYPE_DOUBLE)
    return double_;
  return type_ == VTYPE_INT ? int_ : 0;
}

CefString ValueImpl::GetString() {
  return type_ == VTYPE_STRING ? CefString(string_) : CefString();
}

CefRefPtr<CefBinaryValue> ValueImpl::GetBinary() {
  return type_ == VTYPE_BINARY ? binary_ : nullptr;
}

CefRefPtr<CefDictionaryValue> ValueImpl::GetDictionary() {
  return type_ == VTYPE_DICTIONARY ? dictionary_.get() : nullptr;
}

CefRefPtr<CefListValue> ValueImpl::GetList() {
  return type_ == VTYPE_LIST ? list_.get() : nullptr;
}

void ValueImpl::Reset(CefValueType type) {
  type_ = type;
  bool_ = false;
  int_ = 0;
  double_ = 0;
  string_.clear();
  binary_ = nullptr;
  list_ = nullptr;
  dictionary_ = nullptr;
}

bool ValueImpl::SetNull() {
  Reset(VTYPE_NULL);
  return true;
}

bool ValueImpl::SetBool(bool value) {
  Reset(VTYPE_BOOL);
  bool_ = value;
  return true;
}

bool ValueImpl::SetInt(int value) {
  Reset(VTYPE_INT);
  int_ = value;
  return true;
}

bool ValueImpl::SetDouble(double value) {
  Reset(VTYPE_DOUBLE);
  double_ = value;
  return true;
}

bool ValueImpl::SetString(const CefString& value) {
  Reset(VTYPE_STRING);
  string_ = value.ToString();
  return true;
}

bool ValueImpl::SetBinary(CefRefPtr<CefBinaryValue> value) {
  if (!value)
    return false;
  CefRefPtr<CefBinaryValue> copy = value->Copy();
  Reset(VTYPE_BINARY);
  binary_ = copy;
  return true;
}

bool ValueImpl::SetDictionary(CefRefPtr<CefDictionaryValue> value) {
  if (!value)
    return false;
  CefRefPtr<CefDictionaryValue> copy = value->Copy(false);
  Reset(VTYPE_DICTIONARY);
  dictionary_ = static_cast<DictionaryValueImpl*>(copy.get());
  dictionary_->set_owned();
  return true;
}

bool ValueImpl::SetList(CefRefPtr<CefListValue> value) {
  if (!value)
    return false;
  CefRefPtr<CefListValue> copy = value->Copy();
  Reset(VTYPE_LIST);
  list_ = static_cast<ListValueImpl*>(copy.get());
  list_->set_owned();
  return true;
}

// ListValueImpl

bool ListValueImpl::IsEqual(CefRefPtr<CefListValue> that) {
  if (!that || that->GetSize() != items_.size())
    return false;
  for (size_t i = 0; i < items_.size(); ++i) {
    if (!items_[i]->IsEqual(that->GetValue(i)))
      return false;
  }
  return true;
}

CefRefPtr<CefListValue> ListValueImpl::Copy() {
  CefRefPtr<ListValueImpl> copy = new ListValueImpl();
  for (const auto& item : items_) {
    CefRefPtr<ValueImpl> value = ValueImpl::CopyOf(CefRefPtr<CefValue>(item.get()));
    value->set_owned();
    copy->items_.push_back(value);
  }
  return copy.get();
}

bool ListValueImpl::SetSize(size_t size) {
  while (items_.size() < size) {
    items_.push_back(new ValueImpl());
    items_.back()->set_owned();
  }
  items_.resize(size);
  return true;
}

bool ListValueImpl::Clear() {
  items_.clear();
  return true;
}

bool ListValueImpl::Remove(size_t index) {
  if (index >= items_.size())
    return false;
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
  return true;
}

CefValueType ListValueImpl::GetType(size_t index) {
  return At(index) ? At(index)->GetType() : VTYPE_INVALID;
}

CefRefPtr<CefValue> ListValueImpl::GetValue(size_t index) {
  return At(index);
}

CefString ListValueImpl::GetString(size_t index) {
  return At(index) ? At(index)->GetString() : CefString();
}

CefRefPtr<CefBinaryValue> ListValueImpl::GetBinary(size_t index) {
  return At(index) ? At(index)->GetBinary() : nullptr;
}

CefRefPtr<CefDictionaryValue> ListValueImpl::GetDictionary(size_t index) {
  return At(index) ? At(index)->GetDictionary() : nullptr;
}

CefRefPtr<CefListValue> ListValueImpl::GetList(size_t index) {
  return At(index) ? At(index)->GetList() : nullptr;
}

ValueImpl* ListValueImpl::Slot(size_t index) {
  if (index >= items_.size())
    SetSize(index + 1);
  return items_[index].get();
}

bool ListValueImpl::Store(size_t index, CefRefPtr<ValueImpl> value) {
  if (!value)
    return false;
  Slot(index);
  value->set_owned();
  items_[index] = value;
  return true;
}

bool ListValueImpl::SetValue(size_t index, CefRefPtr<CefValue> value) {
  return Store(index, ValueImpl::CopyOf(value));
}
bool ListValueImpl::SetNull(size_t index) {
  return Slot(index)->SetNull();
}
bool ListValueImpl::SetBool(size_t index, bool value) {
  return Slot(index)->SetBool(value);
}
bool ListValueImpl::SetInt(size_t index, int value) {
  return Slot(index)->SetInt(value);
}
bool ListValueImpl::SetDouble(size_t index, double value) {
  return Slot(index)->SetDouble(value);
}
bool ListValueImpl::SetString(size_t index, const CefString& value) {
  return Slot(index)->SetString(value);
}
bool ListValueImpl::SetBinary(size_t index, CefRefPtr<CefBinaryValue> value) {
  return value && Slot(index)->SetBinary(value);
}
bool ListValueImpl::SetDictionary(size_t index, CefRefPtr<CefDictionaryValue> value) {
  return Store(index, ValueImpl::CopyOf(value));
}
bool ListValueImpl::SetList(size_t index, CefRefPtr<CefListValue> value) {
  return Store(index, ValueImpl::CopyOf(value));
}

// DictionaryValueImpl

bool DictionaryValueImpl::IsEqual(CefRefPtr<CefDictionaryValue> that) {
  if (!that || that->GetSize() != items_.size())
    return false;
  for (const auto& item : items_) {
    if (!item.second->IsEqual(that->GetValue(item.first)))
      return false;
  }
  return true;
}

CefRefPtr<CefDictionaryValue> DictionaryValueImpl::Copy(bool exclude_empty_children) {
  CefRefPtr<DictionaryValueImpl> copy = new DictionaryValueImpl();
  for (const auto& item : items_) {
    ValueImpl* v = item.second.get();
    if (exclude_empty_children &&
        ((v->GetType() == VTYPE_LIST && v->GetList()->GetSize() == 0) ||
         (v->GetType() == VTYPE_DICTIONARY && v->GetDictionary()->GetSize() == 0))) {
      continue;
    }
    CefRefPtr<ValueImpl> value = ValueImpl::CopyOf(CefRefPtr<CefValue>(v));
    value->set_owned();
    copy->items_[item.first] = value;
  }
  return copy.get();
}

bool DictionaryValueImpl::Clear() {
  items_.clear();
  return true;
}

bool DictionaryValueImpl::GetKeys(KeyList& keys) {
  keys.clear();
  for (const auto& item : items_)
    keys.emplace_back(item.first);
  return true;
}

ValueImpl* DictionaryValueImpl::At(const CefString& key) {
  auto it = items_.find(key.ToString());
  return it == items_.end() ? nullptr : it->second.get();
}

ValueImpl* DictionaryValueImpl::Slot(const CefString& key) {
  CefRefPtr<ValueImpl>& slot = items_[key.ToString()];
  if (!slot) {
    slot = new ValueImpl();
    slot->set_owned();
  }
  return slot.get();
}

bool DictionaryValueImpl::Store(const CefString& key, CefRefPtr<ValueImpl> value) {
  if (!value)
    return false;
  value->set_owned();
  items_[key.ToString()] = value;
  return true;
}

CefValueType DictionaryValueImpl::GetType(const CefString& key) {
  return At(key) ? At(key)->GetType() : VTYPE_INVALID;
}

CefRefPtr<CefValue> DictionaryValueImpl::GetValue(const CefString& key) {
  return At(key);
}

CefString DictionaryValueImpl::GetString(const CefString& key) {
  return At(key) ? At(key)->GetString() : CefString();
}

CefRefPtr<CefBinaryValue> DictionaryValueImpl::GetBinary(const CefString& key) {
  return At(key) ? At(key)->GetBinary() : nullptr;
}

CefRefPtr<CefDictionaryValue> DictionaryValueImpl::GetDictionary(const CefString& key) {
  return At(key) ? At(key)->GetDictionary() : nullptr;
}

CefRefPtr<CefListValue> DictionaryValueImpl::GetList(const CefString& key) {
  return At(key) ? At(key)->GetList() : nullptr;
}

bool DictionaryValueImpl::SetValue(const CefString& key, CefRefPtr<CefValue> value) {
  return Store(key, ValueImpl::CopyOf(value));
}
bool DictionaryValueImpl::SetNull(const CefString& key) {
  return Slot(key)->SetNull();
}
bool DictionaryValueImpl::SetBool(const CefString& key, bool value) {
  return Slot(key)->SetBool(value);
}
bool DictionaryValueImpl::SetInt(const CefString& key, int value) {
  return Slot(key)->SetInt(value);
}
bool DictionaryValueImpl::SetDouble(const CefString& key, double value) {
  return Slot(key)->SetDouble(value);
}
bool DictionaryValueImpl::SetString(const CefString& key, const CefString& value) {
  return Slot(key)->SetString(value);
}
bool DictionaryValueImpl::SetBinary(const CefString& key, CefRefPtr<CefBinaryValue> value) {
  return value && Slot(key)->SetBinary(value);
}
bool DictionaryValueImpl::SetDictionary(const CefString& key, CefRefPtr<CefDictionaryValue> value) {
  return Store(key, ValueImpl::CopyOf(value));
}
bool DictionaryValueImpl::SetList(const CefString& key, CefRefPtr<CefListValue> value) {
  return Store(key, ValueImpl::CopyOf(value));
}

}  // namespace cef_internal

CefRefPtr<CefValue> CefValue::Create() {
  return new cef_internal::ValueImpl();
}

CefRefPtr<CefBinaryValue> CefBinaryValue::Create(const void* data, size_t data_size) {
  return new cef_internal::BinaryValueImpl(data, data_size);
}

CefRefPtr<CefListValue> CefListValue::Create() {
  return new cef_internal::ListValueImpl();
}

CefRefPtr<CefDictionaryValue> CefDictionaryValue::Create() {
  return new cef_internal::DictionaryValueImpl();
}
