#include "engine/ulive.h"

#include "extract/formscan.h"

namespace {

const FormElement *FieldNamed(const std::vector<FormElement> &elements, const std::string &name) {
    const FormElement *first = nullptr;
    for (const FormElement &e : elements) {
        if (e.name != name)
            continue;
        if (e.checked)
            return &e;
        if (!first)
            first = &e;
    }
    return first;
}

bool HoldsAll(const std::vector<FormElement> &elements, const std::vector<std::string> &names) {
    for (const std::string &name : names) {
        if (!FieldNamed(elements, name))
            return false;
    }
    return true;
}

}  // namespace

std::vector<std::optional<std::string>> LiveValues(std::string_view page, std::string_view pageUrl,
                                                   std::string_view act, int met,
                                                   const std::vector<std::string> &names) {
    std::vector<std::optional<std::string>> values(names.size());
    const std::vector<PageForm> forms = ListForms(page, pageUrl);
    std::vector<FormElement> elements;
    if (const PageForm *form = FindForm(forms, pageUrl, act, met)) {
        elements = ReadFormElements(page, *form);
    } else {
        for (const PageForm &candidate : forms) {
            std::vector<FormElement> read = ReadFormElements(page, candidate);
            if (HoldsAll(read, names)) {
                elements = std::move(read);
                break;
            }
        }
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (const FormElement *e = FieldNamed(elements, names[i]))
            values[i] = CurrentValue(*e);
    }
    return values;
}
