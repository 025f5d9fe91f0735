/*
 * Implements CEF's value objects: single values, binaries, and lists and dictionaries that can
 * nest. The element setters of a list or dictionary build a Datum and end in Put, which marks
 * complex data as owned and releases what the slot held. Getters go through At and return simple
 * data by value but complex data as the stored object. Complex input first passes through Admit
 * for typed handles or Share for a CefValue, so that one object never sits in two containers and
 * no container ends up inside itself. Both can change the caller's object, so validity is checked
 * before either runs.
 */
#include "platform/cef/src/values_impl.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace cef_internal {
namespace {

// Leaves the payload fields at their defaults for the caller to fill in; used alone with
// VTYPE_NULL it gives a complete null datum.
Datum Simple(CefValueType type) {
  Datum datum;
  datum.type = type;
  return datum;
}

Datum BoolDatum(bool value) {
  Datum datum = Simple(VTYPE_BOOL);
  datum.boolean = value;
  return datum;
}

Datum IntDatum(int value) {
  Datum datum = Simple(VTYPE_INT);
  datum.integer = value;
  return datum;
}

Datum DoubleDatum(double value) {
  Datum datum = Simple(VTYPE_DOUBLE);
  datum.number = value;
  return datum;
}

// The text is kept as the UTF-8 std::string that ToString gives and becomes a CefString again on
// each read.
Datum StringDatum(const CefString& value) {
  Datum datum = Simple(VTYPE_STRING);
  datum.text = value.ToString();
  return datum;
}

// An integer widens, so a stored 3 reads as 3.0, while GetInt on a stored 3.0 gives 0. A null
// pointer, which At returns for a missing entry, and data of other types read as 0, so GetType is
// needed to tell them from a real zero.
double AsDouble(const Datum* datum) {
  if (!datum)
    return 0;
  if (datum->type == VTYPE_DOUBLE)
    return datum->number;
  return datum->type == VTYPE_INT ? datum->integer : 0;
}

// A datum that leaves its container is on its own again.
void Disown(const Datum& datum) {
  // With the flag left on, a handle that outlives the container would be cloned instead of moved
  // the next time it is stored.
  if (datum.state())
    datum.state()->set_owned(false);
}

// What a container's Set<Binary|List|Dictionary> stores: the handle's own data
// when nothing owns it (the handle then becomes invalid), otherwise a copy.
// A container stored into itself or into its own descendant is a copy too.
template <typename T>
CefRefPtr<T> Admit(T* value, const void* container) {
  // For a free list stored into itself, Reaches is true at once, so a clone goes in and the list
  // stays valid; detaching would invalidate the container in the middle of its own setter. A
  // parent moved into its descendant would form a reference cycle that is never released and that
  // Reaches and Clone would follow without end.
  if (value->state().owned() || value->Reaches(container))
    return value->Clone();
  return value->Detach();
}

// What a container's SetValue stores: simple data copied, complex data shared
// with the value. Data another container owns is copied, and the value then
// refers to the copy, so that changes through it still reach this container.
bool Share(const CefRefPtr<CefValue>& value, const void* container, Datum* out) {
  if (!value || !value->IsValid())
    return false;
  ValueImpl* impl = ValueImpl::Unwrap(value);
  // This copy is shallow: a list or dictionary in it is still the value's own object, which is how
  // later edits through the value reach the container.
  Datum datum = impl->datum();
  if (datum.state() && (datum.state()->owned() || datum.Reaches(container))) {
    datum = datum.DeepCopy();
    // Suppose list A owns a child and the value from A.GetValue(0) is stored in list B. The child
    // is cloned, the value and B's slot both refer to the clone, and A keeps the original. Without
    // this step the value would go on editing A's child.
    impl->Rebind(datum);
  }
  *out = std::move(datum);
  return true;
}

}  // namespace

// Datum

Datum Datum::Of(CefRefPtr<BinaryValueImpl> value) {
  // Only the reference is taken here; the owned flag is left for Put or Clone to set.
  Datum datum = Simple(VTYPE_BINARY);
  datum.binary = value;
  return datum;
}

Datum Datum::Of(CefRefPtr<ListValueImpl> value) {
  Datum datum = Simple(VTYPE_LIST);
  datum.list = value;
  return datum;
}

Datum Datum::Of(CefRefPtr<DictionaryValueImpl> value) {
  Datum datum = Simple(VTYPE_DICTIONARY);
  datum.dictionary = value;
  return datum;
}

// At most one of the three references is set, so the order of these tests does not matter.
ComplexState* Datum::state() const {
  if (binary)
    return &binary->state();
  if (list)
    return &list->state();
  return dictionary ? &dictionary->state() : nullptr;
}

// Nested data is cloned level by level, because a container's Clone calls DeepCopy on its items.
// Clone marks the children as owned but leaves the top object free, so the code that stores the
// result must set that flag itself.
Datum Datum::DeepCopy() const {
  if (binary)
    return Of(binary->Clone());
  if (list)
    return Of(list->Clone());
  if (dictionary)
    return Of(dictionary->Clone());
  return *this;
}

bool Datum::Equals(const Datum& that) const {
  if (type != that.type || !IsValid() || !that.IsValid())
    return false;
  switch (type) {
    case VTYPE_BOOL:
      return boolean == that.boolean;
    case VTYPE_INT:
      return integer == that.integer;
    case VTYPE_DOUBLE:
      // Plain floating-point comparison, so a NaN is unequal to itself.
      return number == that.number;
    case VTYPE_STRING:
      return text == that.text;
    case VTYPE_BINARY:
      return binary->IsEqual(that.binary.get());
    case VTYPE_DICTIONARY:
      return dictionary->IsEqual(that.dictionary.get());
    case VTYPE_LIST:
      return list->IsEqual(that.list.get());
    // Two nulls end up here and count as equal.
    default:
      return true;
  }
}

// Containers are compared by address and searched recursively. The search ends because Admit and
// Share keep cycles out. Simple data and binaries contain nothing and give false.
bool Datum::Reaches(const void* container) const {
  if (list)
    return list->Reaches(container);
  return dictionary && dictionary->Reaches(container);
}

// BinaryValueImpl

CefRefPtr<BinaryValueImpl> BinaryValueImpl::Detach() {
  CefRefPtr<BinaryValueImpl> moved = new BinaryValueImpl(std::move(bytes_));
  // GetSize and GetData read bytes_ without checking validity, so it has to be empty for an
  // invalid handle to report 0.
  bytes_.clear();
  state_.Invalidate();
  return moved;
}

bool BinaryValueImpl::IsEqual(CefRefPtr<CefBinaryValue> that) {
  // Sizes are compared before memcmp so that it stays inside both buffers, and it is skipped for
  // empty binaries, whose data pointers may be null.
  return IsValid() && that && that->IsValid() && that->GetSize() == bytes_.size() &&
         (bytes_.empty() || std::memcmp(that->GetRawData(), bytes_.data(), bytes_.size()) == 0);
}

CefRefPtr<CefBinaryValue> BinaryValueImpl::Copy() {
  return IsValid() ? Clone() : nullptr;
}

size_t BinaryValueImpl::GetData(void* buffer, size_t buffer_size, size_t data_offset) {
  // Turning away an offset at or past the end keeps the unsigned subtraction below from wrapping.
  // A detached binary has no bytes, so it returns here too.
  if (!buffer || data_offset >= bytes_.size())
    return 0;
  // With 10 bytes, offset 8 and a 4-byte buffer this is min(4, 2), so 2 bytes are copied and 2 is
  // returned.
  const size_t n = std::min(buffer_size, bytes_.size() - data_offset);
  std::memcpy(buffer, bytes_.data() + data_offset, n);
  return n;
}

// ValueImpl

bool ValueImpl::IsSame(CefRefPtr<CefValue> that) {
  if (!that || !IsValid())
    return false;
  if (that.get() == this)
    return true;
  // A container's GetValue wraps the item in a new ValueImpl on each call, so identity of complex
  // data is judged by the address of its state. Two wrappers of one stored list are the same; two
  // wrappers of a stored integer are not, though IsEqual holds for them.
  ComplexState* mine = datum_.state();
  return mine && mine == ValueImpl::Unwrap(that)->datum_.state();
}

bool ValueImpl::IsEqual(CefRefPtr<CefValue> that) {
  return that && datum_.Equals(ValueImpl::Unwrap(that)->datum_);
}

double ValueImpl::GetDouble() {
  return AsDouble(&datum_);
}

CefString ValueImpl::GetString() {
  return datum_.type == VTYPE_STRING ? CefString(datum_.text) : CefString();
}

CefRefPtr<CefBinaryValue> ValueImpl::GetBinary() {
  return datum_.binary.get();
}

CefRefPtr<CefDictionaryValue> ValueImpl::GetDictionary() {
  // Hands out the referenced object itself, so edits through it show in this value and in a
  // container that shares it. The reference is null when the value has another type.
  return datum_.dictionary.get();
}

CefRefPtr<CefListValue> ValueImpl::GetList() {
  return datum_.list.get();
}

// The setters replace only this value's Datum. A value that came from a container's GetValue
// thereby stops referring to the stored item, which keeps its data and owned flag; changing the
// slot takes a SetValue on the container.
bool ValueImpl::SetNull() {
  datum_ = Simple(VTYPE_NULL);
  return true;
}

bool ValueImpl::SetBool(bool value) {
  datum_ = BoolDatum(value);
  return true;
}

bool ValueImpl::SetInt(int value) {
  datum_ = IntDatum(value);
  return true;
}

bool ValueImpl::SetDouble(double value) {
  datum_ = DoubleDatum(value);
  return true;
}

bool ValueImpl::SetString(const CefString& value) {
  datum_ = StringDatum(value);
  return true;
}

bool ValueImpl::SetBinary(CefRefPtr<CefBinaryValue> value) {
  if (!value || !value->IsValid())
    return false;
  // The handle stays valid and is shared with this value, and its owned flag is left alone. The
  // cast relies on the handle being a BinaryValueImpl, as those from CefBinaryValue::Create are.
  datum_ = Datum::Of(static_cast<BinaryValueImpl*>(value.get()));
  return true;
}

bool ValueImpl::SetDictionary(CefRefPtr<CefDictionaryValue> value) {
  if (!value || !value->IsValid())
    return false;
  datum_ = Datum::Of(static_cast<DictionaryValueImpl*>(value.get()));
  return true;
}

bool ValueImpl::SetList(CefRefPtr<CefListValue> value) {
  if (!value || !value->IsValid())
    return false;
  datum_ = Datum::Of(static_cast<ListValueImpl*>(value.get()));
  return true;
}

// ListValueImpl

ListValueImpl::~ListValueImpl() {
  // Children may outlive the list through handles from GetList or GetValue, and from here on they
  // can be moved into another container. After Detach the list is empty and this loop does
  // nothing.
  for (const Datum& item : items_)
    Disown(item);
}

CefRefPtr<ListValueImpl> ListValueImpl::Clone() const {
  CefRefPtr<ListValueImpl> copy = new ListValueImpl();
  copy->items_.reserve(items_.size());
  for (const Datum& item : items_) {
    copy->items_.push_back(item.DeepCopy());
    // DeepCopy returns a free object, and this records that it now belongs to the copy. Without
    // the flag, storing a handle to that child elsewhere would detach it and leave the copy with
    // an invalid item.
    if (copy->items_.back().state())
      copy->items_.back().state()->set_owned(true);
  }
  return copy;
}

CefRefPtr<ListValueImpl> ListValueImpl::Detach() {
  CefRefPtr<ListValueImpl> moved = new ListValueImpl();
  // The children keep their owned flags, since they only change parent. Emptying this list also
  // keeps its destructor from disowning items that now live in the new one.
  moved->items_.swap(items_);
  state_.Invalidate();
  return moved;
}

bool ListValueImpl::Reaches(const void* container) const {
  if (container == this)
    return true;
  return std::any_of(items_.begin(), items_.end(),
                     [container](const Datum& item) { return item.Reaches(container); });
}

bool ListValueImpl::IsEqual(CefRefPtr<CefListValue> that) {
  auto* other = static_cast<ListValueImpl*>(that.get());
  if (!IsValid() || !other || !other->IsValid() || other->items_.size() != items_.size())
    return false;
  for (size_t i = 0; i < items_.size(); ++i) {
    if (!items_[i].Equals(other->items_[i]))
      return false;
  }
  return true;
}

CefRefPtr<CefListValue> ListValueImpl::Copy() {
  return IsValid() ? Clone() : nullptr;
}

bool ListValueImpl::SetSize(size_t size) {
  if (!IsValid())
    return false;
  // Shrinking 5 items to 2 disowns items 2, 3 and 4 before resize drops them. Growing skips the
  // loop and appends default Datums, which read as VTYPE_NULL.
  for (size_t i = size; i < items_.size(); ++i)
    Disown(items_[i]);
  items_.resize(size);
  return true;
}

bool ListValueImpl::Remove(size_t index) {
  if (!IsValid() || index >= items_.size())
    return false;
  // Must come before erase, which destroys the Datum; later items then move down by one index.
  Disown(items_[index]);
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
  return true;
}

// An invalid list has no items, so the getters need no validity check of their own. The pointer is
// good only until items_ changes.
const Datum* ListValueImpl::At(size_t index) const {
  return index < items_.size() ? &items_[index] : nullptr;
}

bool ListValueImpl::Put(size_t index, Datum datum) {
  if (!IsValid())
    return false;
  // Writing index 3 of a one-item list grows it to 4 items and leaves indexes 1 and 2 as
  // VTYPE_NULL.
  if (index >= items_.size())
    items_.resize(index + 1);
  Disown(items_[index]);
  if (datum.state())
    datum.state()->set_owned(true);
  items_[index] = std::move(datum);
  return true;
}

// VTYPE_INVALID means the index is past the end, whereas a null or padded item gives VTYPE_NULL.
CefValueType ListValueImpl::GetType(size_t index) {
  return At(index) ? At(index)->type : VTYPE_INVALID;
}

// The wrapper holds a shallow copy: editing a nested list through it changes this list, while
// calling SetInt on it does not.
CefRefPtr<CefValue> ListValueImpl::GetValue(size_t index) {
  return At(index) ? new ValueImpl(*At(index)) : nullptr;
}

bool ListValueImpl::GetBool(size_t index) {
  return At(index) && At(index)->type == VTYPE_BOOL && At(index)->boolean;
}

int ListValueImpl::GetInt(size_t index) {
  return At(index) && At(index)->type == VTYPE_INT ? At(index)->integer : 0;
}

double ListValueImpl::GetDouble(size_t index) {
  return AsDouble(At(index));
}

CefString ListValueImpl::GetString(size_t index) {
  return At(index) && At(index)->type == VTYPE_STRING ? CefString(At(index)->text) : CefString();
}

CefRefPtr<CefBinaryValue> ListValueImpl::GetBinary(size_t index) {
  return At(index) ? At(index)->binary.get() : nullptr;
}

CefRefPtr<CefDictionaryValue> ListValueImpl::GetDictionary(size_t index) {
  return At(index) ? At(index)->dictionary.get() : nullptr;
}

CefRefPtr<CefListValue> ListValueImpl::GetList(size_t index) {
  return At(index) ? At(index)->list.get() : nullptr;
}

bool ListValueImpl::SetValue(size_t index, CefRefPtr<CefValue> value) {
  Datum datum;
  // Validity is tested first because Share may rebind the value, which must not happen when
  // nothing can be stored.
  return IsValid() && Share(value, this, &datum) && Put(index, std::move(datum));
}
bool ListValueImpl::SetNull(size_t index) {
  return Put(index, Simple(VTYPE_NULL));
}
bool ListValueImpl::SetBool(size_t index, bool value) {
  return Put(index, BoolDatum(value));
}
bool ListValueImpl::SetInt(size_t index, int value) {
  return Put(index, IntDatum(value));
}
bool ListValueImpl::SetDouble(size_t index, double value) {
  return Put(index, DoubleDatum(value));
}
bool ListValueImpl::SetString(size_t index, const CefString& value) {
  return Put(index, StringDatum(value));
}
bool ListValueImpl::SetBinary(size_t index, CefRefPtr<CefBinaryValue> value) {
  // Put checks validity too, but only after its argument is evaluated, and by then Admit may have
  // detached the caller's handle.
  return IsValid() && value && value->IsValid() &&
         Put(index, Datum::Of(Admit(static_cast<BinaryValueImpl*>(value.get()), this)));
}
bool ListValueImpl::SetDictionary(size_t index, CefRefPtr<CefDictionaryValue> value) {
  return IsValid() && value && value->IsValid() &&
         Put(index, Datum::Of(Admit(static_cast<DictionaryValueImpl*>(value.get()), this)));
}
bool ListValueImpl::SetList(size_t index, CefRefPtr<CefListValue> value) {
  return IsValid() && value && value->IsValid() &&
         Put(index, Datum::Of(Admit(static_cast<ListValueImpl*>(value.get()), this)));
}

// DictionaryValueImpl

DictionaryValueImpl::~DictionaryValueImpl() {
  for (const auto& item : items_)
    Disown(item.second);
}

CefRefPtr<DictionaryValueImpl> DictionaryValueImpl::Clone(bool exclude_empty_children) const {
  CefRefPtr<DictionaryValueImpl> copy = new DictionaryValueImpl();
  for (const auto& item : items_) {
    const Datum& v = item.second;
    // With the flag set, entries whose list or dictionary has no elements are left out; nulls,
    // empty strings and empty binaries stay.
    if (exclude_empty_children &&
        ((v.list && v.list->GetSize() == 0) || (v.dictionary && v.dictionary->GetSize() == 0))) {
      continue;
    }
    Datum& stored = copy->items_[item.first] = v.DeepCopy();
    if (stored.state())
      stored.state()->set_owned(true);
  }
  return copy;
}

CefRefPtr<DictionaryValueImpl> DictionaryValueImpl::Detach() {
  CefRefPtr<DictionaryValueImpl> moved = new DictionaryValueImpl();
  moved->items_.swap(items_);
  state_.Invalidate();
  return moved;
}

bool DictionaryValueImpl::Reaches(const void* container) const {
  if (container == this)
    return true;
  return std::any_of(items_.begin(), items_.end(),
                     [container](const auto& item) { return item.second.Reaches(container); });
}

bool DictionaryValueImpl::IsEqual(CefRefPtr<CefDictionaryValue> that) {
  auto* other = static_cast<DictionaryValueImpl*>(that.get());
  if (!IsValid() || !other || !other->IsValid() || other->items_.size() != items_.size())
    return false;
  for (const auto& item : items_) {
    // Sizes already match, so finding each key of this dictionary in the other proves that the key
    // sets are equal; {a, b} against {a, c} fails at b.
    const Datum* theirs = other->At(item.first);
    if (!theirs || !item.second.Equals(*theirs))
      return false;
  }
  return true;
}

CefRefPtr<CefDictionaryValue> DictionaryValueImpl::Copy(bool exclude_empty_children) {
  return IsValid() ? Clone(exclude_empty_children) : nullptr;
}

bool DictionaryValueImpl::Clear() {
  if (!IsValid())
    return false;
  for (const auto& item : items_)
    Disown(item.second);
  items_.clear();
  return true;
}

bool DictionaryValueImpl::GetKeys(KeyList& keys) {
  // Earlier contents are dropped even if the call then returns false. Keys come out in the map's
  // sorted order, not in order of insertion.
  keys.clear();
  for (const auto& item : items_)
    keys.emplace_back(item.first);
  return IsValid();
}

bool DictionaryValueImpl::Remove(const CefString& key) {
  // A detached dictionary has no entries, so the search fails and no separate validity check is
  // needed.
  auto it = items_.find(key.ToString());
  if (it == items_.end())
    return false;
  Disown(it->second);
  items_.erase(it);
  return true;
}

const Datum* DictionaryValueImpl::At(const CefString& key) const {
  auto it = items_.find(key.ToString());
  return it == items_.end() ? nullptr : &it->second;
}

bool DictionaryValueImpl::Put(const CefString& key, Datum datum) {
  if (!IsValid())
    return false;
  if (datum.state())
    datum.state()->set_owned(true);
  // A new key gets a default Datum, which has no state for Disown to clear, so insertion and
  // replacement share one path.
  Datum& slot = items_[key.ToString()];
  Disown(slot);
  slot = std::move(datum);
  return true;
}

CefValueType DictionaryValueImpl::GetType(const CefString& key) {
  return At(key) ? At(key)->type : VTYPE_INVALID;
}

CefRefPtr<CefValue> DictionaryValueImpl::GetValue(const CefString& key) {
  return At(key) ? new ValueImpl(*At(key)) : nullptr;
}

bool DictionaryValueImpl::GetBool(const CefString& key) {
  return At(key) && At(key)->type == VTYPE_BOOL && At(key)->boolean;
}

int DictionaryValueImpl::GetInt(const CefString& key) {
  return At(key) && At(key)->type == VTYPE_INT ? At(key)->integer : 0;
}

double DictionaryValueImpl::GetDouble(const CefString& key) {
  return AsDouble(At(key));
}

CefString DictionaryValueImpl::GetString(const CefString& key) {
  return At(key) && At(key)->type == VTYPE_STRING ? CefString(At(key)->text) : CefString();
}

CefRefPtr<CefBinaryValue> DictionaryValueImpl::GetBinary(const CefString& key) {
  return At(key) ? At(key)->binary.get() : nullptr;
}

CefRefPtr<CefDictionaryValue> DictionaryValueImpl::GetDictionary(const CefString& key) {
  return At(key) ? At(key)->dictionary.get() : nullptr;
}

CefRefPtr<CefListValue> DictionaryValueImpl::GetList(const CefString& key) {
  return At(key) ? At(key)->list.get() : nullptr;
}

bool DictionaryValueImpl::SetValue(const CefString& key, CefRefPtr<CefValue> value) {
  Datum datum;
  return IsValid() && Share(value, this, &datum) && Put(key, std::move(datum));
}
bool DictionaryValueImpl::SetNull(const CefString& key) {
  return Put(key, Simple(VTYPE_NULL));
}
bool DictionaryValueImpl::SetBool(const CefString& key, bool value) {
  return Put(key, BoolDatum(value));
}
bool DictionaryValueImpl::SetInt(const CefString& key, int value) {
  return Put(key, IntDatum(value));
}
bool DictionaryValueImpl::SetDouble(const CefString& key, double value) {
  return Put(key, DoubleDatum(value));
}
bool DictionaryValueImpl::SetString(const CefString& key, const CefString& value) {
  return Put(key, StringDatum(value));
}
bool DictionaryValueImpl::SetBinary(const CefString& key, CefRefPtr<CefBinaryValue> value) {
  // After a successful store, a handle that was free is invalid, and the stored object has to be
  // fetched with GetBinary. A handle owned elsewhere stays valid and still refers to the other
  // container's data.
  return IsValid() && value && value->IsValid() &&
         Put(key, Datum::Of(Admit(static_cast<BinaryValueImpl*>(value.get()), this)));
}
bool DictionaryValueImpl::SetDictionary(const CefString& key, CefRefPtr<CefDictionaryValue> value) {
  return IsValid() && value && value->IsValid() &&
         Put(key, Datum::Of(Admit(static_cast<DictionaryValueImpl*>(value.get()), this)));
}
bool DictionaryValueImpl::SetList(const CefString& key, CefRefPtr<CefListValue> value) {
  return IsValid() && value && value->IsValid() &&
         Put(key, Datum::Of(Admit(static_cast<ListValueImpl*>(value.get()), this)));
}

}  // namespace cef_internal

// The default Datum makes the new value a valid VTYPE_NULL.
CefRefPtr<CefValue> CefValue::Create() {
  return new cef_internal::ValueImpl();
}

CefRefPtr<CefBinaryValue> CefBinaryValue::Create(const void* data, size_t data_size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  // The bytes are copied, so the caller's buffer need not outlive the call. A null data pointer
  // gives a valid, empty binary whatever data_size says.
  return new cef_internal::BinaryValueImpl(
      std::vector<unsigned char>(bytes, bytes + (data ? data_size : 0)));
}

CefRefPtr<CefListValue> CefListValue::Create() {
  return new cef_internal::ListValueImpl();
}

CefRefPtr<CefDictionaryValue> CefDictionaryValue::Create() {
  return new cef_internal::DictionaryValueImpl();
}
