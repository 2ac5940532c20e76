#ifndef DATACENTER_HELD_GROUP_H_
#define DATACENTER_HELD_GROUP_H_

// HeldGroup<Group>: a group of record members that only some records ever
// fill, held out of line so that the others pay one pointer for it.
//
// Read through the const operators, a group never made is the default
// group (a shared default-constructed Group). Edit() makes the group (a
// default one) and hands it out to be written. Copies are deep; a moved-from
// holder reads as the default group; == compares contents, so a group never
// made equals a default one. A reference from Edit() or operator* stays
// valid until the holder is reset, assigned, moved from or destroyed.
//
// Plain value: no thread rules of its own.

#include <memory>

namespace data_center {

template <typename Group>
class HeldGroup {
 public:
  HeldGroup() = default;
  HeldGroup(const HeldGroup& other)
      : group_(other.group_ ? std::make_unique<Group>(*other.group_) : nullptr) {}
  HeldGroup& operator=(const HeldGroup& other) {
    if (this == &other)
      return *this;
    if (!other.group_)
      group_.reset();
    else if (group_)
      *group_ = *other.group_;
    else
      group_ = std::make_unique<Group>(*other.group_);
    return *this;
  }
  HeldGroup(HeldGroup&& other) noexcept = default;
  HeldGroup& operator=(HeldGroup&& other) noexcept = default;
  ~HeldGroup() = default;

  const Group& operator*() const { return group_ ? *group_ : Default(); }
  const Group* operator->() const { return group_ ? group_.get() : &Default(); }

  // The group to write, made first when it is not held.
  Group& Edit() {
    if (!group_)
      group_ = std::make_unique<Group>();
    return *group_;
  }
  bool held() const { return group_ != nullptr; }
  // Drops the group: it reads as the default group again.
  void Reset() { group_.reset(); }

  bool operator==(const HeldGroup& other) const { return **this == *other; }

  // The group every holder without one reads as.
  static const Group& Default() {
    static const Group group;
    return group;
  }

 private:
  std::unique_ptr<Group> group_;
};

}  // namespace data_center

#endif  // DATACENTER_HELD_GROUP_H_
