/*
 * Keeps the first target given for an id in a linear-probing table whose size is a power of two;
 * as at most half of its slots are in use, a probe reaches either the key or a free slot.
 */
#include "extract/idtable.h"

#include <functional>

IdTable::IdTable(std::size_t expected) {
    std::size_t size = 64;
    while (size < expected * 2)
        size *= 2;
    slots_.resize(size);
}

std::size_t IdTable::PlaceOf(std::string_view key) const {
    // The mask wraps the probe round the end: with 64 slots, slot 63 is followed by slot 0.
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = std::hash<std::string_view>()(key) & mask;; i = (i + 1) & mask)
        if (slots_[i].key.empty() || slots_[i].key == key)
            return i;
}

void IdTable::Insert(std::string_view key, IdTarget target) {
    if (key.empty())
        return;
    if ((count_ + 1) * 2 > slots_.size())
        Grow();
    Slot &slot = slots_[PlaceOf(key)];
    if (!slot.key.empty())
        return;
    slot = {key, target};
    ++count_;
}

const IdTarget *IdTable::Find(std::string_view key) const {
    if (key.empty())
        return nullptr;
    const Slot &slot = slots_[PlaceOf(key)];
    return slot.key.empty() ? nullptr : &slot.target;
}

void IdTable::Grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    for (const Slot &s : old)
        if (!s.key.empty())
            slots_[PlaceOf(s.key)] = s;
}
