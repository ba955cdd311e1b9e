// Saving a web form: one URL row of the website dialog with the element list shown for it.
#include <vector>

#include "app/msgbox.h"
#include "records/sitestore.h"
#include "ui/site/usite.h"

void TfrmSite::SaveWebForm(UrlItem *row) {
    // A guess goes into a run only once the user has seen it.
    SettleGuesses(row);
    std::vector<TWElement *> elements;
    for (int i = 0; i < ElementRowCount(); ++i)
        elements.push_back(&ElementRow(i)->element);
    StoreWebForm(FSiteID, row->url, elements);
}

bool TfrmSite::AskSaveWebForm(UrlItem *row, bool canCancel) {
    QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
    if (canCancel)
        buttons |= QMessageBox::Cancel;
    const auto answer = MsgBox(this, "WebForm changed, do you want to save it?", "Confirm",
                               QMessageBox::Question, buttons);
    if (answer == QMessageBox::Yes) {
        SaveWebForm(row);
        return true;
    }
    // The box's Escape and its close box answer Cancel when it is offered, else No.
    if (canCancel && answer == QMessageBox::Cancel)
        return false;
    DiscardWebForm(row);
    return true;
}

void TfrmSite::DiscardWebForm(UrlItem *row) {
    if (row->url.uid > 0) {
        if (const auto stored = LoadStoredUrl(row->url.uid)) {
            row->url.url = stored->url;
            row->url.act = stored->act;
            row->url.met = stored->met;
            row->url.tag = stored->tag;
            row->url.oktext = stored->oktext;
            row->url.failtext = stored->failtext;
            row->url.enctype = stored->enctype;
            row->url.charset = stored->charset;
            UpdateUrlRow(row);
        }
        row->url.changed = false;
        // The element list shows this row's discarded edits: show what is stored instead,
        // so that a later save cannot store them after all.
        ShowElements(row);
    } else {
        ClearElements();
        RemoveUrlRow(row);
    }
    // The method may be back to Click Link, or the row gone.
    EnableGetElement();
}

void TfrmSite::btnSaveFormClick() {
    UrlItem *row = SelectedUrl();
    if (!row)
        return;
    SettleGuesses(row);
    if (!row->url.changed)
        return;
    SaveWebForm(row);
    MsgBox(this, "OK, WebForm saved!", "Information", QMessageBox::Information);
}
