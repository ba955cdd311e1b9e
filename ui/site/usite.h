#pragma once

#include <QDialog>
#include <QTreeWidgetItem>
#include <optional>
#include <string>
#include <vector>

#include "app/bytetext.h"
#include "learn/guess.h"
#include "records/siterecords.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// A row of the URL list, owning its record; the list is kept in the records' order: by
// order number, then by key, a URL not yet stored after the stored ones (it gets the
// highest key when it is saved), as runs order them.
class UrlItem : public QTreeWidgetItem {
  public:
    explicit UrlItem(const TWUrl &u) : url(u) {}
    bool operator<(const QTreeWidgetItem &other) const override;
    TWUrl url;
};

// A row of the element list, owning its record; the list shows the elements in the order a
// run sends them: a page's order, or the stored order.
class ElementItem : public QTreeWidgetItem {
  public:
    explicit ElementItem(const TWElement &e) : element(e) {}
    TWElement element;
    // The binding proposed for it by the last "Get Element", applied or only offered.
    std::optional<Guess> guess;
};

// Columns of the two lists.
enum TFormColumn { colUrl = 0, colAction = 1, colUrlNotes = 2 };
enum TElementColumn { colElementName = 0, colValue = 1, colElementNotes = 2 };

// The website dialog: a website's name and templet, its URLs in order and each URL's
// elements. Creating, renaming, deleting and moving URLs are stored at once, a URL with its
// elements when it is saved, the membership bit when the dialog closes (by any means; a
// changed URL is offered for saving first, and cancelling that question keeps the dialog
// open). Opened for a new website as it is; for a stored one after SetSiteID.
class TfrmSite : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmSite(QWidget *owner = nullptr);
    ~TfrmSite() override;

    // Loads the stored website wid.
    void SetSiteID(long long wid);
    // The stored website, 0 while none was created.
    long long SiteID() const { return FSiteID; }
    // The name as stored (loaded, created or renamed): a name typed without "Create" or
    // "Rename" is not the website's name.
    std::string SiteName() const { return FSiteName; }
    long long SiteTag() const { return FSiteTag; }

    // For filling the lists from outside the dialog's own handlers (element extraction).
    UrlItem *SelectedUrl() const;
    UrlItem *UrlRow(int pos) const;
    int UrlRowCount() const;
    ElementItem *ElementRow(int pos) const;
    int ElementRowCount() const;
    // Shows a URL row's record again: address, action URL and notes.
    void UpdateUrlRow(UrlItem *row);
    // Empties the element list.
    void ClearElements();
    // Appends an element row for the record (with its in-memory options). attrName is shown
    // as "[name]" for a pre-defined element.
    ElementItem *AddElementRow(const TWElement &element, const std::string &attrName = {});
    // Appends a row per record, in their order (a whole page's form).
    void AddElementRows(const std::vector<TWElement> &elements);
    // Shows what is guessed and proposed in the element list, and enables the buttons that
    // accept or clear the guesses when there are any.
    void UpdateGuesses();
    long long Tid() const { return FTid; }
    long long Utid() const { return FUtid; }
    long long Uid() const { return FUid; }
    // The element kind names.
    const std::vector<std::string> &FKindNames;

    QLabel *lblNote;
    // Under the element list: the bindings guessed and the proposals not applied.
    QLabel *lblGuesses;
    QLineEdit *edtName;
    QComboBox *cbTemplet;
    // How the website's pages are read and sent: "Plain HTTP" or "Browser"; a change is
    // stored at once for a stored website.
    QComboBox *cbEngine;
    QTreeWidget *lvForms;
    QTreeWidget *lvNvs;
    QPushButton *btnCreate;
    QPushButton *btnAddForm;
    QPushButton *btnDelForm;
    QPushButton *btnUp;
    QPushButton *btnDown;
    QPushButton *btnGetElement;
    QPushButton *btnDelElement;
    QPushButton *btnSaveForm;
    QPushButton *btnAcceptGuesses;
    QPushButton *btnClearGuesses;
    QPushButton *btnAcceptProposals;
    QPushButton *btnForgetBindings;
    QPushButton *btnClose;
    QPushButton *btnHelp;

    void btnCreateClick();
    void btnAddFormClick();
    void lvFormsDblClick();
    void lvFormsSelectItem(UrlItem *row, bool selected);
    void btnUpClick();
    void btnDownClick();
    void btnDelFormClick();
    void lvNvsDblClick();
    void btnDelElementClick();
    void btnGetElementClick();
    void btnSaveFormClick();
    // Every guessed binding of the element list becomes the user's own.
    void btnAcceptGuessesClick();
    // Every binding still marked guessed is removed.
    void btnClearGuessesClick();
    // The proposals too unsure to apply are bound as the user's own: those of the selected
    // elements, or of every element when no selected one has a proposal.
    void btnAcceptProposalsClick();
    // "Clear Remembered Bindings": after a question, every binding the user made by hand is
    // forgotten, so that proposals no longer follow them.
    void btnForgetBindingsClick();
    // Before bindings by guess are stored, asks whether to keep them ("3 fields are bound by
    // guess (...). Keep the guesses?"): Yes accepts them, No clears them. Nothing is asked
    // when there are none.
    void SettleGuesses(UrlItem *row);
    void btnHelpClick();
    void cbEngineChange();
    // Whether the website is read and sent in a browser.
    bool IsBrowser() const;
    // Makes it a Browser website, as when the user chooses it (Get Element proposes it).
    void SetBrowser(bool on);

    // Offers a login before "Get Element" fetches the row's page, whenever the website has
    // stored login URLs and the page is not the login page itself (whatever the website's
    // registration state: a user may have an account already). A login URL that fails
    // throws, so that it is reported like a failed fetch.
    void NeedLogin(UrlItem *row);

    // Stores a URL row with the whole element list.
    void SaveWebForm(UrlItem *row);
    // Asks whether to save a changed URL row; Yes saves it, No restores it (a stored one) or
    // drops it. With canCancel the question also offers Cancel, which changes nothing;
    // returns false when it was chosen.
    bool AskSaveWebForm(UrlItem *row, bool canCancel = false);

    // Offers a changed URL for saving, runs the closing work, then ends the dialog;
    // cancelling the question or a database error keeps it open. While "Get Element" is
    // fetching, the fetch is stopped first and the dialog closes as soon as it has given up.
    void done(int result) override;

  protected:
    void keyPressEvent(QKeyEvent *event) override;
    // The URL list's two address columns share its width when the dialog first shows.
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void BuildLayout();
    void FormCreate();
    void FormClose();
    void SelectTemplet(long long tid);
    // The note label's text for the dialog's state: its first text, or what a new website
    // needs first.
    void ResetNote();
    // Undoes a changed URL row's edits: a stored one shows what is stored again, one never
    // stored leaves the list.
    void DiscardWebForm(UrlItem *row);
    bool CheckSiteInput();
    void MoveItem(QTreeWidget *list, int direction);
    void SortUrls();
    void UrlSelectionChanged();
    void SelectUrlRow(UrlItem *row);
    void RemoveUrlRow(UrlItem *row);
    void ShowElements(UrlItem *row);
    void ShowElementRow(ElementItem *row, const std::string &attrName);
    void ShowGuessTip(ElementItem *row);
    // The notes column: the element's kind and marks, and a proposal too unsure to apply.
    void ShowElementNotes(ElementItem *row);
    void EndGuesses(bool accept);
    // Proposes bindings for the open elements of a form read from the page.
    std::vector<Guess> GuessFor(const UrlItem *row, const PageForm &form,
                                std::vector<TWElement> &elements, const std::vector<bool> &open);
    void EnableGetElement();
    void GetElement(UrlItem *row);
    // Fetches and reads the row's page by plain HTTP, after an optional login; false when
    // Get Element stops there. A page without a usable form is read in a browser too.
    bool FetchPlain(UrlItem *row, const TWUrl &was, const std::vector<QWidget *> &editing,
                    std::vector<PageForm> &forms);
    void ProposeBrowser(const std::string &pageUrl, const std::vector<QWidget *> &editing,
                        std::vector<PageForm> &forms);
    bool StillSelected(UrlItem *row, const TWUrl &was) const;

    long long FSiteID = 0;
    long long FTid = 0;
    long long FUtid = 0;
    long long FUid = 0;
    long long FSiteTag = 0;
    std::string FSiteName;
    // The name field took the focus by a click while it showed the default name: the
    // click's release selects the name, so that typing replaces it.
    bool FSelectNameOnRelease = false;
    // The URL row whose elements the element list shows while it is selected.
    UrlItem *FSelUrl = nullptr;
    KeptText name_;
    // "Get Element" is fetching (a login or the page); a close asked meanwhile waits here.
    bool FFetching = false;
    std::optional<int> FCloseAsked;
    bool FColumnsFitted = false;
};
