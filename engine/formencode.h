#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/entrylist.h"

// A form's entries as a browser writes them into a request. Pure: no network.

enum class FormEnctype { UrlEncoded, Multipart, TextPlain };

// The encoding type an enctype attribute asks for: "multipart/form-data" or "text/plain"
// in any letter case; anything else, and none, is urlencoded.
FormEnctype EnctypeOf(std::string_view attribute);

struct EncodedBody {
    std::string contentType;
    std::string body;
};

// A POST body. charset is the encoding's label or name ("" = UTF-8): names and values are
// encoded in it, a character it lacks as "&#N;". Line breaks in names and values go out
// as CR LF. A multipart body is separated by boundary, a random one when it is empty;
// file entries go out with their file names, types and data (filled by ReadUploadFile).
// In the other encodings a file entry sends its file name.
EncodedBody EncodeFormBody(const std::vector<FormEntry> &entries, FormEnctype enctype,
                           std::string_view charset, std::string boundary = {});

// A GET query (always urlencoded): what follows "?".
std::string EncodeFormQuery(const std::vector<FormEntry> &entries, std::string_view charset);

// The GET address for an action: the query after the action without its fragment, joined
// by "&" to a query the action already holds (a stored GET action holds one only when it
// was typed by hand: extraction drops it as browsers do).
std::string GetActionAddress(std::string_view action, const std::string &query);
