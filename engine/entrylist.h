#pragma once

#include <cstddef>
#include <string>
#include <vector>

// What a form sends at its defaults, built from its stored elements as the HTML standard
// builds a form's entry list. Pure: no database, no windows.

// One stored element row with its value already resolved (stored value or product value).
struct StoredElement {
    std::string name;
    std::string value;
    long long flg = 0;
};

// One name and value that the form sends.
struct FormEntry {
    std::string name;
    std::string value;        // for a file entry: the path on this computer, until read
    std::size_t element = 0;  // index into the StoredElement list it comes from
    bool isFile = false;
    std::string fileName, fileType, fileData;  // filled by the caller for file entries
};

// The entries a browser would send, in the given (page) order:
// - a check box, radio group or select marked "toggle" is sent only when marked "on";
// - a submit button only when it is the pressed one: an image button as name.x=0 and
//   name.y=0 (x=0 and y=0 without a name);
// - a file element (kind File) as a file entry whose value is the path;
// - a marked element without a name is not sent, nor one that only a browser finds or
//   presses (a selector, a step);
// - an element without these marks is sent with its value, as stored elements always
//   were (so databases made before the marks keep working).
std::vector<FormEntry> BuildEntryList(const std::vector<StoredElement> &elements);

// Reads the file a file entry names: fileName becomes its base name, fileType a content
// type by its extension (application/octet-stream when unknown), fileData its bytes. An
// empty path is the empty file part a browser sends without a chosen file. False, with
// the reason in *error, when the file is missing or cannot be read; the reason names the
// file by its file name, and only when the value is a path.
bool ReadUploadFile(FormEntry &e, std::string *error);

// The largest file a form uploads.
inline constexpr std::size_t kMaxUploadBytes = std::size_t{64} << 20;

// The content type a browser gives a file of that name, by its extension.
std::string FileContentType(const std::string &fileName);
