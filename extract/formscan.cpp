#include "extract/formscan.h"

#include "extract/attrmatch.h"
#include "extract/charref.h"
#include "extract/textscan.h"
#include "extract/urlbase.h"

namespace {

// Takes an attribute's decoded value into out; false when the tag has none.
bool TakeAttr(std::string_view attrs, std::string_view word, std::string &out) {
    const auto value = MatchAttr(attrs, word);
    if (!value)
        return false;
    out = DecodeCharRefs(*value);
    return true;
}

// The attribute text of a tag. A "/" that closes an empty-element tag right after a
// quoted value (value="1"/>) is not part of that value, as it is not for a browser; an
// unquoted value keeps it (value=a/> is "a/").
std::string_view TagAttrs(std::string_view inner) {
    const std::size_t n = inner.size();
    if (n >= 2 && inner[n - 1] == '/' && (inner[n - 2] == '"' || inner[n - 2] == '\''))
        inner.remove_suffix(1);
    return inner;
}

// Appends one element per named tag found by the marker; a name that decodes to ""
// names no field a browser would send, so it is skipped like a missing one.
template <typename Fill>
void ReadTags(std::string_view block, std::string_view marker, std::vector<FormElement> &elements,
              Fill fill) {
    std::size_t pos = 0;
    std::string_view inner;
    while (FindTag(block, marker, pos, ">", inner)) {
        inner = TagAttrs(inner);
        FormElement element;
        if (!TakeAttr(inner, "name", element.name) || element.name.empty())
            continue;
        fill(element, inner, pos);
        elements.push_back(std::move(element));
    }
}

}  // namespace

int KindOfName(std::string_view name) {
    for (std::size_t k = 0; k < kKindNames.size(); ++k)
        if (name.size() == kKindNames[k].size() && FindNoCase(name, kKindNames[k]) == 0)
            return static_cast<int>(k);
    return -1;
}

std::vector<PageForm> ListForms(std::string_view page, std::string_view pageUrl) {
    std::vector<PageForm> forms;
    std::size_t pos = 0, at = 0;
    std::string_view inner;
    while (FindTag(page, "<form", pos, ">", inner, &at)) {
        inner = TagAttrs(inner);
        PageForm form;
        form.pos = at;
        TakeAttr(inner, "method", form.method);
        if (!TakeAttr(inner, "action", form.action))
            form.action = std::string(pageUrl);
        forms.push_back(std::move(form));
    }
    return forms;
}

std::string_view FormBlock(std::string_view page, std::size_t formPos) {
    std::string_view block;
    if (!FindTag(page, "<form", formPos, "</form", block))
        return {};
    return block;
}

std::vector<FormElement> ReadElements(std::string_view block) {
    std::vector<FormElement> elements;
    ReadTags(block, "<input", elements, [](FormElement &e, std::string_view attrs, std::size_t) {
        TakeAttr(attrs, "value", e.value);
        if (const auto type = MatchAttr(attrs, "type")) {
            const int kind = KindOfName(*type);
            e.flg = kind < 0 ? KindText : kind;
        }
        e.checked = HasAttribute(attrs, "checked");
    });
    ReadTags(block, "<select", elements,
             [block](FormElement &e, std::string_view, std::size_t pos) {
                 e.flg = KindSelect;
                 e.options = ReadOptionList(block, pos);
             });
    ReadTags(block, "<textarea", elements,
             [](FormElement &e, std::string_view, std::size_t) { e.flg = KindTextarea; });
    return elements;
}

std::vector<FormElement> ReadFormElements(std::string_view page, const PageForm &form) {
    return ReadElements(FormBlock(page, form.pos));
}

int MethodCode(std::string_view method) {
    if (method.size() == 3 && FindNoCase(method, "GET") == 0)
        return 1;
    if (method.size() == 4 && FindNoCase(method, "POST") == 0)
        return 2;
    return 0;
}

FormTarget TargetOf(const PageForm &form, std::string_view pageUrl) {
    return {ResolveAction(pageUrl, form.action), MethodCode(form.method)};
}

const PageForm *FindForm(const std::vector<PageForm> &forms, std::string_view pageUrl,
                         std::string_view action, int met) {
    for (const PageForm &form : forms) {
        const FormTarget target = TargetOf(form, pageUrl);
        if (target.action == action && (target.met == 0 ? 1 : target.met) == met)
            return &form;
    }
    return nullptr;
}

std::string CurrentValue(const FormElement &element) {
    if (element.options.empty())
        return element.value;
    const ElementOption *chosen = &element.options.front();
    for (const ElementOption &option : element.options)
        if (option.selected)
            chosen = &option;
    return chosen->oval;
}
