#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;

// The templet editor: creates, edits and deletes templets and adds, renames and deletes
// their attributes. Every change is written the moment the user confirms it.
class TfrmTemplet : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmTemplet(QWidget *owner = nullptr);

    // The templet the commands act on; 0 while "--- Templet Lists ---" is chosen.
    long long CurrentTemplet() const { return tid_; }

    QLabel *lblNote;
    QComboBox *cbTemplets;
    QTreeWidget *lvItems;
    QPushButton *btnNew;
    QPushButton *btnEdit;
    QPushButton *btnDelete;
    QPushButton *btnNewItem;
    QPushButton *btnDelItem;
    QPushButton *btnClose;
    QPushButton *btnHelp;

    // Makes the chosen entry the current templet and lists its attributes.
    void cbTempletsChange();
    void btnNewClick();
    void btnEditClick();
    void btnDeleteClick();
    void btnNewItemClick();
    void lvItemsDblClick();
    void btnDelItemClick();
    void btnHelpClick();

  private:
    long long tid_ = 0;
};
