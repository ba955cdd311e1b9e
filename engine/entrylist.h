#pragma once

#include <cstddef>
#include <string>
#include <vector>

// One stored element row with its value already resolved (stored value or product value).
struct StoredElement {
    std::string name;
    std::string value;
    long long flg = 0;
};

struct FormEntry {
    std::string name;
    std::string value;        // for a file entry: the path on this computer, until read
    std::size_t element = 0;  // index into the StoredElement list it comes from
    bool isFile = false;
    std::string fileName, fileType, fileData;  // filled by the caller for file entries
};

// The entries a browser would send, in the given (page) order.
std::vector<FormEntry> BuildEntryList(const std::vector<StoredElement> &elements);

// Reads the file a file entry names; false with a reason naming the file when it cannot.
bool ReadUploadFile(FormEntry &entry, std::string *error);
