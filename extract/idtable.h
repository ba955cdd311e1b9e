#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

// What an id names: the first element with that id in the page.
struct IdTarget {
    enum Kind { Other, Form, Control } kind = Other;
    int index = -1;
};

// The ids of a page's elements, the first element of each id kept: an open-addressing table
// of views (into the page, or into decoded text that outlives the table), so that a page of
// many ids costs one slot each and no allocation.
class IdTable {
  public:
    explicit IdTable(std::size_t expected);

    // Keeps target for key unless an earlier element has that id; an empty id is none.
    void Insert(std::string_view key, IdTarget target);
    const IdTarget *Find(std::string_view key) const;

  private:
    struct Slot {
        std::string_view key;
        IdTarget target;
    };
    std::size_t PlaceOf(std::string_view key) const;
    void Grow();

    std::vector<Slot> slots_;
    std::size_t count_ = 0;
};
