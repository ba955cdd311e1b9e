#include "engine/entrylist.h"

#include <filesystem>
#include <optional>
#include <string_view>

#include "app/elementflags.h"
#include "app/upublic.h"
#include "extract/ascii.h"
#include "extract/formscan.h"
#include "files/inputfile.h"

namespace {

FormEntry Entry(std::string name, std::string value, std::size_t element) {
    FormEntry e;
    e.name = std::move(name);
    e.value = std::move(value);
    e.element = element;
    return e;
}

}  // namespace

std::vector<FormEntry> BuildEntryList(const std::vector<StoredElement> &elements) {
    std::vector<FormEntry> entries;
    entries.reserve(elements.size());
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const StoredElement &e = elements[i];
        const long long kind = GetBits(e.flg, 1, kElementKindBits);
        const bool toggle = GetBit(e.flg, kFlagToggle);
        const bool submitter = GetBit(e.flg, kFlagSubmitter);
        if (toggle && !GetBit(e.flg, kFlagOn))
            continue;
        // What only a browser finds (a control without a name) or does (a click) sends nothing.
        if (GetBit(e.flg, kFlagSelector) || GetBit(e.flg, kFlagStep))
            continue;
        if (submitter && !GetBit(e.flg, kFlagPressed))
            continue;
        if (submitter && kind == KindImage) {
            const std::string prefix = e.name.empty() ? std::string() : e.name + ".";
            entries.push_back(Entry(prefix + "x", "0", i));
            entries.push_back(Entry(prefix + "y", "0", i));
            continue;
        }
        if ((toggle || submitter) && e.name.empty())
            continue;
        FormEntry entry = Entry(e.name, e.value, i);
        entry.isFile = kind == KindFile;
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Only the text after the last dot counts, in any letter case: a.tar.gz is looked up as gz and
// PHOTO.JPG as jpg. A name without a dot, or ending in one, gets the general binary type.
std::string FileContentType(const std::string &fileName) {
    static const std::pair<std::string_view, std::string_view> kTypes[] = {
        {"avif", "image/avif"},
        {"bmp", "image/bmp"},
        {"csv", "text/csv"},
        {"doc", "application/msword"},
        {"docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
        {"gif", "image/gif"},
        {"gz", "application/gzip"},
        {"htm", "text/html"},
        {"html", "text/html"},
        {"ico", "image/x-icon"},
        {"jpeg", "image/jpeg"},
        {"jpg", "image/jpeg"},
        {"json", "application/json"},
        {"mp3", "audio/mpeg"},
        {"mp4", "video/mp4"},
        {"odt", "application/vnd.oasis.opendocument.text"},
        {"ods", "application/vnd.oasis.opendocument.spreadsheet"},
        {"pdf", "application/pdf"},
        {"png", "image/png"},
        {"ppt", "application/vnd.ms-powerpoint"},
        {"pptx", "application/vnd.openxmlformats-officedocument.presentationml.presentation"},
        {"rtf", "application/rtf"},
        {"svg", "image/svg+xml"},
        {"tif", "image/tiff"},
        {"tiff", "image/tiff"},
        {"txt", "text/plain"},
        {"webm", "video/webm"},
        {"webp", "image/webp"},
        {"xls", "application/vnd.ms-excel"},
        {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
        {"xml", "text/xml"},
        {"zip", "application/zip"},
    };
    const std::size_t dot = fileName.rfind('.');
    if (dot != std::string::npos) {
        const std::string ext = AsciiLowered(fileName.substr(dot + 1));
        for (const auto &[e, type] : kTypes)
            if (ext == e)
                return std::string(type);
    }
    return "application/octet-stream";
}

bool ReadUploadFile(FormEntry &e, std::string *error) {
    e.fileData.clear();
    if (e.value.empty()) {
        e.fileName.clear();
        e.fileType = "application/octet-stream";
        return true;
    }
    const std::filesystem::path path(e.value);
    std::string why;
    std::optional<std::string> data = ReadInputFile(e.value, kMaxUploadBytes, &why);
    if (!data) {
        // The value may not be a path at all (a field bound to a password by mistake): it is
        // named only when it is one, and then by its file name alone.
        if (error)
            *error = path.is_absolute() && path.has_filename()
                         ? "the file to upload " + path.filename().string() +
                               " could not be read: " + why
                         : "the file to upload could not be read: " + why;
        return false;
    }
    e.fileData = std::move(*data);
    e.fileName = path.filename().string();
    e.fileType = FileContentType(e.fileName);
    return true;
}
