#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "extract/encodinglabels.h"

// Character encodings of pages and forms, named and labelled as browsers name and label
// them, converted by our own code (UTF-8, windows-1252) or by the C library's iconv.

// The charset parameter of a Content-Type header value, unquoted; "" when it has none.
std::string CharsetParameter(std::string_view contentType);

// The encoding that a <meta charset> or <meta http-equiv="content-type" content="...">
// within the first 1024 bytes names, read as a browser reads it before decoding the page;
// "" when there is none.
std::string PrescanEncoding(std::string_view bytes);

// A page in UTF-8 and the encoding it was decoded from.
struct DecodedPage {
    std::string text;
    std::string encoding;
};

// A page's encoding: its byte order mark, else the Content-Type header's charset, else the
// <meta> prescan, else UTF-8 when the bytes are valid UTF-8 and windows-1252 when not.
// *bomLength gets the length of the byte order mark (0 when there is none).
std::string PageEncoding(std::string_view bytes, std::string_view contentType,
                         std::size_t *bomLength = nullptr);

// Decodes a page from its encoding (PageEncoding). Malformed bytes become U+FFFD; NUL
// bytes are kept.
DecodedPage DecodePage(std::string_view bytes, std::string_view contentType = {});

// bytes in the named encoding (a canonical name) as UTF-8; malformed bytes become U+FFFD.
std::string DecodeToUtf8(std::string_view bytes, std::string_view encoding);

// The encoding a form is sent in, given the page's encoding and the form's accept-charset
// attribute (nullptr when it has none): the first label of the attribute that names an
// encoding (UTF-8 when it has none that does), else the page's; UTF-16 and the replacement
// encoding send UTF-8. Returns a canonical name.
std::string FormEncoding(std::string_view pageEncoding, const std::string *acceptCharset);

// UTF-8 text encoded for sending in the named encoding ("" means UTF-8): a character the
// encoding lacks is written as "&#N;" with N its code point in decimal, as browsers do.
// Malformed UTF-8 is sent as U+FFFD would be.
std::string EncodeForForm(std::string_view utf8, std::string_view encoding);
// The same with the character written refOpen + N + refClose instead.
std::string EncodeWithRefs(std::string_view utf8, std::string_view encoding,
                           std::string_view refOpen, std::string_view refClose);

// True when the text is well-formed UTF-8.
bool IsValidUtf8(std::string_view text);

// The character windows-1252 gives a byte (the byte's own code point outside 0x80 to 0x9F);
// a character reference to a C1 control means it too.
std::uint32_t Windows1252CodePoint(unsigned char byte);
