// Saving a web form: one URL row of the website dialog with the element list shown for it.
#include <vector>

#include "app/msgbox.h"
#include "ui/site/usite.h"
#include "ui/site/usitestore.h"

void TfrmSite::SaveWebForm(TUrlItem *row) {
    std::vector<TWElement *> elements;
    for (int i = 0; i < ElementRowCount(); ++i)
        elements.push_back(&ElementRow(i)->element);
    StoreWebForm(FSiteID, row->url, elements);
}

void TfrmSite::AskSaveWebForm(TUrlItem *row) {
    if (MsgBox(this, "WebForm changed, do you want to save it?", "Confirm", QMessageBox::Question,
               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes) {
        SaveWebForm(row);
        return;
    }
    if (row->url.uid > 0) {
        if (const auto stored = LoadStoredUrl(row->url.uid)) {
            row->url.url = stored->url;
            row->url.act = stored->act;
            row->url.met = stored->met;
            row->url.tag = stored->tag;
            row->url.oktext = stored->oktext;
            row->url.failtext = stored->failtext;
            UpdateUrlRow(row);
        }
        row->url.changed = false;
        // The element list shows this row's discarded edits: show what is stored instead,
        // so that a later save cannot store them after all.
        ShowElements(row);
        return;
    }
    ClearElements();
    RemoveUrlRow(row);
}

void TfrmSite::btnSaveFormClick() {
    TUrlItem *row = SelectedUrl();
    if (!row || !row->url.changed)
        return;
    SaveWebForm(row);
    MsgBox(this, "OK, WebForm saved!", "Information", QMessageBox::Information);
}
