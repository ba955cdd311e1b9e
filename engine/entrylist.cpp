#include "engine/entrylist.h"

#include "app/elementflags.h"
#include "app/upublic.h"

std::vector<FormEntry> BuildEntryList(const std::vector<StoredElement> &elements) {
    std::vector<FormEntry> entries;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const StoredElement &e = elements[i];
        if (GetBit(e.flg, kFlagToggle) && !GetBit(e.flg, kFlagOn))
            continue;
        if (GetBit(e.flg, kFlagSubmitter) && !GetBit(e.flg, kFlagPressed))
            continue;
        FormEntry entry;
        entry.name = e.name;
        entry.value = e.value;
        entry.element = i;
        entry.isFile = GetBits(e.flg, 1, 5) == 12;
        entries.push_back(std::move(entry));
    }
    return entries;
}

bool ReadUploadFile(FormEntry &entry, std::string *error) {
    (void)entry;
    (void)error;
    return true;
}
