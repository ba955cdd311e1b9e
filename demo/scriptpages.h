#pragma once

#include <map>
#include <string>

#include "demo/formdata.h"

// The demo site's pages whose forms only a browser can fill: the scripts build them and
// send them, so a plain request finds no form on the page.
// - /ads/new: a classified ad built a moment after the page loads, with a list box of
//   role=listbox, a contenteditable description and a masked price, sent by fetch as JSON
//   with a token that the page fetched by script and sends in a header;
// - /wizard: a two-step form, its second step built when "Next" is pressed;
// - /quick-offer: a form whose values live in the script's state, which only input events
//   change: values set without them are never sent.
// Each shows the site's field errors beside their fields (aria-invalid, aria-describedby).
namespace demoscript {

std::string AdPage();
std::string WizardPage();
std::string QuickOfferPage();

// Fields as sent by the pages' scripts: a flat JSON object of texts, or a form-encoded
// body. Malformed JSON gives no fields.
FormFields JsonFields(const std::string &body);

// The field errors of each form ("" when every field is right), by field name.
using FieldErrors = std::map<std::string, std::string>;
FieldErrors CheckAd(const FormFields &f);
FieldErrors CheckWizard(const FormFields &f);
FieldErrors CheckQuickOffer(const FormFields &f);

// The site's JSON answers.
std::string ErrorsJson(const FieldErrors &errors);
std::string MessageJson(const std::string &message);
std::string TokenJson(const std::string &token);

}  // namespace demoscript
