#include "engine/formencode.h"

#include <filesystem>
#include <random>

#include "extract/ascii.h"
#include "extract/charset.h"

namespace {

// Every line break (CR LF, a lone CR, a lone LF) as CR LF.
std::string CrLf(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 8);
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r') {
            out += "\r\n";
            if (i + 1 < s.size() && s[i + 1] == '\n')
                ++i;
        } else if (s[i] == '\n') {
            out += "\r\n";
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

// The encoding a charset label names; "" (UTF-8) for none or an unknown label.
std::string EncodingName(std::string_view charset) {
    if (charset.empty())
        return {};
    std::string name = EncodingOfLabel(charset);
    return name == "UTF-8" ? std::string() : name;
}

// Text in the form's encoding. For UTF-8, the default, the bytes go as they are stored: a
// value kept by an older version may hold a legacy page's own bytes, which its website
// expects as they are.
std::string InFormEncoding(std::string_view text, const std::string &encoding) {
    if (encoding.empty())
        return std::string(text);
    return EncodeForForm(text, encoding);
}

// What a file entry sends where no file can go: its file name.
std::string FileNameOf(const FormEntry &e) {
    if (!e.fileName.empty() || e.value.empty())
        return e.fileName;
    return std::filesystem::path(e.value).filename().string();
}

// The urlencoded form of bytes: *-._, digits and letters kept, space as "+", the rest %XX.
void FormPercentEncode(std::string &out, std::string_view bytes) {
    static const char kHex[] = "0123456789ABCDEF";
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (IsAsciiAlpha(ch) || IsAsciiDigit(ch) || c == '*' || c == '-' || c == '.' || c == '_') {
            out.push_back(ch);
        } else if (c == ' ') {
            out.push_back('+');
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
}

std::string UrlEncoded(const std::vector<FormEntry> &entries, const std::string &encoding) {
    std::string out;
    for (const FormEntry &e : entries) {
        if (!out.empty())
            out.push_back('&');
        FormPercentEncode(out, InFormEncoding(CrLf(e.name), encoding));
        out.push_back('=');
        FormPercentEncode(out, InFormEncoding(e.isFile ? FileNameOf(e) : CrLf(e.value), encoding));
    }
    return out;
}

// A name or file name inside a multipart header: quotes and line breaks escaped.
std::string HeaderEscaped(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (const char c : s) {
        if (c == '"')
            out += "%22";
        else if (c == '\r')
            out += "%0D";
        else if (c == '\n')
            out += "%0A";
        else
            out.push_back(c);
    }
    return out;
}

std::string RandomBoundary() {
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    std::mt19937 rng(device());
    std::string boundary = "----QuillmateFormBoundary";
    for (int i = 0; i < 24; ++i)
        boundary.push_back(kChars[rng() % (sizeof kChars - 1)]);
    return boundary;
}

bool Holds(const std::vector<FormEntry> &entries, const std::string &boundary) {
    for (const FormEntry &e : entries)
        for (const std::string *s : {&e.name, &e.value, &e.fileName, &e.fileData})
            if (s->find(boundary) != std::string::npos)
                return true;
    return false;
}

std::string Multipart(const std::vector<FormEntry> &entries, const std::string &encoding,
                      const std::string &boundary) {
    std::string out;
    for (const FormEntry &e : entries) {
        out += "--" + boundary + "\r\n";
        out += "Content-Disposition: form-data; name=\"" +
               HeaderEscaped(InFormEncoding(CrLf(e.name), encoding)) + "\"";
        if (e.isFile) {
            out += "; filename=\"" + HeaderEscaped(InFormEncoding(FileNameOf(e), encoding)) +
                   "\"\r\nContent-Type: " +
                   (e.fileType.empty() ? std::string("application/octet-stream") : e.fileType) +
                   "\r\n\r\n" + e.fileData + "\r\n";
        } else {
            out += "\r\n\r\n" + InFormEncoding(CrLf(e.value), encoding) + "\r\n";
        }
    }
    out += "--" + boundary + "--\r\n";
    return out;
}

std::string TextPlain(const std::vector<FormEntry> &entries, const std::string &encoding) {
    std::string text;
    for (const FormEntry &e : entries)
        text += CrLf(e.name) + "=" + (e.isFile ? FileNameOf(e) : CrLf(e.value)) + "\r\n";
    return InFormEncoding(text, encoding);
}

}  // namespace

FormEnctype EnctypeOf(std::string_view attribute) {
    if (EqualNoCase(attribute, "multipart/form-data"))
        return FormEnctype::Multipart;
    if (EqualNoCase(attribute, "text/plain"))
        return FormEnctype::TextPlain;
    return FormEnctype::UrlEncoded;
}

EncodedBody EncodeFormBody(const std::vector<FormEntry> &entries, FormEnctype enctype,
                           std::string_view charset, std::string boundary) {
    const std::string encoding = EncodingName(charset);
    switch (enctype) {
        case FormEnctype::Multipart: {
            const bool chosen = !boundary.empty();
            if (!chosen)
                boundary = RandomBoundary();
            // A random boundary that some part happens to hold is drawn again.
            while (!chosen && Holds(entries, boundary))
                boundary = RandomBoundary();
            return {"multipart/form-data; boundary=" + boundary,
                    Multipart(entries, encoding, boundary)};
        }
        case FormEnctype::TextPlain:
            return {"text/plain", TextPlain(entries, encoding)};
        case FormEnctype::UrlEncoded:
            break;
    }
    return {"application/x-www-form-urlencoded", UrlEncoded(entries, encoding)};
}

std::string EncodeFormQuery(const std::vector<FormEntry> &entries, std::string_view charset) {
    return UrlEncoded(entries, EncodingName(charset));
}

std::string GetActionAddress(std::string_view action, const std::string &query) {
    // A fragment is never sent. A query of the action stays: extraction stores a GET form's
    // action without the query a browser would drop, so a query here was typed on purpose.
    action = action.substr(0, action.find('#'));
    if (action.find('?') == std::string_view::npos)
        return std::string(action) + "?" + query;
    return query.empty() ? std::string(action) : std::string(action) + "&" + query;
}
