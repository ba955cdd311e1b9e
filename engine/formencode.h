#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/entrylist.h"

enum class FormEnctype { UrlEncoded, Multipart, TextPlain };
FormEnctype EnctypeOf(std::string_view attribute);

struct EncodedBody {
    std::string contentType;
    std::string body;
};

// The POST body; charset is a label ("" = UTF-8); boundary given by the caller (tests) or
// made at random when empty.
EncodedBody EncodeFormBody(const std::vector<FormEntry> &entries, FormEnctype enctype,
                           std::string_view charset, std::string boundary = {});
// The GET query (always urlencoded): what follows "?".
std::string EncodeFormQuery(const std::vector<FormEntry> &entries, std::string_view charset);
// The GET address for an action: the action's query and fragment replaced by the query.
std::string GetActionAddress(std::string_view action, const std::string &query);
