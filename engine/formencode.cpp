#include "engine/formencode.h"

#include "app/httpclient.h"

FormEnctype EnctypeOf(std::string_view) {
    return FormEnctype::UrlEncoded;
}

namespace {
std::vector<std::string> Lines(const std::vector<FormEntry> &entries) {
    std::vector<std::string> lines;
    for (const FormEntry &e : entries)
        lines.push_back(e.name + "=" + e.value);
    return lines;
}
}  // namespace

EncodedBody EncodeFormBody(const std::vector<FormEntry> &entries, FormEnctype,
                           std::string_view, std::string) {
    return {HttpClient::kFormContentType, HttpClient::BuildFormBody(Lines(entries))};
}

std::string EncodeFormQuery(const std::vector<FormEntry> &entries, std::string_view) {
    return HttpClient::BuildQuery(Lines(entries));
}

std::string GetActionAddress(std::string_view action, const std::string &query) {
    const std::string act(action);
    if (act.find('?') == std::string::npos)
        return act + "?" + query;
    return query.empty() ? act : act + "&" + query;
}
